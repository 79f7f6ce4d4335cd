// The all-tags list in the running program: every tag of the archive in one
// sorted list without repeats, the window's size, the pick of a tag by a click
// into the list and where the picked tag goes (the eight fields or the free
// selection), the font buttons and hiding.
#include "formats/globl.h"
#include "formats/globl_tags.h"
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "archive/unit_form2.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

using testsupport::archiveControl;
using testsupport::archiveRow;
using testsupport::clickAtCharacter;
using testsupport::column;
using testsupport::ProgramFixture;

namespace {

void zeile(const QString& db, const QString& titel, const QString& af1, const QString& af2 = "")
{
    archiveRow(db, titel, {{"AF1", af1}, {"AF2", af2}});
}

TForm_ALLE_Kuerzel_und_Tags* liste()
{
    return Form_ALLE_Kuerzel_und_Tags;
}

// Clicks into the list at a caret position (counted in characters from 0).
void klickeInListe(int position, Qt::MouseButton knopf = Qt::LeftButton)
{
    clickAtCharacter(liste()->Mm_Alle_TAGS, position, knopf);
}

} // namespace

class TstAlleKuerzel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Every tag of every row once, sorted by the German order without regard to case;
    // separator runs, blanks beside separators and signs no tag may hold are gone;
    // rows whose list lacks its frame do not run into each other.
    void fillsTheList()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        zeile(db, "1", "|Rock|pop|");
        zeile(db, "2", "|pop|Bässe|Rock|");
        zeile(db, "3", "|| live  ||Rock|||");
        zeile(db, "4", "|a b|Äpfel|apfel|");
        zeile(db, "5", "jazz");
        zeile(db, "6", "funk");
        zeile(db, "7", "");
        zeile(db, "8", "|€uro|~|");
        QVERIFY(program.openArchive());
        QVERIFY(!liste()->isVisible());

        // A click into the archive's tag field fills and shows the list for that field.
        QTest::mouseClick(Form_Playlist_Fundus->Ed_sel_5, Qt::LeftButton);
        QCOMPARE(globl::Ziel_Feld, 5);
        QVERIFY(liste()->isVisible());
        const QString text = "|a b|apfel|Äpfel|Bässe|funk|jazz|live|pop|Rock|uro|";
        QCOMPARE(liste()->Mm_Alle_TAGS->toPlainText(), text);
        // 52 bytes: one row of the memo.
        QCOMPARE(liste()->Mm_Alle_TAGS->height(), 60);
        QCOMPARE(liste()->height(), 124);
        QCOMPARE(liste()->minimumSize(), liste()->size());
        QCOMPARE(liste()->maximumSize(), liste()->size());
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(column(db, "SELECT AF1 FROM PL_Tab WHERE ATitel = '3'"), QStringList{"|| live  ||Rock|||"}); // read only
    }

    // The window shows the list the library builds (its cases lie in tests/data/tst_fundus_tags.cpp):
    // the list after the normaliser's second run, shown only when there is a tag.
    void showsTheLibrarysList_data()
    {
        QTest::addColumn<QStringList>("listen");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("second run sorts and drops repeats") << QStringList{"|b|  a|", "|a|  c|"} << "|a|b|c|";
        QTest::newRow("blank tags only") << QStringList{"| |", "|   |", "|  |  |"} << "";
    }
    void showsTheLibrarysList()
    {
        QFETCH(QStringList, listen);
        QFETCH(QString, erwartet);
        ProgramFixture program;
        for (int i = 0; i < listen.size(); ++i)
            zeile(program.databasePath(), QString::number(i), listen[i]);
        QVERIFY(program.openArchive());
        QTest::mouseClick(Form_Playlist_Fundus->Ed_sel_5, Qt::LeftButton);
        QCOMPARE(liste()->Mm_Alle_TAGS->toPlainText(), erwartet);
        QCOMPARE(liste()->isVisible(), !erwartet.isEmpty());
    }

    // 20,000 distinct tags: all of them in order, the window at its largest; the last tag can be picked
    // and a click past the end of the list picks nothing.
    void twentyThousandTags()
    {
        ProgramFixture program;
        testsupport::exec(program.databasePath(),
                          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
                          "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                          "SELECT 'T' || i, 'I:/R/' || i || '.RGT', '0', 'OFF', "
                          "printf('|Kürzel %05d|Kürzel %05d|', 2 * i + 1, 2 * i), '', '', '240101_1000', '' FROM n");
        QVERIFY(program.openArchive());
        globl::Ziel_Feld = 5;
        liste()->Alle_Kuerzel_zeigen();
        QString erwartet = "|";
        for (int i = 0; i < 20000; ++i)
            erwartet += QString("Kürzel %1|").arg(i, 5, 10, QChar('0'));
        // The memo's lines end between tags; its text without the line ends is the list.
        const QString gezeigt = liste()->Mm_Alle_TAGS->toPlainText();
        QCOMPARE(QString(gezeigt).remove('\n'), erwartet);
        QVERIFY(gezeigt.count('\n') > 1000);
        QCOMPARE(liste()->height(), 384);

        QTextCursor c = liste()->Mm_Alle_TAGS->textCursor();
        c.setPosition(int(gezeigt.size()));
        liste()->Mm_Alle_TAGS->setTextCursor(c);
        liste()->Mm_Alle_TAGSClick();
        QCOMPARE(liste()->Ed__Kuerzel->text(), QString());
        c.setPosition(int(gezeigt.size()) - 3);
        liste()->Mm_Alle_TAGS->setTextCursor(c);
        liste()->Mm_Alle_TAGSClick();
        QCOMPARE(Form_Playlist_Fundus->Ed_sel_5->text(), QString("|Kürzel 19999|"));
    }

    // The memo's lines end only between tags, in every font size: tags with blanks, "-" and "/" stay
    // whole, and a click on a tag of a later line picks that tag.
    void linesEndBetweenTags()
    {
        ProgramFixture program;
        QString tags = "|";
        for (int i = 0; i < 40; ++i)
            tags += QString("Probe / %1|Rock-Pop %1|a/b-c %1|").arg(i);
        zeile(program.databasePath(), "1", tags);
        QVERIFY(program.openArchive());
        const QString erwartet = globl::Kuerzel_bereinigen(tags);
        for (QPushButton* schrift : {liste()->Bt_Schrift_C, liste()->Bt_Schrift_D, liste()->Bt_Schrift_A}) {
            liste()->Alle_Kuerzel_zeigen();
            schrift->click();
            QPlainTextEdit* memo = liste()->Mm_Alle_TAGS;
            QCOMPARE(memo->toPlainText().remove('\n'), erwartet);
            int zeilen = 0;
            for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
                const QString text = b.text();
                for (int i = 1; i < b.layout()->lineCount(); ++i) {
                    const int anfang = b.layout()->lineAt(i).textStart();
                    const QChar davor = text.at(anfang - 1);
                    QVERIFY2(davor == '|' || davor == QChar::LineSeparator,
                             qPrintable(schrift->text() + ": " + text.mid(anfang - 12, 24)));
                }
                zeilen += b.layout()->lineCount();
            }
            QVERIFY(zeilen > 3);
            const QString gezeigt = memo->toPlainText();
            clickAtCharacter(memo, int(gezeigt.lastIndexOf("Rock-Pop 39")) + 3);
            QCOMPARE(liste()->Ed__Kuerzel->text(), QString("|Rock-Pop 39|"));
        }
    }

    // The memo grows by 17 for every 70 bytes of the list, up to 320; the window is 64 higher.
    void sizes_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("memo");
        QTest::newRow("69 bytes") << QString(67, 'x') << 60;
        QTest::newRow("70 bytes") << QString(68, 'x') << 77;
        QTest::newRow("150 bytes") << QString(148, 'x') << 94;
        QTest::newRow("150 bytes of 76 characters") << QString(74, QChar(0xE4)) << 94;
        QTest::newRow("2000 bytes, cut") << QString(1998, 'x') << 320;
    }
    void sizes()
    {
        QFETCH(QString, tag);
        QFETCH(int, memo);
        ProgramFixture program;
        zeile(program.databasePath(), "1", "|" + tag + "|");
        QVERIFY(program.openArchive());
        liste()->Alle_Kuerzel_zeigen();
        QCOMPARE(liste()->Mm_Alle_TAGS->toPlainText(), "|" + tag + "|");
        QCOMPARE(liste()->Mm_Alle_TAGS->height(), memo);
        QCOMPARE(liste()->height(), memo + 64);
    }

    // No tag in the archive: the list is emptied and the window neither shown nor resized.
    void noTag()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        zeile(db, "1", "|Rock|");
        zeile(db, "2", "");
        QVERIFY(program.openArchive());
        liste()->Alle_Kuerzel_zeigen();
        const QSize groesse = liste()->size();
        liste()->Bt_Tags_invisible->click();
        QVERIFY(!liste()->isVisible());
        testsupport::exec(db, "UPDATE PL_Tab SET AF1 = '| |' WHERE ATitel = '1'");
        liste()->Alle_Kuerzel_zeigen();
        QVERIFY(!liste()->isVisible());
        QCOMPARE(liste()->Mm_Alle_TAGS->toPlainText(), QString());
        liste()->show();
        testsupport::exec(db, "UPDATE PL_Tab SET AF1 = ''");
        liste()->Alle_Kuerzel_zeigen();
        QVERIFY(liste()->isVisible());
        QCOMPARE(liste()->size(), groesse);
        QCOMPARE(liste()->Mm_Alle_TAGS->toPlainText(), QString());
        QCOMPARE(program.dialogs.shown().size(), 0);
    }

    // The tag around a caret: from the separator before it to the next one.
    void tagAtCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("wort");
        QTest::newRow("between a and b") << "|ab|cd|" << 2 << "|ab|";
        QTest::newRow("right after the middle separator") << "|ab|cd|" << 4 << "|cd|";
        QTest::newRow("right before the middle separator") << "|ab|cd|" << 3 << "|ab|";
        QTest::newRow("right after the first separator") << "|ab|cd|" << 1 << "|ab|";
        QTest::newRow("before the last separator") << "|ab|cd|" << 6 << "|cd|";
        QTest::newRow("before the first separator") << "|ab|cd|" << 0 << "|";
        QTest::newRow("at the end") << "|ab|cd|" << 7 << "";
        QTest::newRow("empty list") << "" << 0 << "";
        QTest::newRow("umlaut counts one") << "|Bässe|Chor|" << 9 << "|Chor|";
        QTest::newRow("neighbouring separators") << "|a||b|" << 3 << "|";
        QTest::newRow("blank inside a tag") << "|a b|" << 3 << "|a b|";
    }
    void tagAtCaret()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, wort);
        QCOMPARE(TForm_ALLE_Kuerzel_und_Tags::Kuerzel_an_Position(text, caret), wort);
    }

    // A click picks the tag into the field the user clicked last (fields 1 to 5 by a click into
    // them; the tag window's three by their number); the two memos get it appended.
    void pickIntoTarget_data()
    {
        QTest::addColumn<int>("ziel");
        QTest::newRow("field 1") << 1;
        QTest::newRow("field 2") << 2;
        QTest::newRow("field 3") << 3;
        QTest::newRow("field 4") << 4;
        QTest::newRow("archive tag field") << 5;
        QTest::newRow("tag window input") << 6;
        QTest::newRow("tag window upper memo") << 7;
        QTest::newRow("tag window lower memo") << 8;
        QTest::newRow("no target") << 0;
        QTest::newRow("unknown target") << 9;
    }
    void pickIntoTarget()
    {
        QFETCH(int, ziel);
        ProgramFixture program;
        zeile(program.databasePath(), "1", "|ab|Bässe|");
        zeile(program.databasePath(), "2", "|Chor|");
        QVERIFY(program.openArchive());
        archiveControl<QPushButton>("Bt_visible")->click();
        QVERIFY(Form2->isVisible());

        QList<QLineEdit*> felder{Form2->Ed_sel_1, Form2->Ed_sel_2, Form2->Ed_sel_3, Form2->Ed_sel_4,
                                 Form_Playlist_Fundus->Ed_sel_5, F_TagManip->Ed_AF1_Eintraege};
        for (QLineEdit* feld : felder)
            feld->setText("alt");
        F_TagManip->Mm_Manip_oben->setPlainText("|a|");
        F_TagManip->Mm_Manip_unten->setPlainText("|u|");

        if (ziel >= 1 && ziel <= 5) {
            QTest::mouseClick(felder[ziel - 1], Qt::LeftButton);
            QCOMPARE(felder[ziel - 1]->text(), QString("alt"));
        } else {
            globl::Ziel_Feld = ziel;
            liste()->Alle_Kuerzel_zeigen();
        }
        QCOMPARE(globl::Ziel_Feld, ziel);
        QCOMPARE(liste()->Mm_Alle_TAGS->toPlainText(), QString("|ab|Bässe|Chor|"));
        klickeInListe(12); // inside Chor

        QCOMPARE(liste()->Ed__Kuerzel->text(), QString("|Chor|"));
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(felder[n - 1]->text(), n == ziel ? QString("|Chor|") : QString("alt"));
        QCOMPARE(F_TagManip->Mm_Manip_oben->toPlainText(), ziel == 7 ? QString("|a||Chor|") : QString("|a|"));
        QCOMPARE(F_TagManip->Mm_Manip_unten->toPlainText(), ziel == 8 ? QString("|u||Chor|") : QString("|u|"));
        QCOMPARE(liste()->Mm_Alle_TAGS->textCursor().selectedText(), QString());
        QCOMPARE(program.dialogs.errors(), QStringList());
    }

    // With an operator chosen, a pick is one step of the free selection, whatever field was clicked last;
    // a click at the end of the list picks nothing.
    void pickIntoFreeSelection_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("markiert");
        QTest::newRow("ODER") << 1 << "rock ODER |Chor|" << QStringList{"Chor", "Rock", "Rock und Chor"};
        QTest::newRow("UND") << 2 << "rock UND |Chor|" << QStringList{"Rock und Chor"};
        QTest::newRow("NICHT") << 3 << "rock NICHT |Chor|" << QStringList{"Rock"};
    }
    void pickIntoFreeSelection()
    {
        QFETCH(int, op);
        QFETCH(QString, label);
        QFETCH(QStringList, markiert);
        ProgramFixture program;
        const QString db = program.databasePath();
        zeile(db, "Rock", "|rock|", "k");
        zeile(db, "Rock und Chor", "|Chor|rock|", "k");
        zeile(db, "Chor", "|Chor|");
        zeile(db, "Chorale", "|Chorale|");
        QVERIFY(program.openArchive());
        Form2->Lb_free_sel_Fenster->setText("rock");
        unit_form2::Free_Sel_Operator = op;
        Form_Playlist_Fundus->Ed_sel_5->setText("alt");
        QTest::mouseClick(Form_Playlist_Fundus->Ed_sel_5, Qt::LeftButton);
        QCOMPARE(liste()->Mm_Alle_TAGS->toPlainText(), QString("|Chor|Chorale|rock|"));

        klickeInListe(19); // the end: nothing
        QCOMPARE(liste()->Ed__Kuerzel->text(), QString());
        QCOMPARE(Form2->Lb_free_sel_Fenster->text(), QString("rock"));

        klickeInListe(3);
        QCOMPARE(liste()->Ed__Kuerzel->text(), QString("|Chor|"));
        QCOMPARE(Form2->Lb_free_sel_Fenster->text(), label);
        QCOMPARE(column(db, "SELECT ATitel FROM PL_Tab WHERE AF2 = 'k' ORDER BY ATitel"), markiert);
        QCOMPARE(Form_Playlist_Fundus->Ed_sel_5->text(), QString("alt"));
        QCOMPARE(program.dialogs.errors(), QStringList());
        unit_form2::Free_Sel_Operator = 0;
    }

    // Deleting the tag picked last from every archive row, by the button or by the middle button:
    // the list is filled again and the field emptied; a second delete has no tag and says so.
    void deleteTagFromAllRows_data()
    {
        QTest::addColumn<bool>("mitte");
        QTest::newRow("button") << false;
        QTest::newRow("middle button") << true;
    }
    void deleteTagFromAllRows()
    {
        QFETCH(bool, mitte);
        ProgramFixture program;
        const QString db = program.databasePath();
        zeile(db, "1", "|kt|pop|");
        zeile(db, "2", "|kt|");
        zeile(db, "3", "|ktx|");
        zeile(db, "4", "|KT|");
        zeile(db, "5", "|\"kt\"|");
        QVERIFY(program.openArchive());
        liste()->Alle_Kuerzel_zeigen();
        // kt and KT stand in no fixed order.
        QCOMPARE(liste()->Mm_Alle_TAGS->toPlainText().size(), QString("|\"kt\"|kt|KT|ktx|pop|").size());
        klickeInListe(int(liste()->Mm_Alle_TAGS->toPlainText().indexOf("|kt|")) + 1);
        QCOMPARE(liste()->Ed__Kuerzel->text(), QString("|kt|"));

        const auto loeschen = [&] {
            if (mitte)
                klickeInListe(2, Qt::MiddleButton);
            else
                liste()->Bt_kuerzel__loeschen->click();
        };
        loeschen();
        QCOMPARE(column(db, "SELECT AF1 FROM PL_Tab ORDER BY ATitel"),
                 (QStringList{"|pop|", "", "|ktx|", "|KT|", "|\"kt\"|"}));
        QCOMPARE(liste()->Mm_Alle_TAGS->toPlainText(), QString("|\"kt\"|KT|ktx|pop|"));
        QCOMPARE(liste()->Ed__Kuerzel->text(), QString());
        QCOMPARE(program.dialogs.messages(), QStringList());

        loeschen();
        QCOMPARE(program.dialogs.messages(), QStringList{"Bitte geben Sie erst das zu löschende Kürzel ein!"});
        QCOMPARE(column(db, "SELECT AF1 FROM PL_Tab ORDER BY ATitel"),
                 (QStringList{"|pop|", "", "|ktx|", "|KT|", "|\"kt\"|"}));
        QCOMPARE(liste()->Mm_Alle_TAGS->toPlainText(), QString("|\"kt\"|KT|ktx|pop|"));
        QCOMPARE(program.dialogs.errors(), QStringList());
    }

    // The four font sizes and the hide button.
    void fontAndHide()
    {
        ProgramFixture program;
        zeile(program.databasePath(), "1", "|ab|");
        QVERIFY(program.openArchive());
        liste()->Alle_Kuerzel_zeigen();
        const QList<QPair<QPushButton*, int>> knoepfe{
            {liste()->Bt_Schrift_A, 8}, {liste()->Bt_Schrift_B, 9}, {liste()->Bt_Schrift_C, 11}, {liste()->Bt_Schrift_D, 13}};
        for (const auto& [knopf, groesse] : knoepfe) {
            knopf->click();
            QCOMPARE(liste()->Mm_Alle_TAGS->font().pointSize(), groesse);
            QVERIFY(liste()->Mm_Alle_TAGS->font().bold());
        }
        liste()->Bt_Tags_invisible->click();
        QVERIFY(!liste()->isVisible());
        QCOMPARE(liste()->pos(), QPoint(3, 3));
    }
};

QTEST_MAIN(TstAlleKuerzel)
#include "tst_alle_kuerzel.moc"
