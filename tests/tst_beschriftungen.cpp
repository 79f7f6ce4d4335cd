// How the windows look to the user: every caption of every label and button of
// every window fits its control in the application's font, and Qt's own dialog
// texts speak the program's language.
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "editor/unit_usb.h"
#include "widgets/appearance.h"
#include "db/database.h"
#include "tests/support/program_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

namespace {

QString name(const QWidget* w)
{
    return w->window()->objectName() + QLatin1Char('.') + w->objectName();
}

// The room a caption has inside its control and the room it needs; the empty text when it fits.
QString passtNicht(QWidget* w)
{
    const QFontMetrics fm = w->fontMetrics();
    QString text;
    QRect platz;
    bool umbruch = false;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            return {};
        text = label->text();
        const int rand = label->margin() + qMax(0, label->indent());
        platz = label->contentsRect().adjusted(rand, rand, -rand, -rand);
        umbruch = label->wordWrap();
    } else if (auto* knopf = qobject_cast<QAbstractButton*>(w)) {
        if (knopf->text().isEmpty())
            return {};
        text = knopf->text();
        QStyleOptionButton opt;
        opt.initFrom(knopf);
        opt.text = text;
        opt.icon = knopf->icon();
        opt.iconSize = knopf->iconSize();
        QStyle::SubElement inhalt = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(knopf))
            inhalt = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(knopf))
            inhalt = QStyle::SE_RadioButtonContents;
        platz = knopf->style()->subElementRect(inhalt, &opt, knopf);
        if (!knopf->icon().isNull())
            platz.setWidth(platz.width() - knopf->iconSize().width() - 4);
    } else {
        return {};
    }
    // Blanks at the side the caption is aligned away from are padding, not part of what is read.
    const Qt::Alignment ausrichtung = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->alignment()
                                                               : Qt::Alignment(Qt::AlignHCenter);
    if (ausrichtung & Qt::AlignHCenter)
        text = text.trimmed();
    else if (ausrichtung & Qt::AlignRight)
        text.remove(QRegularExpression(QStringLiteral("^\\s+")));
    else
        text.remove(QRegularExpression(QStringLiteral("\\s+$")));
    const int flags = Qt::TextShowMnemonic | (umbruch ? Qt::TextWordWrap : 0);
    const QRect noetig = fm.boundingRect(QRect(0, 0, umbruch ? platz.width() : 100000, 100000), flags, text);
    // A wrapped caption must not break inside a word: no word may be wider than the room.
    int breitestesWort = 0;
    if (umbruch)
        for (const QString& wort : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            breitestesWort = qMax(breitestesWort, fm.horizontalAdvance(wort));
    if (noetig.width() <= platz.width() && noetig.height() <= platz.height() && breitestesWort <= platz.width())
        return {};
    return QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
        .arg(name(w), QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n")))
        .arg(qMax(noetig.width(), breitestesWort))
        .arg(noetig.height())
        .arg(platz.width())
        .arg(platz.height());
}

QList<QWidget*> fenster()
{
    return {FKey2, Form_Playlist_Fundus, Form2, F_TagManip, Form_ALLE_Kuerzel_und_Tags, Form_USB};
}

} // namespace

// Dialogs that watch the messages only: every other dialog is declined.
class Stumm : public platform::Dialogs {
public:
        void error(const QString&) override {}
        bool yesNo(const QString&, const QString&) override { return false; }
        QString openFile(const QString&, const QString&, const QString&) override { return {}; }
        QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
        QString chooseFolder(const QString&, const QString&) override { return {}; }
        bool inputText(const QString&, const QString&, QString&) override { return false; }
};

class TstBeschriftungen : public QObject {
    Q_OBJECT

private slots:
    void captionsFitTheirControls();
    void registrationHintLinesFit();
    void dialogsSpeakTheProgramsLanguage();
    void missingTranslationLeavesEnglish();
    void englishWelcomeCaptions();
    void playlistColumnsShowTitlesAndValues();
    void farewellPanelCoversTheWindow();
};

// While the English notice shows, no caption of the welcome panel and the button bar is one of the
// table's German texts that has an English one.
void TstBeschriftungen::englishWelcomeCaptions()
{
    class Beobachter final : public Stumm {
    public:
        QStringList deutsch;
        void message(const QString&) override
        {
            QSet<QString> nurDeutsch;
            const QTableWidget* tabelle = FKey2->StringGrid1;
            for (int r = 0; r < tabelle->rowCount(); ++r) {
                const QTableWidgetItem* de = tabelle->item(r, 2);
                const QTableWidgetItem* en = tabelle->item(r, 3);
                if (de && en && de->text() != en->text())
                    nurDeutsch << de->text();
            }
            for (QAbstractButton* knopf : FKey2->findChildren<QAbstractButton*>())
                if (knopf->isVisible() && nurDeutsch.contains(knopf->text()))
                    deutsch << knopf->objectName() + " \"" + knopf->text() + "\"";
        }
    };

    testsupport::ProgramFixture program;
    QVERIFY(program.start());
    QCOMPARE(FKey2->Bt_Hints_abschalten->text(), QStringLiteral("Tooltips aus"));
    Beobachter beobachter;
    platform::setDialogs(&beobachter);
    FKey2->Bt_eng->click();
    platform::setDialogs(&program.dialogs);
    QCOMPARE(beobachter.deutsch, QStringList());
    QCOMPARE(FKey2->Bt_Hints_abschalten->text(), QStringLiteral("Tooltips aus"));
    FKey2->Bt_Hints_abschalten->click();
    QCOMPARE(FKey2->Bt_Hints_abschalten->text(), QStringLiteral("Tooltips an"));
}

// The playlist grid: no column title runs under the sort arrows over it, and the viewer column shows
// its title and the four viewer settings whole.
void TstBeschriftungen::playlistColumnsShowTitlesAndValues()
{
    testsupport::ProgramFixture program;
    QVERIFY(program.openArchive());
    for (const char* open : {"SCORE", "LYRICS", "TEXT", "OFF"})
        Form_Playlist_Fundus->ZConnection1->exec(
            "INSERT INTO PL1 (BSORT, BTITEL, BRegBk, BOPEN) VALUES ('00001', 'Lied', 'Bank', :o)", {{"o", QString(open)}});
    FKey2->ZQuery2->refresh();
    QTableView* grid = FKey2->DBGrid1;
    QCoreApplication::processEvents();
    const QHeaderView* kopf = grid->horizontalHeader();
    const int titelrand = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, kopf);
    const auto anfang = [grid](int spalte) {
        return grid->viewport()->mapTo(FKey2, QPoint(grid->columnViewportPosition(spalte), 0)).x();
    };
    const std::pair<QWidget*, int> pfeile[] = {{FKey2->Pn_UP_Down_PL_Titel, 2}, {FKey2->Pn_UP_Down__PL_RegBank, 5}};
    for (const auto& [panel, spalte] : pfeile) {
        const QString titel = grid->model()->headerData(spalte, Qt::Horizontal).toString();
        const int ende = anfang(spalte) + titelrand + kopf->fontMetrics().horizontalAdvance(titel);
        QVERIFY2(ende < panel->x(), qPrintable(QString("%1 ends at %2, arrows at %3").arg(titel).arg(ende).arg(panel->x())));
        QVERIFY2(panel->x() + panel->width() <= anfang(spalte) + grid->columnWidth(spalte), qPrintable(titel));
    }
    const int zellrand = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    for (const char* text : {"SCORE", "LYRICS", "TEXT", "OFF"})
        QVERIFY2(grid->fontMetrics().horizontalAdvance(QLatin1String(text)) + zellrand <= grid->columnWidth(8), text);
    QVERIFY(kopf->fontMetrics().horizontalAdvance("Open") + titelrand <= grid->columnWidth(8));
}

// After the closing routine the farewell panel covers every control of the main window.
void TstBeschriftungen::farewellPanelCoversTheWindow()
{
    testsupport::ProgramFixture program;
    QVERIFY(program.start());
    FKey2->Bt_Start_Einverstanden->click();
    FKey2->Bt_PlayList_keine_laden->click();
    FKey2->Bt_Ende1->click();
    QWidget* abschied = FKey2->Pn_Abschied;
    const QRect bedeckt(abschied->mapTo(FKey2, QPoint()), abschied->size());
    QVERIFY(abschied->isVisible());
    QStringList sichtbar;
    for (QWidget* w : FKey2->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith("qt_") || w == abschied
            || abschied->isAncestorOf(w) || w->isAncestorOf(abschied))
            continue;
        // What of it the window shows, and that not under the panel.
        const QRect gezeigt = QRect(w->mapTo(FKey2, QPoint()), w->size()) & FKey2->rect();
        if (!gezeigt.isEmpty() && !bedeckt.contains(gezeigt))
            sichtbar << w->objectName();
    }
    QVERIFY2(sichtbar.isEmpty(), qPrintable(sichtbar.join(", ")));
}

void TstBeschriftungen::captionsFitTheirControls()
{
    testsupport::ProgramFixture program;
    QVERIFY(program.openArchive());
    QStringList fehler;
    int geprueft = 0;
    for (QWidget* f : fenster()) {
        QVERIFY(f);
        const QList<QWidget*> kinder = f->findChildren<QWidget*>();
        for (QWidget* w : kinder) {
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w))
                continue;
            ++geprueft;
            const QString f = passtNicht(w);
            if (!f.isEmpty())
                fehler << f;
        }
    }
    QVERIFY(geprueft > 150);
    QVERIFY2(fehler.isEmpty(), qPrintable(QStringLiteral("%1 captions do not fit:\n").arg(fehler.size()) + fehler.join('\n')));
}

// The hint beside the registration numbers says which number gives which place, one line each.
void TstBeschriftungen::registrationHintLinesFit()
{
    testsupport::ProgramFixture program;
    QVERIFY(program.start());
    QPlainTextEdit* memo = FKey2->findChild<QPlainTextEdit*>(QStringLiteral("Memo_Regist_hinweis"));
    QVERIFY(memo);
    // (The hidden panel has not laid out the memo yet: its room is its frame's inside.)
    const int breite = memo->contentsRect().width() - 2 * int(memo->document()->documentMargin());
    for (const QString& zeile : memo->toPlainText().split(QLatin1Char('\n')))
        QVERIFY2(memo->fontMetrics().horizontalAdvance(zeile) <= breite,
                 qPrintable(QStringLiteral("\"%1\" needs %2, has %3").arg(zeile).arg(memo->fontMetrics().horizontalAdvance(zeile)).arg(breite)));
}

// German from the start, English with the window texts while the English notice shows, German again after it.
void TstBeschriftungen::dialogsSpeakTheProgramsLanguage()
{
    class Beobachter final : public Stumm {
    public:
        QStringList jaKnopf;
        void message(const QString&) override { jaKnopf << QtJa(); }
        // The Yes button of a real message box.
        static QString QtJa()
        {
            QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
            return box.button(QMessageBox::Yes)->text();
        }
    };

    testsupport::ProgramFixture program;
    QVERIFY(program.start());
    QCOMPARE(Beobachter::QtJa(), QStringLiteral("&Ja"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));

    Beobachter beobachter;
    platform::setDialogs(&beobachter);
    FKey2->Bt_eng->click();
    platform::setDialogs(&program.dialogs);
    QCOMPARE(beobachter.jaKnopf, QStringList{QStringLiteral("&Yes")});
    QCOMPARE(Beobachter::QtJa(), QStringLiteral("&Ja"));
    FKey2->Bt_deu->click();
    QCOMPARE(Beobachter::QtJa(), QStringLiteral("&Ja"));
}

void TstBeschriftungen::missingTranslationLeavesEnglish()
{
    QTemporaryDir leer;
    QVERIFY(!platform::setDialogLanguage(QStringLiteral("de"), {leer.path()}));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    QVERIFY(platform::setDialogLanguage(QStringLiteral("de")));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    QVERIFY(platform::setDialogLanguage(QStringLiteral("en")));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

QTEST_MAIN(TstBeschriftungen)
#include "tst_beschriftungen.moc"
