// Saving playlists: the save panel, the three targets, the files and listings
// written, round trips, and saves that cannot be written.
#include "tests/support/files.h"
#include "tests/support/playlist_testhilfe.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

using playlisttest::Programm;
using playlisttest::tsv;
using testsupport::entriesIn;

namespace {

// Five rows in the column order of the header TITLE, FILEPATH, REGIST, OPENVIEWER. They cover an
// ampersand, an umlaut and brackets in titles, paths of several depths, one file straight under
// the drive and a second drive. The reorder tests pick rows by index, so moving or adding a row
// changes their expected files.
const QStringList kRundreise{
    "Song One\tI:/Regs/Pop/Song1.RGT\t3\tSCORE",
    "Zwei & Drei\tI:/Pop/Song2.RGT\t0\tOFF",
    "Ärger (live)\tI:/A/B/C/Rock/Ä.RGT\t9\tLYRICS",
    "Unten\tI:/Unten.RGT\t1\tTEXT",
    "Mitte-Teil\tJ:/X/Y/Z.RGT\t2\tOFF",
};

// Splits on CRLF because the saved files and listings use CRLF line ends. A trailing CRLF leaves
// one empty last element, which is dropped, so "a\r\nb\r\n" gives ["a", "b"]. Blank lines inside
// the text stay, which the listing checks count on.
QStringList zeilenVon(const QByteArray& bytes)
{
    QStringList z = QString::fromUtf8(bytes).split("\r\n");
    if (!z.isEmpty() && z.last().isEmpty())
        z.removeLast();
    return z;
}

// Matches the yyyyMMdd_HHmm stamp that panelProposesATimeStampedName formats with QDateTime: eight
// digits, an underscore, four digits. It is unanchored, so callers add ^ and $ themselves.
QString stempelMuster()
{
    return QStringLiteral("\\d{8}_\\d{4}");
}

} // namespace

// Each slot builds its own Programm and starts it, so no state carries over between tests. The
// tests drive the FKey2 form through its buttons and check three things: the files on disk, the
// dialogs recorded by p.program.dialogs and the folders recorded by p.program.desktop. Dialog
// answers are queued before the click that asks for them.
class TstPlaylistSpeichern : public QObject {
    Q_OBJECT

    // Opens the save panel and names the playlist.
    static void panel(const QString& name = {})
    {
        // With an empty name, the name the panel proposes stays in the field; the proposed-name
        // tests rely on that.
        FKey2->Bt_Datei2_speichern->click();
        if (!name.isEmpty())
            FKey2->Ed_Neuer_Name_n->setText(name);
    }

    // Saves under the name into the standard folder and declines to open the folder.
    static void speichernUnter(Programm& p, const QString& name)
    {
        panel(name);
        // The answer is queued before the click because the question about opening the folder is
        // asked during the click itself.
        p.program.dialogs.answerNo();
        FKey2->Bt_Standardspeicherort->click();
    }

    // Rows straight into PL1 (a playlist without a file of its own), then the grid.
    static void zeilenEinfuegen(Programm& p, int anzahl)
    {
        // The recursive CTE counts from 1 to :anzahl. BSORT is zero-padded to five digits so that
        // text order matches numeric order, with 00009 before 00010. Each row i gets the title
        // "Titel i" and the file "i.RGT".
        testsupport::exec(p.program.databasePath(),
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :anzahl) "
                          "INSERT INTO PL1 (BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX3) "
                          "SELECT printf('%05d', i), 'Titel ' || i, 'I:/', '', 'P/', i || '.RGT', '0', 'OFF', '' FROM n",
                          {{"anzahl", anzahl}});
        // The rows were written to the database directly, so the grid is sorted again before the
        // tests read it.
        FKey2->PL1_sortieren_b(1);
    }

private slots:
    void roundTripGivesTheSameBytes()
    {
        Programm p;
        QVERIFY(p.starten());
        // The file is loaded and saved with no change, so the saved bytes must equal the input
        // exactly.
        const QByteArray original = tsv(kRundreise);
        p.laden(p.schreiben(p.program.path("Listen/Rund.tsv"), original));
        QCOMPARE(p.anzahl(), 5);

        speichernUnter(p, "Kopie");
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(testsupport::readFile(p.standard("Kopie.tsv")), original);

        // Title order fixed by renumbering, then one row moved up: the file follows.
        QTest::mouseClick(FKey2->Lb_UP_PL_Titel, Qt::LeftButton);
        FKey2->Bt_sort_PLI_vergibt_Nr_der_reihe_nach->click();
        QVERIFY(FKey2->ZQuery2->locate("BTITEL", "Unten"));
        FKey2->Bt_Sortierung_nach_oben->click();
        speichernUnter(p, "Kopie2");
        QCOMPARE(testsupport::readFile(p.standard("Kopie2.tsv")),
                 tsv({kRundreise[4], kRundreise[3], kRundreise[0], kRundreise[1], kRundreise[2]}));

        // Read back, the saved file gives the same rows again.
        FKey2->Bt_PL_Liste_leeren->click();
        p.laden(p.standard("Kopie2.tsv"));
        speichernUnter(p, "Kopie3");
        QCOMPARE(testsupport::readFile(p.standard("Kopie3.tsv")), testsupport::readFile(p.standard("Kopie2.tsv")));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    // Paths come back as they stood: blanks at the start or end of a folder's, bank folder's or file's
    // name, backslashes and "..", umlauts.
    void pathsComeBackAsTheyStood()
    {
        Programm p;
        QVERIFY(p.starten());
        // Each row pins one case that a trim, a separator change or a re-encoding between load and
        // save would alter. Any such change makes the byte comparison fail.
        const QByteArray original = tsv({"Vorn\tI:/ Vorn/Bank/Lied.RGT\t0\tOFF",
                                         "Bank\tI:/Regs/ Bank/Lied.RGT\t1\tOFF",
                                         "Datei\tI:/Regs/Bank/ Lied.RGT\t2\tOFF",
                                         "Unten\tI:/ Lied.RGT\t3\tOFF",
                                         "Enden\tI:/ Vorn / Mitte /  Bank  / Lied .RGT\t4\tOFF",
                                         "Fremd\tI:/Regs\\Pop/../..\\..\\ a\\b.RGT\t5\tOFF",
                                         QString::fromUtf8("Umlaut\tÜ:/ Röck/ Bänk ß/ Lied ä.RGT\t6\tOFF")});
        p.laden(p.schreiben(p.program.path("Listen/Leer.tsv"), original));
        QCOMPARE(p.anzahl(), 7);
        speichernUnter(p, "Leer_Kopie");
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(testsupport::readFile(p.standard("Leer_Kopie.tsv")), original);
    }

    // A path whose bytes are not UTF-8 (an older file, a Latin-1 name) is written back byte for byte.
    void bytesThatAreNoUtf8SurviveTheRoundTrip()
    {
        Programm p;
        QVERIFY(p.starten());
        // The file is built as a QByteArray, not a QString, so the high bytes are written raw and
        // are not valid UTF-8. The header and CRLF line ends are spelled out here because tsv() is
        // not used.
        const QByteArray original = QByteArray("TITLE\tFILEPATH\tREGIST\tOPENVIEWER\r\n")
            + "Koenig\tI:/Regs/K\xF6nig/Lied \xE9t\xE9.RGT\t0\tOFF\r\nZwei\tI:/Z.RGT\t1\tOFF\r\n";
        p.laden(p.schreiben(p.program.path("Listen/Latin.tsv"), original));
        QCOMPARE(p.anzahl(), 2);
        speichernUnter(p, "Latin_Kopie");
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(testsupport::readFile(p.standard("Latin_Kopie.tsv")), original);
    }

    void gridOrderIsFileOrder()
    {
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.standard("Rund.tsv"), tsv(kRundreise)));
        FKey2->BtSort_a_nach_Titel->click();
        speichernUnter(p, "Titel");
        QCOMPARE(testsupport::readFile(p.standard("Titel.tsv")),
                 tsv({kRundreise[4], kRundreise[0], kRundreise[3], kRundreise[1], kRundreise[2]}));
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
    }

    void panelProposesATimeStampedName()
    {
        Programm p;
        QVERIFY(p.starten());
        // The playlist comes from Listen/, not the standard folder, so both targets are offered.
        p.laden(p.schreiben(p.program.path("Listen/Rock.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF"})));
        FKey2->Aenderung_markieren();
        // The time is read before and after opening the panel. If the minute rolls over in
        // between, either stamp is accepted.
        const QString vorher = QDateTime::currentDateTime().toString("yyyyMMdd_HHmm");
        panel();
        const QString nachher = QDateTime::currentDateTime().toString("yyyyMMdd_HHmm");
        const QString name = FKey2->Ed_Neuer_Name_n->text();
        QVERIFY2(name == "Rock_" + vorher || name == "Rock_" + nachher, qPrintable(name));
        QVERIFY(FKey2->Pn_Playlist_speichern_n->isVisible());
        QCOMPARE(Programm::anzeige(), platform::clRed); // nothing is saved yet
        QCOMPARE(FKey2->Ed_Neuer_Name_n->palette().color(QPalette::Text), platform::toQColor(480775));
        // The standard target shows the standard folder. The second target shows the folder the
        // playlist was loaded from. Both use the proposed name plus .tsv.
        QCOMPARE(QDir::fromNativeSeparators(FKey2->Lb_Pfadanzeige_Standardspeicherort->text()),
                 p.standard(name + ".tsv"));
        QCOMPARE(QDir::fromNativeSeparators(FKey2->Lb_Pfadanzeige_Wahlspeicherort->text()),
                 p.program.path("Listen/" + name + ".tsv"));
        QVERIFY(FKey2->BT_Wahlspeicherort->isEnabled());
        QVERIFY(FKey2->Lb_Pfadanzeige_Wahlspeicherort->isVisible());
        // Opening the panel proposes a new name but leaves the current file name as it was.
        QCOMPARE(Key2::Playlist_Dateiname, QString("Rock.tsv"));

        // Cancelling writes nothing.
        FKey2->Bt_Speicherung_abbrechen->click();
        QVERIFY(!FKey2->Pn_Playlist_speichern_n->isVisible());
        QVERIFY(!QFileInfo::exists(p.standard(name + ".tsv")));
        QCOMPARE(Programm::anzeige(), platform::clRed);
        QVERIFY(p.probleme().isEmpty());
    }

    void panelForAPlaylistOfTheStandardFolderAndAnEmptyStart()
    {
        Programm p;
        QVERIFY(p.starten());
        p.leer_starten();
        zeilenEinfuegen(p, 1);
        // After an empty start with inserted rows, the proposed name is a fixed prefix plus the
        // stamp.
        panel();
        QVERIFY(QRegularExpression("^Meine_neue_Playlist_" + stempelMuster() + "$")
                    .match(FKey2->Ed_Neuer_Name_n->text())
                    .hasMatch());
        // No folder of its own: the current-folder target is offered.
        QVERIFY(FKey2->BT_Wahlspeicherort->isEnabled());
        FKey2->Bt_Speicherung_abbrechen->click();

        FKey2->Bt_PL_Liste_leeren->click();
        p.laden(p.schreiben(p.standard("Std.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF"})));
        panel();
        // This playlist lies in the standard folder itself, so a second target would be the same
        // folder; it is disabled and its path label hidden.
        QVERIFY(!FKey2->BT_Wahlspeicherort->isEnabled());
        QVERIFY(!FKey2->Lb_Pfadanzeige_Wahlspeicherort->isVisible());
        QVERIFY(p.probleme().isEmpty());
    }

    void emptyTableAndRowLimit()
    {
        Programm p;
        QVERIFY(p.starten());
        p.leer_starten();
        FKey2->Aenderung_markieren();
        // With no rows, the panel does not open and only the message is shown.
        panel();
        QCOMPARE(p.program.dialogs.messages(), QStringList{"Ihre Liste enthält keine Einträge!"});
        QVERIFY(!FKey2->Pn_Playlist_speichern_n->isVisible());
        QCOMPARE(Programm::anzeige(), platform::clRed);

        const QString grenze = "Die Anzahl der Einträge pro Playliste ist von Yamaha auf 2499 begrenzt! Sie können "
                               "diese Playliste nun zwar speichern, sie ist aber zu groß für eine Verwendung auf Ihrem "
                               "Keyboard.";
        // With 2500 rows, one over the limit of 2499, the warning comes up but the panel still
        // opens and saving still works.
        zeilenEinfuegen(p, 2500);
        p.program.dialogs.clear();
        panel("Gross");
        QCOMPARE(p.program.dialogs.messages(), QStringList{grenze});
        QVERIFY(FKey2->Pn_Playlist_speichern_n->isVisible());
        FKey2->Bt_Standardspeicherort->click();
        // 2501 lines are the header line plus the 2500 rows, so nothing is cut at the limit.
        QCOMPARE(zeilenVon(testsupport::readFile(p.standard("Gross.tsv"))).size(), 2501);

        // Deleting one row leaves exactly 2499, which is within the limit, so no warning is given.
        FKey2->Bt_Zeile_loeschen->click();
        p.program.dialogs.clear();
        panel();
        QVERIFY(p.program.dialogs.messages().isEmpty());
        QVERIFY(FKey2->Pn_Playlist_speichern_n->isVisible());
        QVERIFY(p.probleme().isEmpty());
    }

    void standardTargetWritesPlaylistAndListings()
    {
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.program.path("Listen/Rock.tsv"),
                            tsv({"Song One\tI:/Regs/Pop/Song1.RGT\t3\tSCORE", "Zwei\tI:/Pop/Song2.RGT\t0\tOFF"})));
        panel("Rock");
        // Answering yes means the standard folder is opened after saving, as checked below.
        p.program.dialogs.answerYes();
        FKey2->Bt_Standardspeicherort->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(p.program.dialogs.messages(),
                 QStringList{"Ihre neue Playliste wird - zusammen mit den passenden Text-Files -  in Ihren "
                             "Standard-Playlist-Ordner geschrieben:\r\n\r\n-> "
                             + Key2::Standard_Playlistordner});
        const QString datei = Key2::Standard_Playlistordner + "Rock.tsv";
        QCOMPARE(p.program.dialogs.questions(),
                 QStringList{"Sie finden die soeben gemachte\r\nSicherungsdatei hier:\r\n\r\n" + datei
                             + "\r\n\r\nMöchten Sie das Verzeichnis einsehen?"});
        QCOMPARE(p.program.desktop.opened, QStringList{Key2::Standard_Playlistordner});
        QVERIFY(!FKey2->Pn_Playlist_speichern_n->isVisible());
        // The listings are named after the playlist with its dot replaced by an underscore, plus
        // _kurz.txt or _lang.txt.
        QCOMPARE(entriesIn(p.standard()), (QStringList{"Rock.tsv", "Rock_tsv_kurz.txt", "Rock_tsv_lang.txt"}));
        // After saving, the name field shows the full file name with its extension.
        QCOMPARE(FKey2->Ed_Neuer_Name_n->text(), QString("Rock.tsv"));

        const QByteArray lang = testsupport::readFile(p.standard("Rock_tsv_lang.txt"));
        const QByteArray kurz = testsupport::readFile(p.standard("Rock_tsv_kurz.txt"));
        // The long listing ends with CRLF and does not start with a UTF-8 byte order mark.
        QVERIFY(lang.endsWith("\r\n") && !lang.startsWith("\xEF\xBB\xBF"));
        const QStringList l = zeilenVon(lang);
        // The 10 lines are: two blank lines, the header with its stamp, a blank line, the name
        // line, a blank line, then two lines per song. For each song there is a numbered title,
        // then an arrow line with path, regist and viewer mode.
        QCOMPARE(l.size(), 10);
        QVERIFY(QRegularExpression("^   Meine Liedtitel  : \\. \\. \\. \\. \\. \\. \\. \\. \\. \\. \\. \\. \\. \\. "
                                   "\\. \\. \\. \\. \\. \\.  erstellt: "
                                   + stempelMuster() + "$")
                    .match(l.at(2))
                    .hasMatch());
        QCOMPARE(l.mid(3), (QStringList{"", "   Name der PlayList:  \"Rock.tsv\"", "", "   1    Song One",
                                        "         <- I:/Regs/Pop/Song1.RGT    3    SCORE", "   2    Zwei",
                                        "         <- I:/Pop/Song2.RGT    0    OFF"}));
        QCOMPARE(l.mid(0, 2), (QStringList{"", ""}));
        // The short listing shares the first six lines, then adds one more blank line and lists
        // only the numbered titles, with no paths.
        QCOMPARE(zeilenVon(kurz), l.mid(0, 6) + QStringList({"", "   1    Song One", "   2    Zwei"}));
        // Saving changes neither the current playlist's name nor its folder.
        QCOMPARE(Key2::Playlist_Dateiname, QString("Rock.tsv"));
        QCOMPARE(QDir::fromNativeSeparators(Key2::Playlist_Ordner), p.program.path("Listen/"));
    }

    void currentFolderTarget()
    {
        Programm p;
        QVERIFY(p.starten());
        const QString eigen = p.program.path("Listen/");
        p.laden(p.schreiben(eigen + "Rock.tsv", tsv({"A\tI:/P/A.RGT\t0\tOFF"})));
        FKey2->Aenderung_markieren();
        panel("Neu");
        p.program.dialogs.answerNo();
        FKey2->BT_Wahlspeicherort->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        // The current-folder target also writes to the standard folder, and the message lists both
        // folders.
        QCOMPARE(Programm::anzeige(), platform::clGreen); // both files written
        QCOMPARE(p.program.dialogs.messages(),
                 QStringList{"Ihre neue Playliste wird - zusammen mit den passenden Text-Files -  zusätzlich auch in "
                             "Ihren Standard-Playlist-Ordner geschrieben:\r\n\r\n-> "
                             + Key2::Standard_Playlistordner + "\r\n\r\n-> " + Key2::Playlist_Ordner});
        QCOMPARE(p.program.dialogs.questions().size(), 1);
        QVERIFY(p.program.dialogs.questions().first().contains(Key2::Playlist_Ordner + "Neu.tsv"));
        QVERIFY(p.program.desktop.opened.isEmpty());
        // The folder the playlist came from gets only the .tsv file; the listings go only to the
        // standard folder.
        QCOMPARE(entriesIn(eigen), (QStringList{"Neu.tsv", "Rock.tsv"}));
        QCOMPARE(entriesIn(p.standard()), (QStringList{"Neu.tsv", "Neu_tsv_kurz.txt", "Neu_tsv_lang.txt"}));
        // Both copies are written from the same rows, so their bytes must match.
        QCOMPARE(testsupport::readFile(eigen + "Neu.tsv"), testsupport::readFile(p.standard("Neu.tsv")));
    }

    void currentFolderTargetWithoutAFolder()
    {
        Programm p;
        QVERIFY(p.starten());
        p.leer_starten();
        zeilenEinfuegen(p, 2);
        panel("Ohne");
        // With no folder of its own, this target writes only to the standard folder and asks
        // nothing.
        FKey2->BT_Wahlspeicherort->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QVERIFY(p.program.dialogs.questions().isEmpty());
        QCOMPARE(entriesIn(p.standard()), (QStringList{"Ohne.tsv", "Ohne_tsv_kurz.txt", "Ohne_tsv_lang.txt"}));
        // Nothing may land in the process's working directory as a fallback target.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("Ohne.tsv")));
    }

    void chosenFolderTarget()
    {
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.program.path("Listen/Rock.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF"})));
        const QString wahl = p.program.path("Wahl/Rock");
        QDir().mkpath(wahl);
        FKey2->Aenderung_markieren();
        panel("Neu");
        // The folder choice is scripted before the click that opens the choice dialog.
        p.program.dialogs.answerFolder(wahl);
        FKey2->BT_Speicher_Ort_nach_Wahl->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        QCOMPARE(Programm::anzeige(), platform::clGreen);
        QCOMPARE(p.program.dialogs.messages().size(), 2);
        QCOMPARE(QDir::fromNativeSeparators(p.program.dialogs.messages().at(1)),
                 "Gespeichert wird Ihre Playliste nun hier:\r\n\r\n" + wahl + "/Neu.tsv");
        QVERIFY(p.program.dialogs.questions().isEmpty());
        QCOMPARE(entriesIn(wahl), (QStringList{"Neu.tsv", "Neu_tsv_kurz.txt", "Neu_tsv_lang.txt"}));
        QCOMPARE(entriesIn(p.standard()), (QStringList{"Neu.tsv", "Neu_tsv_kurz.txt", "Neu_tsv_lang.txt"}));
        // The next dialog starts in the parent of the chosen folder.
        QCOMPARE(QDir::fromNativeSeparators(Key2::Wahlspeicherort), p.program.path("Wahl/"));

        // A cancelled choice writes nothing, keeps the panel and its name and the indicator red, and moves
        // the start up once more.
        FKey2->Aenderung_markieren();
        panel("Zwei");
        p.program.dialogs.clear();
        p.program.dialogs.answerFolder(QString());
        FKey2->BT_Speicher_Ort_nach_Wahl->click();
        // After the clear, the second recorded dialog is the folder choice. It started in the
        // parent stored by the save above.
        QCOMPARE(QDir::fromNativeSeparators(p.program.dialogs.shown().at(1).caption), p.program.path("Wahl/"));
        QCOMPARE(p.program.dialogs.messages().last(), QString("Dateiwahl abgebrochen!"));
        QVERIFY(FKey2->Pn_Playlist_speichern_n->isVisible());
        QCOMPARE(FKey2->Ed_Neuer_Name_n->text(), QString("Zwei"));
        QCOMPARE(Programm::anzeige(), platform::clRed);
        // The cancel moved the start up one more level, from Wahl/ to the program folder.
        QCOMPARE(QDir::fromNativeSeparators(Key2::Wahlspeicherort), p.program.folder());
        QVERIFY(!QFileInfo::exists(p.standard("Zwei.tsv")));
        QVERIFY(p.probleme().isEmpty());
    }

    // A save that cannot be written says so, leaves no half file and does not claim the playlist saved.
    void failedSaveKeepsTheIndicatorRed()
    {
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.program.path("Listen/Rock.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF"})));
        FKey2->Aenderung_markieren();
        // With the standard folder gone, the standard target cannot be written.
        QVERIFY(QDir(p.standard()).removeRecursively());
        panel("Weg");
        QCOMPARE(Programm::anzeige(), platform::clRed); // opening the panel saves nothing
        FKey2->Bt_Standardspeicherort->click();
        QCOMPARE(p.program.dialogs.errors().size(), 1);
        QVERIFY2(p.program.dialogs.errors().first().contains("Weg.tsv"), qPrintable(p.program.dialogs.errors().first()));
        QCOMPARE(Programm::anzeige(), platform::clRed);
        // A failed save does not create the missing folder.
        QVERIFY(!QFileInfo::exists(p.standard()));
    }

    void failedListingLeavesNoHalfFile()
    {
        Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.program.path("Listen/Rock.tsv"), tsv({"A\tI:/P/A.RGT\t0\tOFF"})));
        FKey2->Aenderung_markieren();
        // A directory with the long listing's name makes that write fail after the playlist itself
        // has been written.
        QDir().mkpath(p.standard("Weg_tsv_lang.txt")); // a folder where the listing should go
        panel("Weg");
        FKey2->Bt_Standardspeicherort->click();
        QCOMPARE(p.program.dialogs.errors().size(), 1);
        QVERIFY(p.program.dialogs.errors().first().contains("Weg_tsv_lang.txt"));
        QCOMPARE(Programm::anzeige(), platform::clRed);
        // The playlist is whole, the short listing after it was not written, no temporary file is left.
        QCOMPARE(testsupport::readFile(p.standard("Weg.tsv")), tsv({"A\tI:/P/A.RGT\t0\tOFF"}));
        // The file order is playlist, long listing, short listing. The failure stops the save
        // before the short listing, and only the blocking directory stands beside Weg.tsv.
        QCOMPARE(entriesIn(p.standard()), (QStringList{"Weg.tsv", "Weg_tsv_lang.txt"}));
        // The failure ends the save before the question about opening the folder is asked.
        QVERIFY(p.program.dialogs.questions().isEmpty());
    }

    void folderButtons()
    {
        Programm p;
        QVERIFY(p.starten());
        p.leer_starten();
        // After an empty start, the tsv-folder button and the playlist-folder button both open the
        // standard folder, as the expected list shows.
        FKey2->Bt_zum_tsv_Ordner->click();
        FKey2->Bt_zum_Programm_Ordner->click();
        FKey2->Bt_Playlist_Ordner_einsehen->click();
        QCOMPARE(p.program.desktop.opened,
                 (QStringList{Key2::Standard_Playlistordner, Key2::Programmordner, Key2::Standard_Playlistordner}));
        QCOMPARE(QDir::fromNativeSeparators(Key2::Programmordner), p.program.folder());
    }
};

// Creates the application object that the form's widgets need and runs each private slot as a test
// case.
QTEST_MAIN(TstPlaylistSpeichern)
#include "tst_playlist_speichern.moc"
