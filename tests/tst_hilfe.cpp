// Help and manual: the manual opens in the user's language from every place
// that offers it, the editing help and the information panel open and close,
// and the build ships both manuals as sound PDF files in the program folder.
#include "formats/globl.h"
#include "tests/support/playlist_testhilfe.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

using playlisttest::Programm;

namespace {

// Checks a PDF file's frame: its header, its trailer, and that the cross-reference table
// which the trailer points at lists every object at the offset where that object begins.
// Returns the fault, or the empty text; pages receives the number of page objects.
QString pdfFehler(const QByteArray& pdf, int& pages)
{
    pages = 0;
    if (!pdf.startsWith("%PDF-1."))
        return "no PDF header";
    if (!pdf.trimmed().endsWith("%%EOF"))
        return "no end marker";
    const int start = pdf.lastIndexOf("startxref");
    if (start < 0)
        return "no startxref";
    bool zahl = false;
    const qsizetype xref = pdf.mid(start + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&zahl);
    if (!zahl || !pdf.mid(xref).startsWith("xref"))
        return "startxref does not point at the cross-reference table";
    const QList<QByteArray> kopf = pdf.mid(xref).split('\n');
    const QList<QByteArray> bereich = kopf.value(1).trimmed().split(' ');
    const int erstes = bereich.value(0).toInt();
    const int anzahl = bereich.value(1).toInt();
    if (anzahl < 2)
        return "empty cross-reference table";
    for (int i = 0; i < anzahl; ++i) {
        const QByteArray eintrag = kopf.value(2 + i).trimmed();
        if (!eintrag.endsWith('n'))
            continue;
        const qsizetype ort = eintrag.left(10).toLongLong();
        const QByteArray objekt = QByteArray::number(erstes + i) + " 0 obj";
        if (pdf.mid(ort, objekt.size()) != objekt)
            return "object " + QString::number(erstes + i) + " is not at its listed offset";
    }
    auto treffer = QRegularExpression("/Type\\s*/Page[^s]").globalMatch(QString::fromLatin1(pdf));
    while (treffer.hasNext()) {
        treffer.next();
        ++pages;
    }
    return QString();
}

// What a program prints; fails the test when it cannot run (poppler-utils is installed by
// tools/install-deps.sh).
QString ausgabe(const QString& programm, const QStringList& argumente)
{
    const QString pfad = QStandardPaths::findExecutable(programm);
    if (pfad.isEmpty()) {
        QTest::qFail(qPrintable(programm + " is missing: install poppler-utils"), __FILE__, __LINE__);
        return QString();
    }
    QProcess p;
    p.start(pfad, argumente);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTest::qFail(qPrintable(programm + " failed: " + QString::fromUtf8(p.readAllStandardError())), __FILE__, __LINE__);
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text as the reader sees it: no Markdown marks, ligatures as letters, blanks of any kind as one blank.
QString gleich(QString text)
{
    text.remove(QStringLiteral("**"));
    return text.normalized(QString::NormalizationForm_KC).simplified();
}

} // namespace

class TstHilfe : public QObject {
    Q_OBJECT
private slots:
    // Every manual button and menu item opens the manual beside the program, German for "de" only.
    void manualInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<QString>("weg");
        QTest::addColumn<QString>("datei");
        for (const char* weg : {"sorting panel", "menu"}) {
            QTest::addRow("de, %s", weg) << "de" << weg << "Kadenzo_StepbyStep.pdf";
            QTest::addRow("en, %s", weg) << "en" << weg << "Kadenzo_StepbyStep_E.pdf";
            QTest::addRow("other code, %s", weg) << "DE" << weg << "Kadenzo_StepbyStep_E.pdf";
        }
    }
    void manualInTheUsersLanguage()
    {
        QFETCH(QString, sprache);
        QFETCH(QString, weg);
        QFETCH(QString, datei);
        Programm p;
        QVERIFY(p.starten());
        globl::Sprache = sprache;
        if (weg == "menu")
            FKey2->Popup_FunktTasten->findChild<QAction*>("MN_HAndbuch_F1")->trigger();
        else
            FKey2->Bt_Hilfe_Sortieren->click();
        // The file is not there in the test's program folder: nothing is said about that.
        QCOMPARE(p.program.desktop.opened, QStringList{p.program.path(datei)});
        QVERIFY(p.program.dialogs.shown().isEmpty());
    }

    // The editing help and the information panel: texts from the text table, places, the info
    // panel always above the editing help, both closed by their buttons; the sort arrows that the
    // editing help covers go while it is open.
    void helpPanels()
    {
        Programm p;
        QVERIFY(p.starten());
        p.leer_starten();
        auto* hilfe = FKey2->Pn_Hilfe_DS_Aendern;
        auto* info = FKey2->Pn_Info;
        QVERIFY(hilfe->isHidden());
        QVERIFY(info->x() >= FKey2->width()); // out of sight until first opened

        QTest::mouseClick(FKey2->Bt_Info, Qt::LeftButton);
        QTest::mouseClick(FKey2->Bt_Hilfe_Eintraege_aendern, Qt::LeftButton);
        QVERIFY(hilfe->isVisible() && info->isVisible());
        QCOMPARE(hilfe->geometry(), QRect(72, 40, 747, 480));
        QCOMPARE(info->geometry(), QRect(170, 60, 656, 536));
        // The memos show the table's line breaks as their own.
        QCOMPARE(FKey2->Memo_Hilfe_DS_Aendern->toPlainText(), FKey2->UeS("50").replace("\r\n", "\n"));
        QCOMPARE(FKey2->Mm_Info->toPlainText(), FKey2->UeS("35").replace("\r\n", "\n"));
        QVERIFY(FKey2->UeS("50").startsWith("Einträge der Playliste ändern"));
        QVERIFY(FKey2->UeS("35").startsWith("Kadenzo - Playlisten für Ihr Keyboard"));
        // Where both lie, the information is on top.
        QWidget* oben = FKey2->childAt(400, 300);
        QVERIFY(oben == info || info->isAncestorOf(oben));

        // No sort arrow over the grid's titles stands out of the editing help's edge.
        const QList<QWidget*> pfeile{FKey2->Pn_UP_Down_PL_Zaehler, FKey2->Pn_UP_Down_PL_Titel, FKey2->Pn_UP_Down__PL_RegBank};
        for (QWidget* pf : pfeile)
            QVERIFY2(!pf->isVisible() || !pf->geometry().intersects(hilfe->geometry()), qPrintable(pf->objectName()));

        QTest::mouseClick(FKey2->Bt__Info_schliessen, Qt::LeftButton);
        QVERIFY(info->isHidden() && hilfe->isVisible());
        QTest::mouseClick(FKey2->Bt_Entfernen_abbrechen2, Qt::LeftButton);
        QVERIFY(hilfe->isHidden());
        for (QWidget* pf : pfeile)
            QVERIFY2(pf->isVisible(), qPrintable(pf->objectName()));
        // Opening the editing help again after the info: the info stays above.
        QTest::mouseClick(FKey2->Bt_Info, Qt::LeftButton);
        FKey2->Bt_Hilfe_Eintraege_aendern->click();
        oben = FKey2->childAt(400, 300);
        QVERIFY(oben == info || info->isAncestorOf(oben));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    // The build puts both manuals into the program folder as PDF files of several pages,
    // each titled in its language.
    void manualsAreShipped()
    {
        QByteArray inhalt[2];
        const char* namen[] = {"Kadenzo_StepbyStep.pdf", "Kadenzo_StepbyStep_E.pdf"};
        const char* titel[] = {"Schritt f\u00fcr Schritt", "Step by Step"};
        for (int i = 0; i < 2; ++i) {
            QFile datei(QStringLiteral(KADENZO_PROGRAM_DIR "/") + QLatin1String(namen[i]));
            QVERIFY2(datei.open(QIODevice::ReadOnly), qPrintable(datei.fileName()));
            inhalt[i] = datei.readAll();
            int seiten = 0;
            const QString fehler = pdfFehler(inhalt[i], seiten);
            QVERIFY2(fehler.isEmpty(), qPrintable(QLatin1String(namen[i]) + ": " + fehler));
            QVERIFY2(seiten >= 8, qPrintable(QString::number(seiten)));
            // The document title, which the writer keeps as UTF-16 text.
            const QString t = QString::fromUtf8(titel[i]);
            QByteArray utf16;
            for (QChar c : t)
                utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xFF);
            QVERIFY2(inhalt[i].contains(utf16), namen[i]);
        }
        QVERIFY(inhalt[0] != inhalt[1]);
    }

    // The manuals read as their sources say: poppler's tools read the printed text and the pictures.
    void manualReadsAsItsSource_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("German") << "Kadenzo_StepbyStep";
        QTest::newRow("English") << "Kadenzo_StepbyStep_E";
    }
    void manualReadsAsItsSource()
    {
        QFETCH(QString, name);
        const QString pdf = QStringLiteral(KADENZO_PROGRAM_DIR "/") + name + ".pdf";
        QFile quelle(QStringLiteral(KADENZO_SOURCE_DIR "/data/manual/") + name + ".md");
        QVERIFY(quelle.open(QIODevice::ReadOnly));
        const QString markdown = QString::fromUtf8(quelle.readAll());
        QVERIFY2(QFileInfo(pdf).size() < 10 * 1024 * 1024, qPrintable(QString::number(QFileInfo(pdf).size())));

        const QString text = ausgabe("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        QVERIFY(!text.isEmpty());
        const QString ganz = gleich(text);

        // Every chapter title.
        static const QRegularExpression kapitel("^# (.+)$", QRegularExpression::MultilineOption);
        int titel = 0;
        for (auto m = kapitel.globalMatch(markdown); m.hasNext(); ++titel) {
            const QString t = gleich(m.next().captured(1));
            QVERIFY2(ganz.contains(t), qPrintable(t));
        }
        QVERIFY(titel >= 10);

        // Every numbered list item with its number of the source, in the source's order.
        static const QRegularExpression punkt("^ *(\\d+)\\. +(\\S+)", QRegularExpression::MultilineOption);
        qsizetype ab = 0;
        int punkte = 0;
        for (auto m = punkt.globalMatch(markdown); m.hasNext(); ++punkte) {
            const QRegularExpressionMatch p = m.next();
            const QString erwartet = gleich(p.captured(1) + ". " + p.captured(2));
            const qsizetype wo = ganz.indexOf(erwartet, ab);
            QVERIFY2(wo >= 0, qPrintable("numbered item not printed as in the source: " + erwartet));
            ab = wo + erwartet.size();
        }
        QVERIFY(punkte >= 30);
        QVERIFY(markdown.contains("\n5. ")); // a list that goes on after a paragraph

        // No page holds a single line (the page number aside).
        QStringList seiten = text.split(QLatin1Char('\f'));
        if (seiten.last().trimmed().isEmpty())
            seiten.removeLast();
        QVERIFY(seiten.size() >= 8);
        static const QRegularExpression nurZahl("^\\d+$");
        for (int i = 0; i < seiten.size(); ++i) {
            QStringList zeilen;
            for (const QString& z : seiten[i].split(QLatin1Char('\n')))
                if (!z.trimmed().isEmpty() && !nurZahl.match(z.trimmed()).hasMatch())
                    zeilen << z.trimmed();
            QVERIFY2(zeilen.size() >= 2, qPrintable(QString("page %1 holds only: %2").arg(i + 1).arg(zeilen.join(" / "))));
        }

        // A picture for each one the source names, sharp enough for print.
        const int bilder = int(markdown.count(QStringLiteral("![")));
        QVERIFY(bilder >= 9);
        QStringList liste = ausgabe("pdfimages", {"-list", pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(liste.size() >= 2 && liste.at(1).startsWith("----"));
        liste = liste.mid(2);
        QCOMPARE(liste.size(), bilder);
        for (const QString& zeile : liste) {
            const QStringList spalten = zeile.simplified().split(QLatin1Char(' '));
            QVERIFY2(spalten.value(12).toInt() >= 200, qPrintable(zeile)); // x-ppi
        }
    }
};

QTEST_MAIN(TstHilfe)
#include "tst_hilfe.moc"
