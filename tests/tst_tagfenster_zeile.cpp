// The tag window for one archive row in the running program: the fill for the
// current row with its notices and colours, the two memos and the buttons that
// move tags between them, write them into the row, the file or both, empty the
// file's tag field, and the window's own buttons.
#include "tests/support/tagfenster_testhilfe.h"

#include "formats/globl.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "tests/support/files.h"
#include "widgets/colors.h"
#include "widgets/desktop.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using tagtest::Archiv;
using tagtest::teil;
using testsupport::sendFocus;
using testsupport::sendKey;
using testsupport::textColor;

namespace {

QPlainTextEdit* oben()
{
    return teil<QPlainTextEdit>("Mm_Manip_oben");
}
QPlainTextEdit* unten()
{
    return teil<QPlainTextEdit>("Mm_Manip_unten");
}
int rahmenOben()
{
    return platform::color(teil<QWidget>("Pn_Kuerzel_oben_Umrandung"));
}
int rahmenUnten()
{
    return platform::color(teil<QWidget>("Pn_Tags_unten_Umrandung"));
}
const QString KeineTags = QStringLiteral("Hier sind keine Tag-Einträge im Registration-File (= \".RGT-File\") hinterlegt");
const QString NichtErreichbar = QStringLiteral("Das zugehörige Registration-File (= \".RGT-File\") ist aktuell nicht erreichbar");

} // namespace

class TstTagfensterZeile : public QObject {
    Q_OBJECT
private slots:
    void init() { globl::Sprache = "de"; }

    void creation()
    {
        Archiv a;
        QVERIFY(a.program.start());
        QVERIFY(!F_TagManip->isVisible());
        QCOMPARE(F_TagManip->pos(), QPoint(25, 25));
        QCOMPARE(F_TagManip->minimumSize(), QSize(669, 764));
        QCOMPARE(F_TagManip->maximumSize(), QSize(669, 764));
        QCOMPARE(teil<QPushButton>("Bt_uebertragen_beidseits")->text(), QString(QChar(0x2B0D)));
        QCOMPARE(teil<QPushButton>("Bt_Kuerzel_uebertragen_AF1")->text(), QString(QChar(0x2192)));
        QCOMPARE(teil<QLineEdit>("Ed_AF1_Eintraege")->toolTip(), globl::Kuerzel_Eingabe_Hinweis);
        QVERIFY(!globl::Kuerzel_Eingabe_Hinweis.isEmpty());
    }

    // The fill for the current row and the comparison after it, for each kind of file.
    void fill_data()
    {
        QTest::addColumn<QString>("af1");
        QTest::addColumn<QString>("datei"); // "fehlt", "ohne Feld" or the field text
        QTest::addColumn<QString>("memoOben");
        QTest::addColumn<QString>("memoUnten");
        QTest::addColumn<int>("untenRahmen");
        QTest::addColumn<int>("labelFarbe");
        QTest::addColumn<QString>("hinweis"); // empty: hidden
        QTest::addColumn<bool>("tagsFeld");   // Pn___Tags_Feld enabled
        QTest::addColumn<bool>("abgleichen"); // Bt_Felder_abgleichen enabled

        using namespace platform;
        QTest::newRow("equal") << "|a|" << " a " << "|a|" << "|a|" << clLime << clBlue << "" << true << true;
        QTest::newRow("differs") << "|a|" << " b_c " << "|a|" << "|b c|" << clLime << clRed << "" << true << true;
        QTest::newRow("unsorted row, sorted memo") << "|b|a|" << " a b " << "|a|b|" << "|a|b|" << clLime << clRed << "" << true << true;
        QTest::newRow("empty field") << "|a|" << "" << "|a|" << "" << clLime << clRed << KeineTags << true << false;
        QTest::newRow("no tag field") << "" << "ohne Feld" << "" << "" << clLime << clRed << KeineTags << true << false;
        QTest::newRow("missing file") << "|a|" << "fehlt" << "|a|" << "" << clRed << clRed << NichtErreichbar << false << false;
    }
    void fill()
    {
        QFETCH(QString, af1);
        QFETCH(QString, datei);
        QFETCH(QString, memoOben);
        QFETCH(QString, memoUnten);
        QFETCH(int, untenRahmen);
        QFETCH(int, labelFarbe);
        QFETCH(QString, hinweis);
        QFETCH(bool, tagsFeld);
        QFETCH(bool, abgleichen);

        Archiv a;
        const QString pfad = a.pfad("Lied.RGT");
        if (datei == "ohne Feld")
            a.datei("Lied.RGT", tagtest::ohneFeld());
        else if (datei != "fehlt")
            a.datei("Lied.RGT", tagtest::rgt(datei.toUtf8()));
        a.zeile("Anderes", a.pfad("x.RGT"), "");
        const qint64 id = a.zeile("Lied", pfad, af1);
        QVERIFY(a.program.openArchive());

        Archiv::zeigen(id);

        QCOMPARE(a.probleme(), QString());
        QVERIFY(F_TagManip->isVisible());
        QCOMPARE(teil<QLineEdit>("Ed_SelTitel_Tag")->text(), QString("Lied"));
        QCOMPARE(teil<QLabel>("Lb_Datensatz_Id")->text(), QString::number(id));
        QCOMPARE(teil<QPlainTextEdit>("Mm_SelPfad_Tag")->toPlainText(), pfad);
        QCOMPARE(teil<QLabel>("Lb_Group_zahl")->text(), QString("2"));
        QCOMPARE(oben()->toPlainText(), memoOben);
        QCOMPARE(unten()->toPlainText(), memoUnten);
        QCOMPARE(rahmenOben(), platform::clLime);
        QCOMPARE(rahmenUnten(), untenRahmen);
        QCOMPARE(textColor(Form_Playlist_Fundus->Lb_Select_Kuerzel), platform::toQColor(labelFarbe));
        QCOMPARE(textColor(Form_Playlist_Fundus->Lb_Select_Tags), platform::toQColor(labelFarbe));
        QCOMPARE(platform::color(teil<QWidget>("Pn_Tag_Kuerzel_Farbe_Vergleich")), labelFarbe);
        QCOMPARE(Form_Playlist_Fundus->Lb_Select_Kuerzel->text(), af1);
        QCOMPARE(teil<QWidget>("Pn_Kein_Tag_oder_Pfad")->isVisibleTo(F_TagManip), !hinweis.isEmpty());
        if (!hinweis.isEmpty()) {
            QCOMPARE(teil<QLabel>("Lb_Kein_Tag_oder_Pfad")->text(), hinweis);
            QCOMPARE(Form_Playlist_Fundus->Lb_Select_Tags->text(), hinweis);
            QCOMPARE(platform::color(teil<QWidget>("Pn_Kein_Tag_oder_Pfad")), hinweis == KeineTags ? 16247528 : 15065855);
        }
        QCOMPARE(teil<QWidget>("Pn___Tags_Feld")->isEnabled(), tagsFeld);
        QCOMPARE(teil<QWidget>("Bt_Felder_abgleichen")->isEnabled(), abgleichen);
        // The file's own buttons go with a reachable file; only a file holding tags can be merged.
        QCOMPARE(teil<QWidget>("Pn_Tag_unten")->isEnabled(), tagsFeld);
    }

    // Typing into the upper memo: "," becomes "|", the frame turns red and the count shows bytes;
    // the write button stores the normalised list, rows with the same path get the union.
    void typeAndWriteUpperMemo()
    {
        Archiv a;
        const QString pfad = a.datei("Lied.RGT", tagtest::rgt(" a "));
        const QByteArray vorher = testsupport::readFile(pfad);
        const qint64 id = a.zeile("Lied", pfad, "");
        const qint64 zwilling = a.zeile("Zwilling", pfad, "|d|");
        QVERIFY(a.program.openArchive());
        Archiv::zeigen(id);

        oben()->setFocus();
        QTest::keyClicks(oben(), "c,b");
        QTest::keyClick(oben(), Qt::Key_Return);
        QCOMPARE(oben()->toPlainText(), QString("c|b"));
        QCOMPARE(rahmenOben(), platform::clRed);
        QCOMPARE(teil<QLabel>("Lb_Anzahl_Buchstaben_Kuerzel")->text(), QString("3"));

        teil<QPushButton>("Bt_Kuerzel_uebertragen_AF1")->click();

        QCOMPARE(a.probleme(), QString());
        QCOMPARE(a.af1(id), QString("|b|c|d|"));
        QCOMPARE(a.af1(zwilling), QString("|b|c|d|"));
        QCOMPARE(oben()->toPlainText(), QString("|b|c|d|"));
        QCOMPARE(rahmenOben(), platform::clLime);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->field("PLId"), QString::number(id));
        QCOMPARE(a.program.dialogs.messages(),
                 QStringList{"Der Feldinhalt ist in die aktuell angewählte Zeile der Fundus-Datenbank in das Selektionsfeld eingetragen"});
        QCOMPARE(testsupport::readFile(pfad), vorher);
    }

    // A row deleted since the window showed it: nothing is stored and no success is claimed.
    void upperMemoForVanishedRow()
    {
        Archiv a;
        const qint64 id = a.zeile("Lied", a.pfad("x.RGT"), "|a|");
        a.zeile("Bleibt", a.pfad("y.RGT"), "|b|");
        QVERIFY(a.program.openArchive());
        Archiv::zeigen(id);
        testsupport::exec(a.db(), "DELETE FROM PL_Tab WHERE PLId = :id", {{"id", id}});
        teil<QPushButton>("Bt_Kuerzel_uebertragen_AF1")->click();
        QCOMPARE(a.probleme(), QString());
        QCOMPARE(a.program.dialogs.messages(), QStringList{"Die angezeigte Zeile ist nicht mehr im Fundus. Es wurde nichts eingetragen."});
        QCOMPARE(testsupport::column(a.db(), "SELECT AF1 FROM PL_Tab"), QStringList{"|b|"});
    }

    // Moving tags between the memos stores nothing; changed memos show red frames.
    void transfers_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("obenNach");
        QTest::addColumn<QString>("untenNach");
        QTest::newRow("upper into lower") << "Bt_uebertragen_Fundus_nach_Tag" << "|a|" << "|a|b|";
        QTest::newRow("lower into upper") << "Bt_uebertragen_Tag_nach_Fundus" << "|a|b|" << "|b|";
        QTest::newRow("both ways") << "Bt_uebertragen_beidseits" << "|a|b|" << "|a|b|";
        QTest::newRow("input into upper") << "Bt_uebertragen_AF1" << "|a|c|d e|" << "|b|";
        QTest::newRow("empty upper") << "Bt_loe_AF1" << "" << "|b|";
        QTest::newRow("empty lower") << "Bt_loe_Tag" << "|a|" << "";
        QTest::newRow("double click on upper") << "Doppelklick oben" << "" << "|b|";
        QTest::newRow("double click on lower") << "Doppelklick unten" << "|a|" << "|b|";
    }
    void transfers()
    {
        QFETCH(QString, aktion);
        QFETCH(QString, obenNach);
        QFETCH(QString, untenNach);
        Archiv a;
        const QString pfad = a.datei("Lied.RGT", tagtest::rgt(" b "));
        const QByteArray vorher = testsupport::readFile(pfad);
        const qint64 id = a.zeile("Lied", pfad, "|a|");
        QVERIFY(a.program.openArchive());
        Archiv::zeigen(id);
        teil<QLineEdit>("Ed_AF1_Eintraege")->setText("d e|c");

        if (aktion == "Doppelklick oben")
            QTest::mouseDClick(oben()->viewport(), Qt::LeftButton);
        else if (aktion == "Doppelklick unten")
            QTest::mouseDClick(unten()->viewport(), Qt::LeftButton);
        else
            teil<QPushButton>(qPrintable(aktion))->click();

        QCOMPARE(oben()->toPlainText(), obenNach);
        QCOMPARE(unten()->toPlainText(), untenNach);
        QCOMPARE(rahmenOben(), obenNach == "|a|" ? platform::clLime : platform::clRed);
        QCOMPARE(rahmenUnten(), untenNach == "|b|" ? platform::clLime : platform::clRed);
        QCOMPARE(a.af1(id), QString("|a|"));
        QCOMPARE(testsupport::readFile(pfad), vorher);
        QCOMPARE(teil<QLineEdit>("Ed_AF1_Eintraege")->text(), QString("d e|c"));
    }

    // The lower memo into the file: the normalised list, every other byte kept; then the
    // frame is lime. A file the writer refuses stays as it was, and the window says why.
    void lowerMemoIntoFile_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("grund"); // empty: written
        QTest::newRow("written") << "gut" << "";
        QTest::newRow("no tag field") << "ohne Feld" << "Die Datei hat kein Tag-Feld.";
        QTest::newRow("read-only") << "schreibgeschützt" << "Die Datei ist schreibgeschützt.";
        QTest::newRow("gone since shown") << "weg" << "Die Datei ist nicht vorhanden.";
    }
    void lowerMemoIntoFile()
    {
        QFETCH(QString, art);
        QFETCH(QString, grund);
        Archiv a;
        const QByteArray vorher = art == "ohne Feld" ? tagtest::ohneFeld() : tagtest::rgt(" b ");
        const QString pfad = a.datei("Lied.RGT", vorher);
        const qint64 id = a.zeile("Lied", pfad, "|a|");
        QVERIFY(a.program.openArchive());
        Archiv::zeigen(id);
        if (art == "schreibgeschützt")
            QFile::setPermissions(pfad, tagtest::NurLesen);
        if (art == "weg")
            QFile::remove(pfad);

        unten()->setPlainText("z|y");
        teil<QPushButton>("Bt_Tag_uebertragen")->click();

        QCOMPARE(a.program.dialogs.errors(), QStringList());
        QCOMPARE(a.af1(id), QString("|a|"));
        if (grund.isEmpty()) {
            QCOMPARE(Archiv::tags(pfad), QString("|y|z|"));
            QCOMPARE(testsupport::readFile(pfad).size(), vorher.size());
            QCOMPARE(testsupport::readFile(pfad).left(70), vorher.left(70));
            QCOMPARE(testsupport::readFile(pfad).right(200), vorher.right(200));
            QCOMPARE(unten()->toPlainText(), QString("|y|z|"));
            QCOMPARE(rahmenUnten(), platform::clLime);
            QCOMPARE(a.program.dialogs.messages(), QStringList{"Der Feldinhalt ist in das \".RGT-File\" eingetragen"});
        } else {
            if (art != "weg")
                QCOMPARE(testsupport::readFile(pfad), vorher);
            const QStringList meldungen = a.program.dialogs.messages();
            QCOMPARE(meldungen.size(), 1);
            QVERIFY2(meldungen[0].contains(pfad) && meldungen[0].contains(grund), qPrintable(meldungen[0]));
            QCOMPARE(unten()->toPlainText(), QString("|y|z|")); // the user's edit stays
        }
        QFile::setPermissions(pfad, tagtest::NurLesen | QFile::WriteOwner);
    }

    // A row as the import stores it, its path in keyboard form ("I:/..." where the folder has no
    // drive letter): the window reads the file's tags and writes into that very file.
    void keyboardFormPathReachesFile()
    {
        Archiv a;
        const QString pfad = a.datei("Lied.RGT", tagtest::rgt(" b "));
        const QString tastatur = testsupport::keyboardPath(pfad);
        const qint64 id = a.zeile("Lied", tastatur, "|a|");
        QVERIFY(a.program.openArchive());
        Archiv::zeigen(id);
        QCOMPARE(teil<QPlainTextEdit>("Mm_SelPfad_Tag")->toPlainText(), pfad); // where the file lies
        QCOMPARE(unten()->toPlainText(), QString("|b|"));
        QCOMPARE(rahmenUnten(), platform::clLime);

        unten()->setPlainText("c");
        teil<QPushButton>("Bt_Tag_uebertragen")->click();
        QCOMPARE(a.probleme(), QString());
        QCOMPARE(Archiv::tags(pfad), QString("|c|"));
    }

    // The parking panel: the lower memo into file and row after the warning, the union of both
    // memos into both, and emptying the file's field at once.
    void fileAndRow_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<bool>("ja");
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("memoOben");
        QTest::newRow("lower into file and row") << "Bt_Tagl_uebertragen_in_File" << true << "|y|z|" << "|y|z|" << "|y|z|";
        QTest::newRow("declined") << "Bt_Tagl_uebertragen_in_File" << false << "|a|" << "|b|" << "|a|";
        QTest::newRow("union into both") << "Bt_Felder_abgleichen" << true << "|a|y|z|" << "|a|y|z|" << "|a|y|z|";
        QTest::newRow("empty the field") << "Bt_Nur_diesen_Tag_loeschen" << true << "|a|" << "" << "|a|";
    }
    void fileAndRow()
    {
        QFETCH(QString, knopf);
        QFETCH(bool, ja);
        QFETCH(QString, zeile);
        QFETCH(QString, datei);
        QFETCH(QString, memoOben);
        Archiv a;
        const QString pfad = a.datei("Lied.RGT", tagtest::rgt(" b "));
        const qint64 id = a.zeile("Lied", pfad, "|a|");
        QVERIFY(a.program.openArchive());
        Archiv::zeigen(id);
        unten()->setPlainText("z|y");
        if (knopf != "Bt_Nur_diesen_Tag_loeschen")
            ja ? a.program.dialogs.answerYes() : a.program.dialogs.answerNo();

        teil<QPushButton>(qPrintable(knopf))->click();

        QCOMPARE(a.probleme(), QString());
        QCOMPARE(a.af1(id), zeile);
        QCOMPARE(Archiv::tags(pfad), datei);
        QCOMPARE(oben()->toPlainText(), memoOben);
        QCOMPARE(a.program.dialogs.messages(), QStringList());
        if (knopf == "Bt_Nur_diesen_Tag_loeschen") {
            QVERIFY(a.program.dialogs.questions().isEmpty());
            QCOMPARE(teil<QLabel>("Lb_Kein_Tag_oder_Pfad")->text(), KeineTags);
            QVERIFY(teil<QWidget>("Pn_Kein_Tag_oder_Pfad")->isVisibleTo(F_TagManip));
        }
    }

    // The window's writes go to the file its row names and to no other: a name the path memo shows
    // differently (a no-break space shows as a blank, a CR as a line feed) still names its own file,
    // and the file whose name the memo's text would give keeps every byte.
    void writesGoToTheRowsFileOnly_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("name");   // the row's file
        QTest::addColumn<QString>("anderer"); // a file beside it named as the memo shows that name
        QTest::addColumn<QString>("datei");  // the row's file's tags afterwards
        const QString nbsp = QString::fromUtf8("Lied\u00A0A.RGT");
        QTest::newRow("lower memo into the file") << "Bt_Tag_uebertragen" << nbsp << "Lied A.RGT" << "|y|z|";
        QTest::newRow("lower memo into file and row") << "Bt_Tagl_uebertragen_in_File" << nbsp << "Lied A.RGT" << "|y|z|";
        QTest::newRow("empty the file's field") << "Bt_Nur_diesen_Tag_loeschen" << nbsp << "Lied A.RGT" << "";
#ifdef Q_OS_UNIX
        QTest::newRow("a CR in the name") << "Bt_Tag_uebertragen" << "Lied\rA.RGT" << "Lied\nA.RGT" << "|y|z|";
#endif
    }
    void writesGoToTheRowsFileOnly()
    {
        QFETCH(QString, knopf);
        QFETCH(QString, name);
        QFETCH(QString, anderer);
        QFETCH(QString, datei);
        Archiv a;
        const QString pfad = a.datei(name, tagtest::rgt(" b "));
        const QByteArray fremd = tagtest::rgt(" fremd ");
        const QString daneben = a.datei(anderer, fremd);
        const qint64 id = a.zeile("Lied", pfad, "|a|");
        QVERIFY(a.program.openArchive());
        Archiv::zeigen(id);
        unten()->setPlainText("z|y");
        if (knopf == "Bt_Tagl_uebertragen_in_File")
            a.program.dialogs.answerYes();

        teil<QPushButton>(qPrintable(knopf))->click();

        QCOMPARE(a.probleme(), QString());
        QCOMPARE(testsupport::readFile(daneben), fremd);
        QCOMPARE(Archiv::tags(pfad), datei);
        QCOMPARE(a.af1(id), QString(knopf == "Bt_Tagl_uebertragen_in_File" ? "|y|z|" : "|a|"));
    }

    // Another program holds a read lock on the archive: after waiting, the write into file and row
    // gives up before either is changed and says so.
    void fileAndRowUnderLock()
    {
        Archiv a;
        const QByteArray vorher = tagtest::rgt(" b ");
        const QString pfad = a.datei("Lied.RGT", vorher);
        const qint64 id = a.zeile("Lied", pfad, "|a|");
        QVERIFY(a.program.openArchive());
        Archiv::zeigen(id);
        unten()->setPlainText("z|y");
        a.program.dialogs.answerYes();
        {
            tagtest::Lesesperre sperre(a.db());
            QVERIFY(sperre.gehalten());
            teil<QPushButton>("Bt_Tagl_uebertragen_in_File")->click();
        }
        QCOMPARE(testsupport::readFile(pfad), vorher);
        QCOMPARE(a.af1(id), QString("|a|"));
        const QStringList fehler = a.program.dialogs.errors();
        QCOMPARE(fehler.size(), 1);
        QVERIFY2(fehler[0].startsWith("Die Tags wurden weder in den Fundus noch in das \".RGT-File\" eingetragen:\r\n"),
                 qPrintable(fehler[0]));
        QVERIFY2(fehler[0].contains("Ein anderes Programm benutzt gerade den Fundus"), qPrintable(fehler[0]));
        QCOMPARE(a.program.dialogs.messages(), QStringList());
    }

    // The write into file and row when the file takes no tags (its name leaves no room for the
    // temporary file beside it): the row keeps its old tags and the window says so; and when the
    // row was deleted since the window showed it, nothing is written at all.
    void fileAndRowNotWritten()
    {
        Archiv a;
        const QString lang = QString(251, QLatin1Char('n')) + ".RGT";
        QDir().mkpath(a.pfad(""));
        QFile probe(a.pfad(lang));
        if (!probe.open(QIODevice::WriteOnly))
            QSKIP("this file system takes no 255-byte file names");
        probe.close();
        const QByteArray vorher = tagtest::rgt(" b ");
        const QString pfad = a.datei(lang, vorher);
        const qint64 id = a.zeile("Lied", pfad, "|a|");
        const QString anderer = a.datei("Anders.RGT", vorher);
        const qint64 weg = a.zeile("Weg", anderer, "|w|");
        QVERIFY(a.program.openArchive());

        Archiv::zeigen(id);
        unten()->setPlainText("z|y");
        a.program.dialogs.answerYes();
        teil<QPushButton>("Bt_Tagl_uebertragen_in_File")->click();
        QCOMPARE(a.probleme(), QString());
        QCOMPARE(testsupport::readFile(pfad), vorher);
        QCOMPARE(a.af1(id), QString("|a|"));
        const QStringList meldungen = a.program.dialogs.messages();
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(meldungen[0].endsWith("\r\n\r\nDie Zeile im Fundus behält ihre bisherigen Tags."), qPrintable(meldungen[0]));
        QVERIFY2(meldungen[0].size() > 60, qPrintable(meldungen[0])); // the writer's reason before it

        Archiv::zeigen(weg);
        testsupport::exec(a.db(), "DELETE FROM PL_Tab WHERE PLId = :id", {{"id", weg}});
        unten()->setPlainText("z|y");
        a.program.dialogs.clear();
        a.program.dialogs.answerYes();
        teil<QPushButton>("Bt_Tagl_uebertragen_in_File")->click();
        QCOMPARE(a.probleme(), QString());
        QCOMPARE(a.program.dialogs.messages(),
                 QStringList{"Die angezeigte Zeile ist nicht mehr im Fundus. Es wurde nichts eingetragen."});
        QCOMPARE(testsupport::readFile(anderer), vorher);
    }

    // The tag input into archive rows and the popup's deletions, through the archive's tag
    // editing: the rows afterwards and the upper memo, which shows the current row's new list.
    void tagsIntoRows_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<bool>("selektion"); // the archive shows only the two "Lied" rows
        QTest::addColumn<QStringList>("zeilen"); // AF1 of Lied eins, Lied zwei, Anderes
        QTest::addColumn<QString>("memo");
        QTest::newRow("into the current row") << "BT_Eingabe_in_Zeile" << "b" << false
                                              << QStringList{"|a|b|c|", "|x|", "|a|"} << "|a|b|c|";
        QTest::newRow("into the shown rows") << "BT_Eingabe_in_Selektion" << "n" << true
                                             << QStringList{"|c|a|n|", "|x|n|", "|a|"} << "|c|a|n|";
        QTest::newRow("delete in the current row") << "MN_SelEintrag_loe_nur1_Zeile" << " a " << false
                                                   << QStringList{"|c|", "|x|", "|a|"} << "|c|";
        QTest::newRow("delete in the shown rows") << "MN_SelEintrag_loe_nur_Selektion" << "x" << true
                                                  << QStringList{"|c|a|", "", "|a|"} << "";
        QTest::newRow("delete in all rows") << "MN_SelEintrag_loe_alle_Zeilen" << "a" << false
                                            << QStringList{"|c|", "|x|", ""} << "|c|";
        QTest::newRow("clear the current row") << "MN_SelFeld_loe_nur1_Zeile" << "" << false
                                               << QStringList{"", "|x|", "|a|"} << "|a|c|";
        QTest::newRow("cancel") << "Mn_Sel_loe_abbrechen" << "a" << false
                                << QStringList{"|c|a|", "|x|", "|a|"} << "|a|c|";
    }
    void tagsIntoRows()
    {
        QFETCH(QString, aktion);
        QFETCH(QString, eingabe);
        QFETCH(bool, selektion);
        QFETCH(QStringList, zeilen);
        QFETCH(QString, memo);
        Archiv a;
        const qint64 eins = a.zeile("Lied eins", a.pfad("1.RGT"), "|c|a|");
        const qint64 zwei = a.zeile("Lied zwei", a.pfad("2.RGT"), "|x|");
        const qint64 anderes = a.zeile("Anderes", a.pfad("3.RGT"), "|a|");
        QVERIFY(a.program.openArchive());
        if (selektion)
            Form_Playlist_Fundus->Suchen_in_Titel_Fundus("Lied%");
        if (aktion == "BT_Eingabe_in_Selektion")
            a.program.dialogs.answerYes(); // "Es werden 2 Einträge bearbeitet!"
        Archiv::zeigen(aktion == "MN_SelEintrag_loe_nur_Selektion" ? zwei : eins);
        teil<QLineEdit>("Ed_AF1_Eintraege")->setText(eingabe);

        if (aktion.startsWith("BT_")) {
            teil<QPushButton>(qPrintable(aktion))->click();
        } else {
            teil<QPushButton>("Bt_loe")->click();
            QVERIFY(F_TagManip->Popup_Sel_Feld_loeschen->isVisible());
            F_TagManip->Popup_Sel_Feld_loeschen->findChild<QAction*>(aktion)->trigger();
            F_TagManip->Popup_Sel_Feld_loeschen->close();
        }

        QCOMPARE(a.probleme(), QString());
        QCOMPARE(a.program.dialogs.pendingAnswers(), 0);
        QCOMPARE((QStringList{a.af1(eins), a.af1(zwei), a.af1(anderes)}), zeilen);
        QCOMPARE(oben()->toPlainText(), memo);
    }

    // An empty input: the archive's tag editing says so, nothing changes.
    void emptyInputIntoRow()
    {
        Archiv a;
        const qint64 id = a.zeile("Lied", a.pfad("1.RGT"), "|c|a|");
        QVERIFY(a.program.openArchive());
        Archiv::zeigen(id);
        teil<QPushButton>("BT_Eingabe_in_Zeile")->click();
        QCOMPARE(a.program.dialogs.messages(),
                 QStringList{"Bitte geben Sie erst ein Kürzel (=Tag) in das \"grüne\" Eingabefeld im Fundus-Fenster ein!"});
        QCOMPARE(a.af1(id), QString("|c|a|"));
        QCOMPARE(oben()->toPlainText(), QString("|a|c|"));
    }

    // A click on a memo or the input opens the all-tags list for that field; a picked tag lands there.
    void allTagsListForTheFields()
    {
        Archiv a;
        const qint64 id = a.zeile("Lied", a.pfad("1.RGT"), "|Pop|");
        QVERIFY(a.program.openArchive());
        Archiv::zeigen(id);
        Form_ALLE_Kuerzel_und_Tags->hide();

        QTest::mouseClick(oben()->viewport(), Qt::LeftButton);
        QCOMPARE(globl::Ziel_Feld, 7);
        QVERIFY(Form_ALLE_Kuerzel_und_Tags->isVisible());
        QCOMPARE(Form_ALLE_Kuerzel_und_Tags->Mm_Alle_TAGS->toPlainText(), QString("|Pop|"));
        QTest::mouseClick(unten()->viewport(), Qt::LeftButton);
        QCOMPARE(globl::Ziel_Feld, 8);
        QTest::mouseClick(teil<QLineEdit>("Ed_AF1_Eintraege"), Qt::LeftButton);
        QCOMPARE(globl::Ziel_Feld, 6);

        QTextCursor c = Form_ALLE_Kuerzel_und_Tags->Mm_Alle_TAGS->textCursor();
        c.setPosition(2);
        Form_ALLE_Kuerzel_und_Tags->Mm_Alle_TAGS->setTextCursor(c);
        Form_ALLE_Kuerzel_und_Tags->Mm_Alle_TAGSClick();
        QCOMPARE(teil<QLineEdit>("Ed_AF1_Eintraege")->text(), QString("|Pop|"));
        QCOMPARE(a.probleme(), QString());
    }

    // The count labels show UTF-8 bytes.
    void countsBytes()
    {
        Archiv a;
        QVERIFY(a.program.start());
        oben()->setPlainText("|Ä|");
        unten()->setPlainText("|ß|a|");
        QCOMPARE(teil<QLabel>("Lb_Anzahl_Buchstaben_Kuerzel")->text(), QString("4"));
        QCOMPARE(teil<QLabel>("Lb_Anzahl_Buchstaben_Tags")->text(), QString("6"));
    }

    // The tag input: the key filter, its colours while it has the focus, a double click empties it.
    void tagInput()
    {
        Archiv a;
        QVERIFY(a.program.start());
        F_TagManip->show();
        auto* eingabe = teil<QLineEdit>("Ed_AF1_Eintraege");
        eingabe->setFocus();
        QTest::keyClicks(eingabe, "Pop;Rock,");
        for (const QString zeichen : {QString(QChar(0x20AC)), QString("ä")}) {
            sendKey(eingabe, QEvent::KeyPress, Qt::Key_unknown, zeichen);
        }
        QTest::keyClick(eingabe, Qt::Key_Return);
        QCOMPARE(eingabe->text(), QString("Pop|Rock|ä"));
        QTest::keyClick(eingabe, Qt::Key_Backspace);
        QCOMPARE(eingabe->text(), QString("Pop|Rock|"));

        sendFocus(eingabe, QEvent::FocusIn);
        QCOMPARE(platform::color(eingabe), platform::clFocusColor);
        sendFocus(eingabe, QEvent::FocusOut);
        QCOMPARE(platform::color(eingabe), platform::clEditColor);

        QTest::mouseDClick(eingabe, Qt::LeftButton);
        QCOMPARE(eingabe->text(), QString());
        QCOMPARE(a.probleme(), QString());
    }

    // The manual button in both languages, the close button and the tooltip switch.
    void windowButtons()
    {
        Archiv a;
        QVERIFY(a.program.start());
        F_TagManip->show();
        teil<QPushButton>("Bt_DaSi_Hinweise")->click();
        globl::Sprache = "en";
        teil<QPushButton>("Bt_DaSi_Hinweise")->click();
        QCOMPARE(a.program.dialogs.messages(),
                 (QStringList{"Das \"Handbuch\" öffnet sich. Beachten Sie bitte hier besonders die letzten drei Kapitel!",
                              "The \"manual\" opens. Please pay particular attention to the last three chapters!"}));
        QCOMPARE(a.program.desktop.opened,
                 (QStringList{a.program.folder() + "Kadenzo_StepbyStep.pdf", a.program.folder() + "Kadenzo_StepbyStep_E.pdf"}));

        const bool an = platform::hintsEnabled();
        teil<QPushButton>("Bt_Hints_abschalten")->click();
        QCOMPARE(platform::hintsEnabled(), !an);

        teil<QPushButton>("Bt_Tags_show_schliessen")->click();
        QVERIFY(!F_TagManip->isVisible());
        QCOMPARE(a.probleme(), QString());
    }
};

QTEST_MAIN(TstTagfensterZeile)
#include "tst_tagfenster_zeile.moc"
