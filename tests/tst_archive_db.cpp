// The archive database in the running program: the first showing (upgrade of
// an older file, fixes, late columns, the example notice, faulty files),
// backups, emptying, restoring a saved file and deleting rows.
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "tests/support/archive.h"
#include "tests/data/support/file_size_limit.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using testsupport::archiveRow;
using testsupport::column;
using testsupport::insertRow;
using testsupport::ProgramFixture;

namespace {

// The message after a backup, compared whole, line breaks included.
const QString Sicherungstext = QStringLiteral(
    "Ihre Fundus-Datenbank \"PL_2.sqlite\" ist mit einem Zeitstempel gesichert.\r\n\r\nDer Ordner zu dieser Datei wird "
    "nun geöffnet.\r\n\r\nDenken Sie daran, gelegentlich überflüssige Datensicherungen zu löschen.");
// The message after the older PL_1 file has been upgraded.
const QString Upgradetext = QStringLiteral(
    "Ihre Fundus-Datenbank \"PL_1.sqlite\" ist upgedatet.\r\n\r\nSie wird zukünftg unter dem Namen PL_2.sqlite "
    "angesprochen.");

// Opening the archive where its first showing is expected to fail: the window shows all the same.
void klick(const char* name)
{
    auto* knopf = Form_Playlist_Fundus->findChild<QPushButton*>(QLatin1String(name));
    // A failed check records the failure and returns from klick only; the calling test goes on.
    QVERIFY2(knopf, name);
    // A disabled button's click does nothing, so the button is enabled first to make its handler
    // run.
    knopf->setEnabled(true);
    knopf->click();
}

// A row with registration 1, its key column AF5 not filled yet.
qint64 archivZeile(const QString& datei, const QString& titel, const QVariant& af1 = QString(""))
{
    // AF4 gets a fixed stamp so that missingValuesFilled can tell it from a stamp the program
    // writes.
    return archiveRow(datei, titel, {{"AReg", "1"}, {"AF1", af1}, {"AF4", "240101_1200"}, {"AF5", QVariant()}});
}

qint64 playlistZeile(const QString& datei, const QString& titel)
{
    // A row of PL1, the table the main window's grid DBGrid1 counts in gridZeilen.
    return insertRow(datei, QStringLiteral("PL1"),
                     {{"BSORT", "00001"}, {"BTITEL", titel}, {"BLaufw", "I:/"}, {"BPFAD", "Regs/"},
                      {"BRegBk", "Pop/"}, {"BFileName", titel + ".RGT"}, {"BREG", "1"}, {"BOPEN", "OFF"}});
}

int gridZeilen(const char* grid)
{
    // DBGrid1 belongs to the main window; every other grid name is looked up in the archive
    // window.
    QWidget* fenster = QByteArray(grid) == "DBGrid1" ? static_cast<QWidget*>(FKey2) : Form_Playlist_Fundus;
    auto* view = fenster->findChild<QTableView*>(QLatin1String(grid));
    // -1 when the grid or its model is missing, so a count comparison fails instead of crashing.
    return view && view->model() ? view->model()->rowCount() : -1;
}

// A folder stands at every backup name of the coming seconds, so that no copy can take its place.
void sicherungenVersperren(const ProgramFixture& program, const QString& prefix)
{
    const QDateTime jetzt = QDateTime::currentDateTime();
    // From two seconds back to thirty ahead, in the backup name format yyyyMMdd_hhmm_ss. A folder
    // is not listed by archiveFolderFiles, which returns files only.
    for (int s = -2; s <= 30; ++s)
        QDir().mkpath(program.path("Kadenzo_Fundus/" + prefix + jetzt.addSecs(s).toString("yyyyMMdd_hhmm_ss")));
}

QStringList spalten(const QString& datei, const QString& tabelle)
{
    // Ordered by cid, the names come in table order, so mid(10) in the tests gives the columns
    // after the first ten.
    return column(datei, "SELECT name FROM pragma_table_info(:t) ORDER BY cid", {{"t", tabelle}});
}

} // namespace

class TstArchiveDb : public QObject {
    Q_OBJECT
private slots:
    void upgradeFromOlderFileRunsOnce()
    {
        // No PL_2 is made, so the program finds only the older PL_1 built below from the same
        // schema.
        ProgramFixture program({.database = false});
        const QString alt = program.path("Kadenzo_Fundus/PL_1.sqlite");
        testsupport::makeDatabase(alt);
        const qint64 kt = archivZeile(alt, "A", "_kt_kj_");
        const qint64 ab = archivZeile(alt, "B", "a_b c");
        const qint64 leer = archivZeile(alt, "C", "");
        const qint64 komma = archivZeile(alt, "D", "x;;y,,z");

        QVERIFY(program.openArchive());
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(program.dialogs.messages(), QStringList{Upgradetext});
        const QString neu = program.databasePath();
        const auto af1 = [&](qint64 id) {
            return column(neu, "SELECT AF1 FROM PL_Tab WHERE PLId = :id", {{"id", id}}).value(0);
        };
        // Underscores, semicolons and commas become separators, and runs of them collapse to one.
        // Blanks are dropped, and a closing separator is added: "x;;y,,z" gives "x|y|z|". An empty
        // list stays empty.
        QCOMPARE(af1(kt), QString("|kt|kj|"));
        QCOMPARE(af1(ab), QString("a|bc|"));
        QCOMPARE(af1(leer), QString(""));
        QCOMPARE(af1(komma), QString("x|y|z|"));
        // The new file gains both late columns after the first ten.
        QCOMPARE(spalten(neu, "PL_Tab").mid(10), (QStringList{"ATag", "ARes"}));
        // The older file stays as it was.
        QCOMPARE(column(alt, "SELECT AF1 FROM PL_Tab WHERE PLId = :id", {{"id", kt}}), QStringList{"_kt_kj_"});
        // Ten columns: the upgrade added nothing to the older file.
        QCOMPARE(spalten(alt, "PL_Tab").size(), 10);

        // The next start finds PL_2.sqlite: no upgrade, no message, both late columns already there.
        program.stop();
        // Cleared so that the second start's messages are compared alone.
        program.dialogs.clear();
        QVERIFY(program.openArchive());
        QCOMPARE(program.dialogs.messages(), QStringList());
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(af1(kt), QString("|kt|kj|"));
        // All four rows carried over into PL_2.
        QCOMPARE(Form_Playlist_Fundus->Lb_Rec_alle->text(), QString("4"));
        QCOMPARE(unit_Playlist_Fundus::Suchwort_leer, QString("6%$eucfgcjghj"));
    }

    void lateColumnsAdded_data()
    {
        QTest::addColumn<QStringList>("vorher");
        // One row per starting state of the late columns: neither, only ATag, or both.
        QTest::newRow("neither") << QStringList{};
        QTest::newRow("ATag without ARes") << QStringList{"ATag"};
        QTest::newRow("both") << QStringList{"ATag", "ARes"};
    }
    void lateColumnsAdded()
    {
        QFETCH(QStringList, vorher);
        ProgramFixture program;
        for (const QString& s : vorher)
            testsupport::exec(program.databasePath(), "ALTER TABLE PL_Tab ADD Column " + s + " VARCHAR ( 100 )");
        const qint64 id = archivZeile(program.databasePath(), "Lied");
        if (!vorher.isEmpty())
            testsupport::exec(program.databasePath(), "UPDATE PL_Tab SET ATag = 'bleibt'");

        QVERIFY(program.openArchive());
        QCOMPARE(program.dialogs.errors(), QStringList());
        QCOMPARE(spalten(program.databasePath(), "PL_Tab").mid(10), (QStringList{"ATag", "ARes"}));
        // A late column the program adds starts empty; an existing ATag keeps its value.
        QCOMPARE(testsupport::rows(program.databasePath(), "SELECT ATag, ARes FROM PL_Tab WHERE PLId = :id", {{"id", id}}),
                 (QList<QStringList>{{vorher.isEmpty() ? "" : "bleibt", ""}}));
        // The first showing went on to its end.
        QCOMPARE(Form_Playlist_Fundus->Lb_Rec_alle->text(), QString("1"));
        // This width is set late in the first showing, so it shows the showing ran on past the
        // added columns.
        QCOMPARE(Form_Playlist_Fundus->DBGrid_Fundus->columnWidth(5), 700);
    }

    void missingValuesFilled()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        testsupport::exec(db, "ALTER TABLE PL_Tab ADD Column ATag VARCHAR ( 100 )");
        testsupport::exec(db, "ALTER TABLE PL_Tab ADD Column ARes VARCHAR ( 100 )");
        // Only title and path given, so the tag and stamp columns of this row stay NULL.
        const qint64 nullen = insertRow(db, "PL_Tab", {{"ATitel", "Null"}, {"APfad", "I:/n.RGT"}});
        const qint64 gesetzt = archivZeile(db, "Voll", "|a|");
        // Stamps taken before and after opening, so a minute that turns during the first showing
        // still matches.
        const QString vorher = QDateTime::currentDateTime().toString("yyMMdd_hhmm");
        QVERIFY(program.openArchive());
        const QString nachher = QDateTime::currentDateTime().toString("yyMMdd_hhmm");

        const QStringList zeile =
            testsupport::rows(db, "SELECT AF1, AF2, AF3, AF4, ATag, ARes FROM PL_Tab WHERE PLId = :id", {{"id", nullen}})
                .value(0);
        QCOMPARE(zeile.mid(0, 3), (QStringList{"", "", ""}));
        // The missing AF4 gets the current time in the form yyMMdd_hhmm.
        QVERIFY2(zeile.at(3) == vorher || zeile.at(3) == nachher, qPrintable(zeile.at(3)));
        QCOMPARE(zeile.mid(4), (QStringList{"", ""}));
        // A filled AF4 is left as it was.
        QCOMPARE(column(db, "SELECT AF4 FROM PL_Tab WHERE PLId = :id", {{"id", gesetzt}}), QStringList{"240101_1200"});
    }

    void exampleNotice_data()
    {
        QTest::addColumn<QString>("titel");
        QTest::addColumn<bool>("hinweis");
        // The rows show the word matched in any case, and it needs at least one character after
        // it.
        QTest::newRow("framed by underscores") << "_Hinweis_Demo" << true;
        QTest::newRow("any case, blanks around") << "Ein hinweis x" << true;
        QTest::newRow("the word alone") << "Hinweis" << false;
        QTest::newRow("nothing after it") << "Ein Hinweis" << false;
        QTest::newRow("other title") << "Moonlight" << false;
    }
    void exampleNotice()
    {
        QFETCH(QString, titel);
        QFETCH(bool, hinweis);
        ProgramFixture program;
        archivZeile(program.databasePath(), titel);
        archivZeile(program.databasePath(), "Zweites Lied");
        QVERIFY(program.openArchive());
        QFrame* panel = Form_Playlist_Fundus->Pn__Hinweis_Fundus;
        QCOMPARE(panel->isVisible(), hinweis);
        if (!hinweis)
            return;
        // Where the notice panel sits in the archive window.
        QCOMPARE(panel->pos(), QPoint(304, 88));
        // The view is all rows by title all the same.
        QCOMPARE(gridZeilen("DBGrid_Fundus"), 2);
        // The notice's own button hides the panel again.
        klick("Bt_HInweis_beenden_Fundus");
        QVERIFY(!panel->isVisible());
    }

    void firstShowingLeavesStandardView()
    {
        ProgramFixture program;
        for (const char* t : {"beta", "Alpha", "gamma"})
            archivZeile(program.databasePath(), t);
        // One playlist row, which DBGrid1 is expected to show.
        playlistZeile(program.databasePath(), "Song");
        QVERIFY(program.openArchive());
        QCOMPARE(program.dialogs.errors(), QStringList());
        auto* f = Form_Playlist_Fundus;
        QVERIFY(f->ZConnection1->isOpen());
        // The first row by title is current after the first showing.
        QCOMPARE(f->ZQuery1->field("ATitel"), QString("Alpha"));
        QCOMPARE(f->Lb_Rec_alle->text(), QString("3"));
        // Deleting the shown rows stays disabled until a view is narrowed.
        QVERIFY(!f->Bt_Del_DS_selektiert->isEnabled());
        QCOMPARE(gridZeilen("DBGrid1"), 1);
        QCOMPARE(FKey2->DBGrid1->currentIndex().column(), 2);
        QCOMPARE(f->DBGrid_Fundus->currentIndex().column(), 1);
        QCOMPARE(f->DBGrid_Fundus->columnWidth(5), 700);
        QCOMPARE(f->width(), 856);
        QCOMPARE(f->minimumHeight(), 550);
        QCOMPARE(f->maximumHeight(), 728);
        // The grid and the button panel follow the window's height: the grid is 324 pixels shorter
        // than the window, and the panel stands 260 pixels above the window's lower edge.
        QCOMPARE(f->DBGrid_Fundus->height(), f->height() - 324);
        QCOMPARE(f->Pn_Schalter_Fundus->y(), f->height() - 260);
        QCOMPARE(f->Pn_Hilfe_Fundus->pos(), QPoint(4, 4));
        // The logical-search window gets its fixed size and its help panel.
        QCOMPARE(Form2->size(), QSize(489, 541));
        QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
        QCOMPARE(Form2->Pn_Selhilfe_Fenster->geometry(), QRect(8, 8, 473, 525));
        QCOMPARE(Form2->Bt_Selekt_Hilfe_schiessen->y(), Form2->Mm_Selekt_Hilfe_Fenster->height() + 16);

        // The sort arrows over the title column.
        QTest::mouseClick(f->LB_Down_Fundus_Titel, Qt::LeftButton);
        // The down arrow sorts descending, so the last title becomes current.
        QCOMPARE(f->ZQuery1->field("ATitel"), QString("gamma"));
        QTest::mouseClick(f->Lb_UP_Fundus_Titel, Qt::LeftButton);
        QCOMPARE(f->ZQuery1->field("ATitel"), QString("Alpha"));

        // The tools panel and its folder button.
        klick("Bt_Mein_Fundus");
        QVERIFY(f->Pn_Fundus_Buttons->isVisible());
        klick("Bt_zum_Fundusordner");
        // The folder button asks the desktop to open the archive folder, which RecordingDesktop
        // records instead.
        QCOMPARE(program.desktop.opened, QStringList{Key2::Fundusordner});
    }

    // A file that cannot serve as the archive stops the first showing with a message naming it;
    // no file is made in its place, no table is created, and the program can still be closed.
    void faultyDatabaseStopsFirstShowing_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QStringList>("imText");
        QTest::newRow("neither PL_2 nor PL_1") << "fehlt" << QStringList{"PL_2.sqlite", "PL_1.sqlite", "nicht vorhanden"};
        QTest::newRow("not a database") << "kaputt" << QStringList{"PL_2.sqlite", "not a database"};
        QTest::newRow("without PL1") << "ohne PL1" << QStringList{"PL_2.sqlite", "\"PL1\""};
        QTest::newRow("without PL_Tab") << "ohne PL_Tab" << QStringList{"PL_2.sqlite", "\"PL_Tab\""};
        QTest::newRow("PL1 without XX3") << "Spalte" << QStringList{"PL_2.sqlite", "\"PL1\"", "\"XX3\""};
        QTest::newRow("locked by another program") << "gesperrt"
                                                   << QStringList{"PL_2.sqlite", "Ein anderes Programm benutzt gerade den Fundus"};
        QTest::newRow("older file not a database") << "PL_1 kaputt" << QStringList{"PL_2.sqlite", "not a database"};
    }
    void faultyDatabaseStopsFirstShowing()
    {
        QFETCH(QString, fall);
        QFETCH(QStringList, imText);
        // For these two cases no PL_2 exists at all.
        ProgramFixture program({.database = fall != "fehlt" && fall != "PL_1 kaputt"});
        const QString db = program.databasePath();
        if (fall == "kaputt")
            testsupport::writeFile(db, QByteArray("this is no database at all, just some text").repeated(50));
        if (fall == "PL_1 kaputt")
            testsupport::writeFile(program.path("Kadenzo_Fundus/PL_1.sqlite"), QByteArray("no database").repeated(99));
        if (fall.startsWith("ohne "))
            testsupport::exec(db, "DROP TABLE " + fall.mid(5));
        if (fall == "Spalte")
            testsupport::exec(db, "ALTER TABLE PL1 DROP COLUMN XX3");
        const QString sperre = "sperre";
        {
            // Left invalid except in the locked case, where an exclusive transaction holds the
            // file until close.
            QSqlDatabase s; // another program holds the file
            if (fall == "gesperrt") {
                s = QSqlDatabase::addDatabase("QSQLITE", sperre);
                s.setDatabaseName(db);
                QVERIFY(s.open());
                QVERIFY(QSqlQuery(s).exec("BEGIN EXCLUSIVE"));
            }
            QVERIFY(!program.openArchive());
            // The inner scope ends s before removeDatabase, which needs no handle on the
            // connection left in use.
            s.close();
        }
        QSqlDatabase::removeDatabase(sperre);
        // Only the opening error box appears.
        QCOMPARE(program.dialogs.errors().size(), 1); // one box: the choice that opened the archive says nothing more
        const QString text = program.dialogs.errors().first();
        for (const QString& teil : imText)
            QVERIFY2(text.contains(teil), qPrintable(text));
        QVERIFY(!platform::applicationTerminated());
        QVERIFY(!Form_Playlist_Fundus->ZConnection1->isOpen());
        QVERIFY(!Form_Playlist_Fundus->isVisible()); // no archive window over a database that did not open
        if (fall == "fehlt" || fall == "PL_1 kaputt")
            QVERIFY(!QFileInfo::exists(db));
        if (fall.startsWith("ohne "))
            QCOMPARE(column(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'").size(), 1);
        if (fall == "Spalte") // stopped before any statement changed the file
            QVERIFY(!spalten(db, "PL_Tab").contains("ATag"));

        // Closing ends the program at once, without touching the database.
        program.dialogs.clear();
        // Bt_Prg_Ende ends the program without any further box, as the empty error list below
        // checks.
        klick("Bt_Prg_Ende");
        QVERIFY(platform::applicationTerminated());
        QCOMPARE(program.dialogs.errors(), QStringList());
    }

    // A choice that could not open the archive leaves the start panel; once the other program lets go
    // of the file, the next choice opens the archive.
    void nextChoiceOpensTheArchiveOnceTheFileIsFree()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        archivZeile(db, "Lied");
        QVERIFY(program.start());
        // Confirms the start panel so that the file choices can be pressed.
        FKey2->Bt_Start_Einverstanden->click();
        {
            QSqlDatabase s = QSqlDatabase::addDatabase("QSQLITE", "sperre");
            s.setDatabaseName(db);
            QVERIFY(s.open());
            QVERIFY(QSqlQuery(s).exec("BEGIN EXCLUSIVE"));
            // Pressed while the exclusive lock holds the archive file.
            FKey2->Bt_Playlist_laden->click(); // stops before its file dialog
            s.close();
        }
        QSqlDatabase::removeDatabase("sperre");
        QCOMPARE(program.dialogs.errors().size(), 1);
        QCOMPARE(program.dialogs.unexpected(), QStringList());
        QVERIFY(!Form_Playlist_Fundus->isVisible());
        // The start panel with the file choices stays shown, so the user can choose again.
        QVERIFY(FKey2->Pn_Dateiwahl_n->isVisible());

        program.dialogs.clear();
        // With the lock gone, the same start panel opens the archive.
        FKey2->Bt_PlayList_keine_laden->click();
        QCOMPARE(program.problems(), QString());
        QVERIFY(Form_Playlist_Fundus->ZConnection1->isOpen());
        QVERIFY(Form_Playlist_Fundus->isVisible());
        QVERIFY(!FKey2->Pn_Dateiwahl_n->isVisible());
        QCOMPARE(gridZeilen("DBGrid_Fundus"), 1);
        QCOMPARE(Form_Playlist_Fundus->Lb_Rec_alle->text(), QString("1"));
    }

    void backupCopiesTheFile()
    {
        ProgramFixture program;
        archivZeile(program.databasePath(), "Lied");
        QVERIFY(program.openArchive());
        program.dialogs.clear();
        // A backup of the same second replaces the earlier one.
        const QDateTime jetzt = QDateTime::currentDateTime();
        // A file stands at this second's name and at the next three, so the backup has to
        // overwrite one of them whichever second it falls in.
        for (int s = 0; s <= 3; ++s)
            testsupport::writeFile(program.path("Kadenzo_Fundus/PL_2.sqlite_" + jetzt.addSecs(s).toString("yyyyMMdd_hhmm_ss")),
                                   "older backup");
        klick("Bt_Del_DS_ALLE1");
        QCOMPARE(program.dialogs.messages(), QStringList{Sicherungstext});
        QCOMPARE(program.desktop.opened, QStringList{Key2::Fundusordner});
        const QByteArray original = testsupport::readFile(program.databasePath());
        int gleiche = 0;
        for (const QString& name : program.archiveFolderFiles("PL_2.sqlite_*")) {
            // For example "PL_2.sqlite_20240101_1200_05".
            QVERIFY2(QRegularExpression("^PL_2\\.sqlite_\\d{8}_\\d{4}_\\d{2}$").match(name).hasMatch(), qPrintable(name));
            gleiche += testsupport::readFile(program.path("Kadenzo_Fundus/" + name)) == original;
        }
        // Exactly one backup holds the current archive's bytes, which shows the copy replaced an
        // older file.
        QCOMPARE(gleiche, 1);
        QVERIFY(Form_Playlist_Fundus->ZConnection1->isOpen());
    }

    // An archive file that another program has put into WAL mode: the backup still holds the rows
    // the program has just written, so emptying the archive loses none of them.
    void backupHoldsTheLatestRowsInWalMode()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        archivZeile(db, "Alt");
        QCOMPARE(column(db, "PRAGMA journal_mode=WAL"), QStringList{"wal"});
        QVERIFY(program.openArchive());
        // Written through the program's own connection, so the row may sit in the write-ahead log
        // when the backup is made.
        Form_Playlist_Fundus->ZConnection1->exec("INSERT INTO PL_Tab (ATitel) VALUES ('Neu')");
        program.dialogs.clear();
        // The emptying asks first, and Yes lets it go on to the backup.
        program.dialogs.answerYes();
        klick("Bt_Del_DS_ALLE");
        QCOMPARE(program.problems(), QString());
        const QStringList sicherungen = program.archiveFolderFiles("PL_2.sqlite_*");
        QCOMPARE(sicherungen.size(), 1);
        QCOMPARE(column(program.path("Kadenzo_Fundus/" + sicherungen.first()), "SELECT ATitel FROM PL_Tab ORDER BY PLId"),
                 (QStringList{"Alt", "Neu"}));
        // After the backup the archive itself is emptied.
        QCOMPARE(column(db, "SELECT count(*) FROM PL_Tab"), QStringList{"0"});
    }

    // A backup that cannot be written says so; emptying then deletes nothing.
    void backupRefused_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::newRow("Fundus-DB sichern") << "Bt_Del_DS_ALLE1";
        QTest::newRow("Fundus neu erstellen und sichern") << "Bt_Del_DS_ALLE";
    }
    void backupRefused()
    {
        QFETCH(QString, knopf);
        ProgramFixture program;
        archivZeile(program.databasePath(), "Lied");
        QVERIFY(program.openArchive());
        program.dialogs.clear();
        // Every name the backup could take is occupied by a folder.
        sicherungenVersperren(program, "PL_2.sqlite_");
        // Only this button asks before backing up, so only it needs a queued answer.
        if (knopf == "Bt_Del_DS_ALLE")
            program.dialogs.answerYes();
        klick(knopf.toLatin1());
        QCOMPARE(program.dialogs.errors().size(), 1);
        QVERIFY(program.dialogs.errors().first().contains("NICHT gesichert"));
        QCOMPARE(program.dialogs.messages(), QStringList());
        QCOMPARE(program.desktop.opened, QStringList());
        // The row is still there: a refused backup stops the emptying.
        QCOMPARE(column(program.databasePath(), "SELECT count(*) FROM PL_Tab"), QStringList{"1"});
    }

    void emptyingTheArchive_data()
    {
        QTest::addColumn<bool>("ja");
        QTest::addColumn<int>("zeilen");
        QTest::newRow("Yes") << true << 2;
        QTest::newRow("No") << false << 2;
        // An empty archive still runs through the question, the backup and the message.
        QTest::newRow("Yes on an empty archive") << true << 0;
    }
    void emptyingTheArchive()
    {
        QFETCH(bool, ja);
        QFETCH(int, zeilen);
        ProgramFixture program;
        const QString db = program.databasePath();
        for (int i = 0; i < zeilen; ++i)
            archivZeile(db, QString("Lied %1").arg(i));
        playlistZeile(db, "Song");
        QVERIFY(program.openArchive());
        program.dialogs.clear();
        ja ? program.dialogs.answerYes() : program.dialogs.answerNo();
        klick("Bt_Del_DS_ALLE");
        // The question comes first, whatever the answer.
        QCOMPARE(program.dialogs.questions(),
                 QStringList{"Möchten Sie Ihre Fundusliste löschen und neu anlegen?\r\n\r\nEine Sicherungskopie wird "
                             "angefertigt."});
        QCOMPARE(program.dialogs.shown().first().caption, QString("Sicherheitsabfrage"));
        const QStringList sicherungen = program.archiveFolderFiles("PL_2.sqlite_*");
        // No means no backup, no message and every row kept.
        if (!ja) {
            QCOMPARE(program.dialogs.messages(), QStringList());
            QCOMPARE(sicherungen, QStringList());
            QCOMPARE(column(db, "SELECT count(*) FROM PL_Tab"), QStringList{QString::number(zeilen)});
            return;
        }
        QCOMPARE(program.dialogs.messages(),
                 QStringList{"Ihre Fundus-Datenbank \"PL_2.sqlite\" ist mit einem Zeitstempel gesichert."});
        QCOMPARE(sicherungen.size(), 1);
        QCOMPARE(column(program.path("Kadenzo_Fundus/" + sicherungen.first()), "SELECT count(*) FROM PL_Tab"),
                 QStringList{QString::number(zeilen)});
        QCOMPARE(column(db, "SELECT count(*) FROM PL_Tab"), QStringList{"0"});
        // The playlist table is left alone; only PL_Tab is emptied.
        QCOMPARE(column(db, "SELECT count(*) FROM PL1"), QStringList{"1"});
        QCOMPARE(gridZeilen("DBGrid_Fundus"), 0);
        // The count of all rows in the title line follows the emptied archive.
        QCOMPARE(Form_Playlist_Fundus->Lb_Rec_alle->text(), QString("0"));
        // Unlike the backup button, emptying opens no folder.
        QCOMPARE(program.desktop.opened, QStringList());
    }

    void restoreCancelled()
    {
        ProgramFixture program;
        QVERIFY(program.openArchive());
        program.dialogs.clear();
        // An empty file name stands for a cancelled file dialog.
        program.dialogs.answerOpenFile(QString());
        klick("Bt_Alte_Fundus_Datei_Aufrufen");
        // An announcement comes before the choice, and the cancel message follows it.
        QCOMPARE(program.dialogs.messages().size(), 2);
        QCOMPARE(program.dialogs.messages().last(), QString("Dateiwahl abgebrochen!"));
        // Restore safety copies carry a double underscore, which sets them apart from plain
        // backups.
        QCOMPARE(program.archiveFolderFiles("PL_2.sqlite__*"), QStringList());
        QVERIFY(Form_Playlist_Fundus->ZConnection1->isOpen());
    }

    void restoreLoadsTheChosenFile()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        archivZeile(db, "Alt");
        QDir().mkpath(program.path("Sicherung"));
        // makeDatabase returns the path it made, which later serves as the chosen file.
        const QString gesichert = testsupport::makeDatabase(program.path("Sicherung/alt.sqlite"));
        for (const char* t : {"Eins", "Zwei", "Drei"})
            archivZeile(gesichert, t);
        playlistZeile(gesichert, "Song A");
        playlistZeile(gesichert, "Song B");
        QVERIFY(program.openArchive());
        QCOMPARE(gridZeilen("DBGrid_Fundus"), 1);
        program.dialogs.clear();
        program.dialogs.answerOpenFile(gesichert);
        klick("Bt_Alte_Fundus_Datei_Aufrufen");
        QCOMPARE(program.dialogs.errors(), QStringList());
        QVERIFY(program.dialogs.messages().first().startsWith(
            "Ihre aktuell geladene Fundus-Datenbank \"PL_2.sqlite\" wird nun mit einem Zeitstempel gesichert."));

        const QStringList sicherung = program.archiveFolderFiles("PL_2.sqlite__*");
        QCOMPARE(sicherung.size(), 1);
        QVERIFY(QRegularExpression("^PL_2\\.sqlite__\\d{8}_\\d{4}_\\d{2}$").match(sicherung.first()).hasMatch());
        // The safety copy holds the archive as it was before the restore.
        QCOMPARE(column(program.path("Kadenzo_Fundus/" + sicherung.first()), "SELECT ATitel FROM PL_Tab"),
                 QStringList{"Alt"});
        // The connection was reopened on the replaced file: both grids show its rows.
        QCOMPARE(gridZeilen("DBGrid_Fundus"), 3);
        QCOMPARE(gridZeilen("DBGrid1"), 2);
        QCOMPARE(Form_Playlist_Fundus->Lb_Rec_alle->text(), QString("3"));
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->field("ATitel"), QString("Drei"));
        // The chosen file's rows now stand in PL_2.sqlite itself.
        QCOMPARE(column(db, "SELECT count(*) FROM PL_Tab"), QStringList{"3"});
        // The chosen file is copied, not moved or changed.
        QCOMPARE(column(gesichert, "SELECT count(*) FROM PL_Tab"), QStringList{"3"});
    }

    // A restore that cannot go through says so and leaves the loaded archive as it was.
    void restoreRefused_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("imText");
        // The count of restore safety copies expected to remain.
        QTest::addColumn<int>("sicherungen");
        QTest::newRow("safety copy refused") << "Sicherung" << "NICHT gesichert" << 0;
        // The safety copy is made, then copying the chosen file fails, so one safety copy remains.
        QTest::newRow("copy of the chosen file refused") << "Kopie" << "konnte nicht nach" << 1;
        QTest::newRow("chosen file no database") << "kaputt" << "keine Fundus-Datenbank" << 0;
        QTest::newRow("chosen file without PL1") << "ohne PL1" << "\"PL1\"" << 0;
        QTest::newRow("chosen file without a column") << "ohne AF5" << "\"AF5\"" << 0;
        QTest::newRow("chosen file damaged inside") << "beschaedigt" << "beschädigt" << 0;
    }
    void restoreRefused()
    {
        QFETCH(QString, fall);
        QFETCH(QString, imText);
        QFETCH(int, sicherungen);
        ProgramFixture program;
        const QString db = program.databasePath();
        archivZeile(db, "Alt");
        playlistZeile(db, "Song");
        QDir().mkpath(program.path("Sicherung"));
        const QString gewaehlt = testsupport::makeDatabase(program.path("Sicherung/alt.sqlite"));
        archivZeile(gewaehlt, "Neu");
        if (fall == "kaputt")
            testsupport::writeFile(gewaehlt, QByteArray("no database").repeated(99));
        if (fall == "ohne PL1")
            testsupport::exec(gewaehlt, "DROP TABLE PL1");
        if (fall == "ohne AF5")
            testsupport::exec(gewaehlt, "ALTER TABLE PL_Tab DROP COLUMN AF5");
        if (fall == "beschaedigt") { // its tables are there, some of its rows are not
            // A hundred rows of about a thousand characters spread the file over many pages.
            // Overwriting 8192 bytes in its middle then spoils row data while the schema at the
            // start stays readable.
            for (int i = 0; i < 100; ++i)
                archivZeile(gewaehlt, QString(1000, QLatin1Char('b')) + QString::number(i));
            QFile f(gewaehlt);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(f.size() / 2));
            QCOMPARE(f.write(QByteArray(8192, '\xEE')), 8192);
        }
        QVERIFY(program.openArchive());
        // Occupies every name a restore safety copy could take.
        if (fall == "Sicherung")
            sicherungenVersperren(program, "PL_2.sqlite__");
        // The disk fills up while the chosen file is copied: the safety copy of the smaller
        // archive still fits, the chosen file does not.
        if (fall == "Kopie")
            for (int i = 0; i < 300; ++i)
                archivZeile(gewaehlt, QString(1000, QLatin1Char('n')) + QString::number(i));
        // Halfway between the two sizes: the archive's safety copy fits and the chosen file does
        // not. For example, a 40 kB archive and a 400 kB chosen file give a limit of 220 kB.
        const qint64 grenze = (QFileInfo(db).size() + QFileInfo(gewaehlt).size()) / 2;
        QVERIFY(fall != "Kopie" || QFileInfo(gewaehlt).size() > 2 * QFileInfo(db).size());
        const QByteArray vorher = testsupport::readFile(db);
        program.dialogs.clear();
        program.dialogs.answerOpenFile(gewaehlt);
        {
            // The limit holds only inside this scope, around the click; the other cases get no
            // effective limit.
            testsupport::FileSizeLimit voll(fall == "Kopie" ? grenze : std::numeric_limits<qint64>::max());
            if (fall == "Kopie" && !voll.active())
                QSKIP("no file size limit on this system");
            klick("Bt_Alte_Fundus_Datei_Aufrufen");
        }

        QCOMPARE(program.dialogs.errors().size(), 1);
        QVERIFY2(program.dialogs.errors().first().contains(imText), qPrintable(program.dialogs.errors().first()));
        QCOMPARE(program.archiveFolderFiles("PL_2.sqlite__*").size(), sicherungen);
        // The archive file is byte for byte what it was before the click.
        QCOMPARE(testsupport::readFile(db), vorher);
        // Nothing of the failed copy is left beside the archive.
        QCOMPARE(program.archiveFolderFiles("PL_2.sqlite*").size(), 1 + sicherungen);
        QVERIFY(Form_Playlist_Fundus->ZConnection1->isOpen());
        QCOMPARE(Form_Playlist_Fundus->ZQuery1->field("ATitel"), QString("Alt"));
        QCOMPARE(gridZeilen("DBGrid_Fundus"), 1);
        QCOMPARE(gridZeilen("DBGrid1"), 1);
    }

    void deleteCurrentRow()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        for (const char* t : {"A", "B", "C"})
            archivZeile(db, t);
        QVERIFY(program.openArchive());
        auto* f = Form_Playlist_Fundus;
        // Makes B the current row, the one the button deletes.
        QVERIFY(f->ZQuery1->locate("ATitel", "B"));
        klick("Bt_Del_DS_aktuell");
        QCOMPARE(column(db, "SELECT ATitel FROM PL_Tab ORDER BY ATitel"), (QStringList{"A", "C"}));
        QCOMPARE(gridZeilen("DBGrid_Fundus"), 2);

        // With no row shown nothing happens.
        f->ZQuery1->setSql("SELECT * FROM PL_Tab WHERE ATitel = 'nichts'");
        f->ZQuery1->open();
        program.dialogs.clear();
        klick("Bt_Del_DS_aktuell");
        QCOMPARE(program.dialogs.shown().size(), 0);
        QCOMPARE(column(db, "SELECT count(*) FROM PL_Tab"), QStringList{"2"});
    }

    void deleteShownRows_data()
    {
        // With a narrowed view, the question's count of 2 and C's survival show that the view
        // holds A and B, the rows with a filled AF1.
        QTest::addColumn<bool>("auswahl"); // a narrowed view, or all rows
        QTest::addColumn<QStringList>("antworten");
        QTest::addColumn<QStringList>("bleiben");
        QTest::newRow("selection, Yes") << true << QStringList{"yes"} << QStringList{"C"};
        QTest::newRow("selection, count declined") << true << QStringList{"no"} << QStringList{"A", "B", "C"};
        QTest::newRow("all rows, first question declined") << false << QStringList{"no"} << QStringList{"A", "B", "C"};
        QTest::newRow("all rows, both Yes") << false << QStringList{"yes", "yes"} << QStringList{};
    }
    void deleteShownRows()
    {
        QFETCH(bool, auswahl);
        QFETCH(QStringList, antworten);
        QFETCH(QStringList, bleiben);
        ProgramFixture program;
        const QString db = program.databasePath();
        archivZeile(db, "A", "|x|");
        archivZeile(db, "B", "|y|");
        archivZeile(db, "C", "");
        QVERIFY(program.openArchive());
        auto* f = Form_Playlist_Fundus;
        if (auswahl)
            f->Zeilen_mit_Selektionseintrag();
        program.dialogs.clear();
        // Answers are queued in order, one per expected question.
        for (const QString& a : antworten)
            a == "yes" ? program.dialogs.answerYes() : program.dialogs.answerNo();
        klick("Bt_Del_DS_selektiert");
        QCOMPARE(program.dialogs.unexpected(), QStringList());
        // Every queued answer was used, so exactly as many questions came as were listed.
        QCOMPARE(program.dialogs.pendingAnswers(), 0);
        QCOMPARE(column(db, "SELECT ATitel FROM PL_Tab ORDER BY ATitel"), bleiben);
        // With a narrowed view, or after a first Yes on all rows, the last question is the count
        // question. A single No on all rows stops at the first question.
        QVERIFY(program.dialogs.questions().last().startsWith(
            antworten.size() == 2 || auswahl ? QString("Es werden %1 Einträge bearbeitet!").arg(auswahl ? 2 : 3)
                                             : QString("Sie haben keine Selektion")));
        // After a deletion the grid shows what is left, and the delete button is disabled again.
        if (antworten.last() == "yes") {
            QCOMPARE(gridZeilen("DBGrid_Fundus"), bleiben.size());
            QVERIFY(!f->Bt_Del_DS_selektiert->isEnabled());
        }
    }

    void emptyViewStopsTheGuard()
    {
        ProgramFixture program;
        archivZeile(program.databasePath(), "A");
        QVERIFY(program.openArchive());
        auto* f = Form_Playlist_Fundus;
        f->ZQuery1->setSql("SELECT * FROM PL_Tab WHERE ATitel = 'nichts'");
        f->ZQuery1->open();
        program.dialogs.clear();
        // The guard's return value with an empty view.
        QCOMPARE(f->Warnung_Meldung_Alles_selektiert(), 8);
        QVERIFY(program.dialogs.messages().first().startsWith("Ihre Selektion ist leer!!"));
        // After the guard the grid shows the archive's row again.
        QCOMPARE(gridZeilen("DBGrid_Fundus"), 1);
        QCOMPARE(f->DS_Group_von_Fundus_Liste_bilden_als_String(), QString("99999998999,1"));
    }

    void maxidGivesTheNewestRow()
    {
        ProgramFixture program;
        const QString db = program.databasePath();
        archivZeile(db, "A");
        const qint64 neu = archivZeile(db, "B");
        QVERIFY(program.openArchive());
        // Maxid gives the id of the row inserted last.
        QCOMPARE(Form_Playlist_Fundus->Maxid(), QString::number(neu));
        // Only one of the two rows remains in the grid afterwards.
        QCOMPARE(gridZeilen("DBGrid_Fundus"), 1);
    }
};

QTEST_MAIN(TstArchiveDb)
#include "tst_archive_db.moc"
