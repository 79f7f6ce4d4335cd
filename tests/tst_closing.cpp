// The closing routine once the archive database is open: the save question,
// the farewell panel and what it leaves in the database file; an edit not saved
// is asked for whatever the user did after it.
#include "archive/u_TagManip.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "tests/support/playlist_testhilfe.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QTimer>
#include <QtTest>

using testsupport::ProgramFixture;

namespace {
// The exact question closing must ask. Each asking case compares questions() with a list holding
// only this text, so any change to the program's wording fails those rows.
const QString kFrage = QStringLiteral(
    "Möchten Sie Ihre eventuell gemachten Änderungen an Ihrer Playlist vor dem Beenden des Programms nochmal sichern?");
// The one message expected after a Yes, compared whole with its CRLF breaks. Its appearance tells
// the user the program stays open.
const QString kBleibt = QStringLiteral(
    "\"Kadenzo\" wird also noch nicht beendet!\r\n\r\nWählen Sie den Button:\r\n\"Diese Playliste auf Ihrem PC sichern\"");
} // namespace

class TstClosing : public QObject {
    Q_OBJECT
private slots:
    // Rows 37 and 38 together show the rule: the question comes only when the playlist is marked
    // red and PL1 holds rows. An empty antwort means no answer is queued and no question may
    // appear.
    void closing_data()
    {
        QTest::addColumn<bool>("rot");
        QTest::addColumn<int>("playlistZeilen");
        QTest::addColumn<QString>("antwort"); // "" no question expected
        QTest::newRow("red with rows, Yes: stays open") << true << 2 << "yes";
        QTest::newRow("red with rows, No: closes") << true << 2 << "no";
        QTest::newRow("green with rows: no question") << false << 2 << "";
        QTest::newRow("red, empty playlist: no question") << true << 0 << "";
    }
    void closing()
    {
        QFETCH(bool, rot);
        QFETCH(int, playlistZeilen);
        QFETCH(QString, antwort);

        ProgramFixture program;
        const QString db = program.databasePath();
        testsupport::insertRow(db, "PL_Tab", {{"ATitel", "Lied"}, {"APfad", "I:/a/Lied.RGT"}, {"AF2", "k"}});
        QVERIFY(program.openArchive());
        // BSORT gets "00001", "00002" from i + 1, so the yes row later counts exactly two rows.
        for (int i = 0; i < playlistZeilen; ++i)
            Form_Playlist_Fundus->ZConnection1->exec("INSERT INTO PL1 (BSORT, BTITEL) VALUES (:s, :t)",
                                                      {{"s", QString("0000%1").arg(i + 1)}, {"t", "Titel"}});
        // The rows went in through the connection directly, so FKey2's query must read again to
        // see them before closing judges the playlist empty or not.
        FKey2->ZQuery2->refresh();
        rot ? FKey2->Aenderung_markieren() : FKey2->Gesichert_markieren();
        Form2->show();
        F_TagManip->show();

        // Answers are queued before the click because the question is asked inside the click
        // handler itself.
        if (antwort == "yes")
            program.dialogs.answerYes();
        else if (antwort == "no")
            program.dialogs.answerNo();
        FKey2->Bt_Ende1->click();
        // Any dialog raised without a queued answer lands in unexpected(), so this also fails when
        // a green or empty case asks after all.
        QVERIFY(program.dialogs.unexpected().isEmpty());
        QCOMPARE(program.dialogs.questions(), antwort.isEmpty() ? QStringList() : QStringList{kFrage});
        // In every row, including the Yes row, closing hides Form2 and F_TagManip but does not end
        // the program.
        QVERIFY(!Form2->isVisible());
        QVERIFY(!F_TagManip->isVisible());
        QVERIFY(!platform::applicationTerminated());

        // After Yes the program stays open: the connection is still open, no farewell panel is
        // shown, the warning stays red and both PL1 rows remain.
        if (antwort == "yes") {
            QCOMPARE(program.dialogs.messages(), QStringList{kBleibt});
            QVERIFY(Form_Playlist_Fundus->ZConnection1->isOpen());
            QVERIFY(!FKey2->Pn_Abschied->isVisible());
            QCOMPARE(platform::color(FKey2->Pn_Warnung), platform::clRed);
            QCOMPARE(testsupport::column(db, "SELECT COUNT(*) FROM PL1"), QStringList{"2"});
            return;
        }
        // The farewell state: database closed, playlist emptied, markers cleared, archive hidden.
        QVERIFY(!Form_Playlist_Fundus->ZConnection1->isOpen());
        QVERIFY(!Form_Playlist_Fundus->isVisible());
        QVERIFY(!Form_Playlist_Fundus->Timer_Fundus_Change->isActive());
        QVERIFY(FKey2->Pn_Abschied->isVisible());
        QVERIFY(!FKey2->Pn_untererTeil->isVisible());
        QVERIFY(!FKey2->DBGrid1->isVisible());
        // The farewell state also shrinks FKey2 to this fixed size.
        QCOMPARE(FKey2->size(), QSize(900, 521));
        QCOMPARE(testsupport::column(db, "SELECT COUNT(*) FROM PL1"), QStringList{"0"});
        QCOMPARE(testsupport::column(db, "SELECT AF2 FROM PL_Tab"), QStringList{""});

        // A further close request ends the program; so does the farewell button.
        FKey2->close();
        QVERIFY(platform::applicationTerminated());
    }

    // A playlist loaded and one row edited: whatever comes between the edit and "Programm schließen"
    // (the save panel opened and cancelled, a second playlist appended, "Keine Playliste laden"),
    // closing asks, and Yes keeps every row with the edit. Only a save that wrote the file lets
    // closing go on without the question.
    void unsavedEditIsAskedForOnClosing_data()
    {
        // danach names the step done between the edit and closing. Its empty value closes right
        // after the edit.
        QTest::addColumn<QString>("danach");
        QTest::addColumn<bool>("gefragt");
        QTest::newRow("closing right after the edit") << "" << true;
        QTest::newRow("save panel opened and cancelled") << "abbrechen" << true;
        QTest::newRow("second playlist appended") << "anhaengen" << true;
        QTest::newRow("no playlist loaded, rows present") << "keine" << true;
        QTest::newRow("saved: no question") << "speichern" << false;
    }
    void unsavedEditIsAskedForOnClosing()
    {
        QFETCH(QString, danach);
        QFETCH(bool, gefragt);
        playlisttest::Programm p;
        QVERIFY(p.starten());
        p.laden(p.schreiben(p.program.path("Listen/A.tsv"),
                            playlisttest::tsv({"Eins\tI:/R/P/1.RGT\t0\tOFF", "Zwei\tI:/R/P/2.RGT\t0\tOFF",
                                               "Drei\tI:/R/P/3.RGT\t0\tOFF"})));
        QCOMPARE(playlisttest::Programm::anzeige(), platform::clGreen);
        playlisttest::Programm::zeileWaehlen(1);
        FKey2->Ed_Titel_n->setText(QStringLiteral("Geändert"));
        FKey2->Bt_DS_aendern_Zeile->click();
        // The change button turns the display red; every branch except speichern leaves it so.
        QCOMPARE(playlisttest::Programm::anzeige(), platform::clRed);

        if (danach == "abbrechen") {
            FKey2->Bt_Datei2_speichern->click();
            QVERIFY(FKey2->Pn_Playlist_speichern_n->isVisible());
            FKey2->Bt_Speicherung_abbrechen->click();
        } else if (danach == "anhaengen") {
            p.laden(p.schreiben(p.program.path("Listen/B.tsv"), playlisttest::tsv({"Vier\tI:/R/P/4.RGT\t0\tOFF"})));
        } else if (danach == "keine") {
            FKey2->Bt_PL_einlesen->click();
            FKey2->Bt_PlayList_keine_laden->click();
        } else if (danach == "speichern") {
            FKey2->Bt_Datei2_speichern->click();
            FKey2->Ed_Neuer_Name_n->setText(QStringLiteral("A_neu"));
            // Saving asks a follow-up question; No to it keeps the folder from being opened.
            p.program.dialogs.answerNo(); // the folder is not opened
            FKey2->Bt_Standardspeicherort->click();
            QVERIFY(QFileInfo::exists(p.standard("A_neu.tsv")));
        }
        // probleme() gathers anything unexpected the program reported; its text is printed on
        // failure.
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        const QList<QStringList> zeilen = p.pl1("BSORT, BTITEL");
        QVERIFY(zeilen.contains(QStringList{"00002", QStringLiteral("Geändert")}));
        // Appending B.tsv adds its one row to the three of A.tsv: 3 + 1 = 4. The other branches
        // keep 3.
        QCOMPARE(zeilen.size(), danach == "anhaengen" ? 4 : 3);
        // Dialogs from the steps above are cleared, so the checks below see only what closing
        // raised.
        p.program.dialogs.clear();

        if (gefragt)
            p.program.dialogs.answerYes();
        FKey2->Bt_Ende1->click();
        QVERIFY2(p.probleme().isEmpty(), qPrintable(p.probleme()));
        if (!gefragt) {
            QVERIFY(p.program.dialogs.questions().isEmpty());
            QVERIFY(FKey2->Pn_Abschied->isVisible());
            return;
        }
        QCOMPARE(p.program.dialogs.questions(), QStringList{kFrage});
        QCOMPARE(p.program.dialogs.messages(), QStringList{kBleibt});
        QVERIFY(!FKey2->Pn_Abschied->isVisible());
        // Yes leaves PL1 exactly as it was before closing, the edited row included.
        QCOMPARE(p.pl1("BSORT, BTITEL"), zeilen);
    }

    // Closing the archive window goes through the farewell routine too: the connection closes and
    // the farewell panel shows, with no question here since nothing is marked changed.
    void archiveCloseBoxRunsTheSameRoutine()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive());
        Form_Playlist_Fundus->close();
        QVERIFY(!Form_Playlist_Fundus->ZConnection1->isOpen());
        QVERIFY(FKey2->Pn_Abschied->isVisible());
        FKey2->Bt_Prg_Ende->click();
        QVERIFY(platform::applicationTerminated());
    }
};

QTEST_MAIN(TstClosing)
#include "tst_closing.moc"
