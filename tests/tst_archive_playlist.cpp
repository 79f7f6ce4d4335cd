// Archive rows handed to the playlist in the running program (the current row by
// button and double click, all shown rows behind the guard, with progress, duplicate
// removal and the change indicator), and the export of the shown rows as text.
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "formats/playlist_zeilen.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <sqlite3.h>

using testsupport::answerInTurn;
using testsupport::archiveControl;
using testsupport::archiveRow;
using testsupport::ProgramFixture;

namespace {

qint64 zeile(const QString& db, const QString& titel, const QString& pfad, const QString& reg, const QString& open,
             const QString& af1)
{
    return archiveRow(db, titel, {{"APfad", pfad}, {"AReg", reg}, {"AOpen", open}, {"AF1", af1}});
}

// Four rows; by title: Ballade, Song, Titel "x" 100%, Zugabe.
void testarchiv(const QString& db)
{
    zeile(db, "Song", "I:/Regs/Pop/Song.RGT", "3", "SCORE", "|a|b|");
    zeile(db, "Ballade", "I:/Regs/Ruhig/Ballade.RGT", "0", "OFF", "");
    zeile(db, "Zugabe", "I:/Zugabe.RGT", "9", "LYRICS", "|c|");
    zeile(db, "Titel \"x\" 100%", "I:/Regs/Pop/Quote.RGT", "1", "TEXT", "|\"q\"|");
}

// The archive row of this title into the playlist by the routine behind its button; false when the row is not shown.
bool anPlaylist(const QString& titel)
{
    if (!Form_Playlist_Fundus->ZQuery1->locate("ATitel", titel))
        return false;
    Form_Playlist_Fundus->EINE_Zeile_in_das_Hauptfeld();
    return true;
}

// Each playlist row without its key: title, drive, folder path, bank folder, file name, registration, viewer.
const QMap<QString, QString> Playlistzeilen{
    {"Song", "Song|I:/|Regs/|Pop/|Song.RGT|3|SCORE"},
    {"Ballade", "Ballade|I:/|Regs/|Ruhig/|Ballade.RGT|0|OFF"},
    {"Zugabe", "Zugabe|I:/|||Zugabe.RGT|9|LYRICS"},
    {"Titel \"x\" 100%", "Titel \"x\" 100%|I:/|Regs/|Pop/|Quote.RGT|1|TEXT"},
};

// The rows of PL1 in id order, with their sort numbers.
QStringList playliste(const QString& db)
{
    QStringList r;
    for (const QStringList& z : testsupport::playlistRows(db))
        r << z.join('|');
    return r;
}

// The expected rows for titles handed over in this order, numbered on from the sort counter.
QStringList erwartet(const QStringList& titel, int ab)
{
    QStringList r;
    for (const QString& t : titel)
        r << playlist::String_5_Zeichen(QString::number(++ab)) + "|" + Playlistzeilen.value(t);
    return r;
}

bool indikatorRot()
{
    return platform::color(FKey2->Pn_Warnung) == platform::clRed;
}

// The playlist grid stands on its last row, in the title column.
void playlistAufLetzterZeile()
{
    QCOMPARE(FKey2->ZQuery2->recNo(), FKey2->ZQuery2->recordCount() - 1);
    QCOMPARE(FKey2->DBGrid1->currentIndex().row(), FKey2->ZQuery2->recordCount() - 1);
    QCOMPARE(FKey2->DBGrid1->currentIndex().column(), 2);
}

} // namespace

class TstArchivePlaylist : public QObject {
    Q_OBJECT
private slots:
    // The current row by button or double click: one playlist row of its four values, the grid
    // on it, the indicator red.
    void oneRow_data()
    {
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("weg");
        QTest::newRow("button") << "Song" << "button";
        QTest::newRow("double click") << "Ballade" << "double click";
        QTest::newRow("file right below the drive") << "Zugabe" << "button";
        QTest::newRow("double quotes and percent") << "Titel \"x\" 100%" << "double click";
    }
    void oneRow()
    {
        QFETCH(QString, titel);
        QFETCH(QString, weg);
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive(testarchiv));
        // Two rows in the playlist already.
        QVERIFY(anPlaylist("Song"));
        QVERIFY(anPlaylist("Ballade"));
        const QStringList vorher = playliste(db);
        const int zaehler = Key2::Sortierzaehler;
        FKey2->Gesichert_markieren();
        // Something else than the title column is current in the playlist grid.
        FKey2->DBGrid1->setCurrentIndex(FKey2->DBGrid1->model()->index(0, 4));
        FKey2->ZQuery2->first();

        auto* grid = archiveControl<QTableView>("DBGrid_Fundus");
        if (weg == "button") {
            Form_Playlist_Fundus->ZQuery1->locate("ATitel", titel);
            archiveControl<QPushButton>("Bt_Nur_eine_Zeile_an_PL")->click();
        } else {
            const QModelIndexList treffer =
                grid->model()->match(grid->model()->index(0, 1), Qt::DisplayRole, titel, 1, Qt::MatchExactly);
            QCOMPARE(treffer.size(), 1);
            // A real double click: press and release, then the double click (which Qt's test sends alone).
            const QPoint punkt = grid->visualRect(treffer.first()).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, punkt);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, punkt);
        }

        QCOMPARE(program.dialogs.shown().size(), 0);
        const bool doppelt = titel == "Song" || titel == "Ballade";
        QCOMPARE(playliste(db), doppelt ? vorher : vorher + erwartet({titel}, zaehler));
        QCOMPARE(FKey2->ZQuery2->recordCount(), doppelt ? 2 : 3);
        // A duplicate is removed again, yet the indicator turns red.
        QVERIFY(indikatorRot());
        playlistAufLetzterZeile();
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->field("ATitel"), titel);
    }

    // No shown row: nothing reaches the playlist, the indicator stays green.
    void oneRowWithoutRow()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive(testarchiv));
        Form_Playlist_Fundus->Suchen_in_Titel_Fundus("gibt es nicht");
        FKey2->Gesichert_markieren();
        archiveControl<QPushButton>("Bt_Nur_eine_Zeile_an_PL")->click();
        QVERIFY(playliste(db).isEmpty());
        QVERIFY(!indikatorRot());
        QVERIFY(program.dialogs.shown().isEmpty());
    }

    // All shown rows behind the guard: in view order with consecutive sort numbers,
    // duplicates of rows already in the playlist removed, the counter label, the indicator.
    void allRows_data()
    {
        QTest::addColumn<QString>("muster"); // "" all rows
        QTest::addColumn<QString>("antworten");
        QTest::addColumn<QStringList>("neu"); // titles that arrive, in order
        QTest::addColumn<int>("fragen");
        QTest::addColumn<QString>("meldung");

        const QString leer = "Ihre Selektion ist leer!! Auf Ihre Suchkriterien trifft kein Datensatz zu!\r\n\r\nDer "
                             "Vorgang wird nun abgebrochen und es werden wieder alle Datensätze angezeigt";
        QTest::newRow("narrowed view") << "%e%" << "j" << QStringList{"Ballade", "Titel \"x\" 100%", "Zugabe"} << 1 << "";
        QTest::newRow("all rows, both questions yes") << "" << "jj"
                                                      << QStringList{"Ballade", "Titel \"x\" 100%", "Zugabe"} << 2 << "";
        QTest::newRow("count declined") << "%e%" << "n" << QStringList{} << 1 << "";
        QTest::newRow("all rows declined") << "" << "n" << QStringList{} << 1 << "";
        QTest::newRow("empty view") << "gibt es nicht" << "" << QStringList{} << 0 << leer;
    }
    void allRows()
    {
        QFETCH(QString, muster);
        QFETCH(QString, antworten);
        QFETCH(QStringList, neu);
        QFETCH(int, fragen);
        QFETCH(QString, meldung);
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive(testarchiv));
        // Song is in the playlist already: handed over again, the new row goes.
        QVERIFY(anPlaylist("Song"));
        const QStringList vorher = playliste(db);
        const int zaehler = Key2::Sortierzaehler;
        FKey2->Gesichert_markieren();
        FKey2->Lb_Zaehler_Fortschritt->setText("x");
        if (!muster.isEmpty())
            Form_Playlist_Fundus->Suchen_in_Titel_Fundus(muster);
        answerInTurn(program.dialogs, antworten);

        archiveControl<QPushButton>("Bt_Alle_Sel_an_PL1")->click();

        QCOMPARE(program.dialogs.unexpected(), QStringList());
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.questions().size(), fragen);
        QCOMPARE(program.dialogs.messages(), meldung.isEmpty() ? QStringList{} : QStringList{meldung});
        const bool uebergeben = fragen > 0 && !antworten.endsWith('n');
        if (!uebergeben) {
            QCOMPARE(playliste(db), vorher);
            QVERIFY(!indikatorRot());
            return;
        }
        // Song was numbered too (its row then removed), so the others keep a gap where it stood.
        QStringList gezeigt = neu;
        if (muster.isEmpty())
            gezeigt.insert(1, "Song");
        QStringList mitSong = erwartet(gezeigt, zaehler);
        if (muster.isEmpty())
            mitSong.removeAt(1);
        QCOMPARE(playliste(db), vorher + mitSong);
        QCOMPARE(FKey2->Lb_Zaehler_Fortschritt->text(), QString::number(gezeigt.size()));
        QVERIFY(indikatorRot());
        playlistAufLetzterZeile();
        QVERIFY(!Form_Playlist_Fundus->ZQuery1->controlsDisabled());
        // The archive view is unchanged; its last row is current.
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), gezeigt.size());
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recNo(), gezeigt.size() - 1);
        QCOMPARE(FKey2->ProgressBar1->value(), 0);
    }

    // The bar's top lies fifteen rows short (but never below 1, where the bar would turn into a
    // busy indicator); progress shows at every 40th row only, a full bar once past the top.
    void progress_data()
    {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QList<int>>("werte");
        QTest::newRow("100 rows") << 100 << 85 << QList<int>{40, 80, 0};
        QTest::newRow("50 rows: full at the 40th") << 50 << 35 << QList<int>{35, 0};
        QTest::newRow("10 rows") << 10 << 1 << QList<int>{};
    }
    void progress()
    {
        QFETCH(int, zeilen);
        QFETCH(int, maximum);
        QFETCH(QList<int>, werte);
        ProgramFixture program;
        const QString db = program.databasePath();
        testsupport::exec(db,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :z) "
                          "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                          "SELECT 'T' || substr('000' || i, -3), 'I:/N/B/' || i || '.RGT', '0', 'OFF', '', '', '', "
                          "'240101_1000', '' FROM n",
                          {{"z", zeilen}});
        QVERIFY(program.openArchive());
        QList<int> gesehen;
        QObject::connect(FKey2->ProgressBar1, &QProgressBar::valueChanged, [&gesehen](int v) { gesehen << v; });
        program.dialogs.answerYes();
        program.dialogs.answerYes();
        archiveControl<QPushButton>("Bt_Alle_Sel_an_PL1")->click();
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(FKey2->ProgressBar1->maximum(), maximum);
        QCOMPARE(gesehen, werte);
        QCOMPARE(FKey2->Lb_Zaehler_Fortschritt->text(), QString::number(zeilen));
        QCOMPARE(testsupport::column(db, "SELECT COUNT(*) FROM PL1"), QStringList{QString::number(zeilen)});
        QCOMPARE(testsupport::column(db, "SELECT BTITEL FROM PL1 ORDER BY BSORT DESC LIMIT 1"),
                 QStringList{QString("T%1").arg(zeilen, 3, 10, QChar('0'))});
    }

    // An insert that fails ends the hand-over at that row: the rows before stay, the error names
    // the fault, the archive grid follows again and the playlist grid shows what arrived.
    void failingInsert()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        QVERIFY(program.openArchive(testarchiv));
        QCOMPARE(testsupport::exec(db, "CREATE TRIGGER kaputt BEFORE INSERT ON PL1 WHEN NEW.BTITEL = 'Titel \"x\" 100%' "
                                       "BEGIN SELECT RAISE(ABORT, 'kein Platz in der Playliste'); END"),
                 0);
        FKey2->Gesichert_markieren();
        program.dialogs.answerYes();
        program.dialogs.answerYes();
        archiveControl<QPushButton>("Bt_Alle_Sel_an_PL1")->click();

        QCOMPARE(program.dialogs.errors().size(), 1);
        QVERIFY(program.dialogs.errors().at(0).contains("kein Platz in der Playliste"));
        QCOMPARE(testsupport::column(db, "SELECT BTITEL FROM PL1 ORDER BY PL1_Id"), (QStringList{"Ballade", "Song"}));
        QCOMPARE(FKey2->ZQuery2->recordCount(), 2);
        QVERIFY(!Form_Playlist_Fundus->ZQuery1->controlsDisabled());
        QCOMPARE(FKey2->ProgressBar1->value(), 0);
    }

    // The export of the shown rows: exact bytes, CR LF after every line, no header, the name's stamp.
    void exportShownRows_data()
    {
        QTest::addColumn<QString>("bedingung"); // the rows shown
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("three rows, the empty tag list ends in a TAB")
            << "AOpen <> 'TEXT'"
            << QByteArray("Ballade\tI:/Regs/Ruhig/Ballade.RGT\t0\tOFF\t\r\n"
                          "Song\tI:/Regs/Pop/Song.RGT\t3\tSCORE\t|a|b|\r\n"
                          "Zugabe\tI:/Zugabe.RGT\t9\tLYRICS\t|c|\r\n");
        QTest::newRow("double quotes and percent as they stand")
            << "AOpen = 'TEXT'" << QByteArray("Titel \"x\" 100%\tI:/Regs/Pop/Quote.RGT\t1\tTEXT\t|\"q\"|\r\n");
        QTest::newRow("no row: an empty file") << "0" << QByteArray();
    }
    void exportShownRows()
    {
        QFETCH(QString, bedingung);
        QFETCH(QByteArray, inhalt);
        ProgramFixture program;
        QVERIFY(program.openArchive(testarchiv));
        Form_Playlist_Fundus->ZQuery1->setSql("SELECT * FROM PL_Tab WHERE " + bedingung + " ORDER BY UPPER(ATitel)");
        Form_Playlist_Fundus->ZQuery1->open();
        Form_Playlist_Fundus->ZQuery1->last();
        const QString vorher = QDateTime::currentDateTime().toString("yyMMdd_hhmm");

        archiveControl<QPushButton>("Bt_Export")->click();

        const QString nachher = QDateTime::currentDateTime().toString("yyMMdd_hhmm");
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.messages(),
                 QStringList{"Ihre aktuelle Selektion Ihres Fundus ist im Textformat im Ordner \"Kadenzo_Fundus\" gesichert"});
        const QStringList dateien = program.archiveFolderFiles("Fundus_in_Textform_*");
        QCOMPARE(dateien.size(), 1);
        QVERIFY2(dateien.first() == "Fundus_in_Textform_" + vorher + ".txt"
                     || dateien.first() == "Fundus_in_Textform_" + nachher + ".txt",
                 qPrintable(dateien.first()));
        QCOMPARE(testsupport::readFile(program.path("Kadenzo_Fundus/" + dateien.first())), inhalt);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recNo(), inhalt.isEmpty() ? -1 : 0);
        QVERIFY(!Form_Playlist_Fundus->ZQuery1->controlsDisabled());
        // A second export replaces the file of the same minute, or adds the next minute's beside it:
        // either way the file named for its minute holds the rows, and the first one is unharmed.
        const QString vorher2 = QDateTime::currentDateTime().toString("yyMMdd_hhmm");
        archiveControl<QPushButton>("Bt_Export")->click();
        const QString nachher2 = QDateTime::currentDateTime().toString("yyMMdd_hhmm");
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.messages().size(), 2);
        QCOMPARE(program.dialogs.messages().at(1), program.dialogs.messages().at(0));
        QStringList danach = program.archiveFolderFiles("Fundus_in_Textform_*");
        danach.sort();
        QStringList zweite;
        for (const QString& stempel : {vorher2, nachher2})
            if (danach.contains("Fundus_in_Textform_" + stempel + ".txt"))
                zweite << "Fundus_in_Textform_" + stempel + ".txt";
        QVERIFY2(!zweite.isEmpty(), qPrintable(danach.join(',')));
        QCOMPARE(testsupport::readFile(program.path("Kadenzo_Fundus/" + zweite.last())), inhalt);
        QStringList erwartet{dateien.first()};
        if (!erwartet.contains(zweite.last()))
            erwartet << zweite.last();
        erwartet.sort();
        QCOMPARE(danach, erwartet);
        for (const QString& datei : danach)
            QCOMPARE(testsupport::readFile(program.path("Kadenzo_Fundus/" + datei)), inhalt);
    }

    // A large view chosen with a bound value, across the view's row-cache pages: the file holds the
    // rows as a plain read of the same statement gives them, read in one pass (a few statements, not
    // one for every row). A row added since the view was read stays out, as the view shows it.
    void exportLargeView_data()
    {
        QTest::addColumn<bool>("zeileSeither");
        QTest::newRow("the view as read") << false;
        QTest::newRow("a row added since the view was read") << true;
    }
    void exportLargeView()
    {
        QFETCH(bool, zeileSeither);
        ProgramFixture program;
        QVERIFY(program.openArchive([](const QString& db) {
            testsupport::exec(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                                  "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                                  "SELECT printf('Lied %04d \"ä\" %d', (i * 7919) % 3000, i % 13), "
                                  "printf('I:/Regs/Ordner %d/Lied %d.RGT', i % 40, i), i % 10, "
                                  "CASE WHEN i % 2 THEN 'OFF' ELSE 'SCORE' END, "
                                  "CASE i % 3 WHEN 0 THEN '' WHEN 1 THEN '|pop|' ELSE '|pop|rock %' || i || '|' END, "
                                  "'', '', '240101_1000', '' FROM n");
        }));
        const QString db = program.databasePath();
        const QString ansicht = "SELECT * FROM PL_Tab WHERE AReg <> :ohne ORDER BY UPPER(ATitel) DESC";
        Form_Playlist_Fundus->ZQuery1->setSql(ansicht);
        Form_Playlist_Fundus->ZQuery1->setParam("ohne", "4");
        Form_Playlist_Fundus->ZQuery1->open();
        Form_Playlist_Fundus->ZQuery1->setRecNo(700);
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recordCount(), 2700);
        // Every row read first, by a statement of its own.
        QByteArray erwartet;
        for (const QStringList& r : testsupport::rows(db, "SELECT ATitel, APfad, AReg, AOpen, AF1 FROM (" + ansicht + ")",
                                                      {{"ohne", "4"}}))
            erwartet += r.join('\t').toUtf8() + "\r\n";
        if (zeileSeither)
            archiveRow(db, "Aaa neu", {{"AReg", "1"}});

        sqlite3* handle = *static_cast<sqlite3* const*>(
            Form_Playlist_Fundus->ZConnection1->db().driver()->handle().constData());
        int anweisungen = 0;
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT,
                         [](unsigned, void* zaehler, void*, void*) {
                             ++*static_cast<int*>(zaehler);
                             return 0;
                         },
                         &anweisungen);
        archiveControl<QPushButton>("Bt_Export")->click();
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);

        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.messages().size(), 1);
        const QStringList dateien = program.archiveFolderFiles("Fundus_in_Textform_*");
        QCOMPARE(dateien.size(), 1);
        const QByteArray datei = testsupport::readFile(program.path("Kadenzo_Fundus/" + dateien.first()));
        QCOMPARE(datei.count('\n'), 2700);
        QCOMPARE(datei, erwartet);
        if (!zeileSeither)
            QVERIFY2(anweisungen <= 10, qPrintable(QString::number(anweisungen)));
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recNo(), 0);
        QVERIFY(!Form_Playlist_Fundus->ZQuery1->controlsDisabled());
    }

    // An export that cannot be written says so, shows no success and leaves no file.
    void exportFails()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive(testarchiv));
        const QString ordner = Key2::Fundusordner;
        Key2::Fundusordner = program.path("fehlt/");
        Form_Playlist_Fundus->ZQuery1->last();
        archiveControl<QPushButton>("Bt_Export")->click();
        Key2::Fundusordner = ordner;

        QCOMPARE(program.dialogs.errors().size(), 1);
        QVERIFY2(program.dialogs.errors().at(0).contains("Fundus_in_Textform_"), qPrintable(program.dialogs.errors().at(0)));
        QVERIFY(program.dialogs.messages().isEmpty());
        QVERIFY(!QDir(program.path("fehlt")).exists());
        QVERIFY(program.archiveFolderFiles("Fundus_in_Textform_*").isEmpty());
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->recNo(), 0);
        QVERIFY(!Form_Playlist_Fundus->ZQuery1->controlsDisabled());
    }
};

QTEST_MAIN(TstArchivePlaylist)
#include "tst_archive_playlist.moc"
