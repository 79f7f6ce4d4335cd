// The archive window's first showing ("Keine Playliste laden") on an archive of
// 50,000 rows and a playlist of 2,500 rows, against the same end state reached
// with the sqlite3 C API in the same run: VACUUM, the same upkeep statements and
// key updates in one transaction, the example-notice search, and one read of what
// the two grids show (the ordered keys and the first screen of rows). Then the
// peak memory of a first showing of 200,000 rows, each side in a process of its own.
#include "archive/unit_Playlist_Fundus.h"
#include "bench/support/bench_support.h"
#include "editor/Key2.h"
#include "db/database.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace benchsupport;

namespace {

constexpr int ArchivZeilen = 50000;
constexpr int GrosseArchivZeilen = 200000;
constexpr int PlaylistZeilen = 2500;

// The archive the way years of use leave it: titles, paths, tags, time stamps, keys, the two late columns.
bool archivAnlegen(const QString& datei, int zeilen)
{
    testsupport::makeDatabase(datei);
    CDatabase db(datei);
    db.exec("ALTER TABLE PL_Tab ADD Column ATag VARCHAR ( 100 )");
    db.exec("ALTER TABLE PL_Tab ADD Column ARes VARCHAR ( 100 )");
    db.exec("BEGIN");
    {
        CStatement a(db, "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5, ATag, ARes) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, '', '', ?6, '', '', '')");
        for (int i = 0; i < zeilen; ++i) {
            bindArchiveRow(a, i, zeilen, 6)
                .bind(5, i % 3 ? QStringLiteral("|pop|rock|ballade %1|").arg(i % 50) : QString(""))
                .bind(6, QStringLiteral("2401%1_1200").arg(10 + i % 18));
            a.run();
        }
        CStatement p(db, "INSERT INTO PL1 (BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX1, XX2, XX3) "
                         "VALUES (?1, ?2, 'I:/', 'Regs/Ordner/', 'Bank/', ?3, '1', 'OFF', '', '', '')");
        for (int i = 0; i < PlaylistZeilen; ++i) {
            p.bind(1, QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')))
                .bind(2, QStringLiteral("Titel %1").arg(i))
                .bind(3, QStringLiteral("Titel %1.RGT").arg(i));
            p.run();
        }
    }
    // Keys as the previous start left them.
    db.exec("UPDATE PL_Tab SET AF5 = 'AF5_PL_Tab_' || ATitel || APfad || AReg || AOpen");
    db.exec("UPDATE PL1 SET XX3 = 'XX3_PL1_' || BTITEL || BLaufw || BPFAD || BRegBk || BFileName || BREG || BOPEN");
    db.exec("COMMIT");
    return true;
}

// The same end state with the sqlite3 C API; false when it did not see the rows it should.
bool grundlinieArbeit(const QString& datei, int erwartet)
{
    bool ok = true;
    {
        CDatabase db(datei);
        db.exec("VACUUM");
        db.exec("BEGIN");
        {
            CStatement af4(db, "Update PL_Tab set AF4 = ?1 WHERE AF4 IsNULL");
            af4.bind(1, QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmm"))).run();
        }
        for (const char* sql : {"Update PL_Tab set AF1 = '' WHERE AF1 IsNULL", "Update PL_Tab set AF2 = '' WHERE AF2 IsNULL",
                                "Update PL_Tab set AF3 = '' WHERE AF3 IsNULL", "Update PL_Tab set ATag = '' WHERE ATag IsNULL",
                                "Update PL_Tab set ARes = '' WHERE ARes IsNULL"})
            db.exec(sql);
        // The example archive's notice.
        const qint64 hinweise = scalar(db, "SELECT COUNT(*) FROM PL_Tab WHERE ATitel like '%_Hinweis_%'");
        // Keys where they differ.
        db.exec("UPDATE PL1 SET XX3 = 'XX3_PL1_' || IFNULL(BTITEL, '') || IFNULL(BLaufw, '') || IFNULL(BPFAD, '') || "
                "IFNULL(BRegBk, '') || IFNULL(BFileName, '') || IFNULL(BREG, '') || IFNULL(BOPEN, '') WHERE XX3 IS NOT "
                "('XX3_PL1_' || IFNULL(BTITEL, '') || IFNULL(BLaufw, '') || IFNULL(BPFAD, '') || IFNULL(BRegBk, '') || "
                "IFNULL(BFileName, '') || IFNULL(BREG, '') || IFNULL(BOPEN, ''))");
        db.exec("UPDATE PL_Tab SET AF5 = 'AF5_PL_Tab_' || IFNULL(ATitel, '') || IFNULL(APfad, '') || IFNULL(AReg, '') || "
                "IFNULL(AOpen, '') WHERE AF5 IS NOT ('AF5_PL_Tab_' || IFNULL(ATitel, '') || IFNULL(APfad, '') || "
                "IFNULL(AReg, '') || IFNULL(AOpen, ''))");
        // What the two grids show.
        const int archiv = gridShown(db, "SELECT PLId FROM PL_Tab ORDER BY UPPER(ATitel) ASC",
                                     "SELECT * FROM PL_Tab WHERE PLId = ?1");
        const int playlist = gridShown(db, "SELECT PL1_Id FROM PL1 ORDER BY UPPER(BTITEL)", "SELECT * FROM PL1 WHERE PL1_Id = ?1");
        db.exec("COMMIT");
        if (archiv != erwartet || playlist != PlaylistZeilen || hinweise != 0) {
            std::fprintf(stderr, "baseline read %d and %d rows\n", archiv, playlist);
            ok = false;
        }
    }
    return ok;
}

double grundlinie(const QString& datei, int erwartet)
{
    return timeMs([&] { grundlinieArbeit(datei, erwartet); });
}

// The program started on a fresh copy of the archive, before "Keine Playliste laden".
std::unique_ptr<testsupport::ProgramFixture> gestartet(const QString& vorlage)
{
    auto program = std::make_unique<testsupport::ProgramFixture>();
    if (!copyFile(vorlage, program->databasePath()) || !program->start())
        return nullptr;
    return program;
}

// "Keine Playliste laden", which shows the archive window, until its grids are painted.
void keinePlaylist()
{
    FKey2->findChild<QPushButton*>("Bt_PlayList_keine_laden")->click();
    QCoreApplication::processEvents();
}

bool ersteAnzeigeGelungen(const testsupport::ProgramFixture& program, int erwartet)
{
    if (!program.dialogs.errors().isEmpty() || Form_Playlist_Fundus->ZQuery1->recordCount() != erwartet
        || FKey2->ZQuery2->recordCount() != PlaylistZeilen) {
        std::fprintf(stderr, "first showing failed: %s\n", qPrintable(program.dialogs.errors().join("\n")));
        return false;
    }
    return true;
}

// Starts the program on a fresh copy of the archive and times "Keine Playliste laden".
double ersteAnzeige(const QString& vorlage, int erwartet)
{
    const std::unique_ptr<testsupport::ProgramFixture> program = gestartet(vorlage);
    if (!program)
        return -1;
    const double ms = timeMs(keinePlaylist);
    return ersteAnzeigeGelungen(*program, erwartet) ? ms : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    benchsupport::offscreenUnlessSet();
    QApplication app(argc, argv);
    quietQtMessages();
    const QStringList args = app.arguments();

    // Child: one first showing of the archive given, printing the process's peak memory.
    if (args.size() == 4 && args.at(1) == QLatin1String("--peak")) {
        QTemporaryDir ordner;
        const QString kopie = ordner.filePath("kopie.sqlite");
        if (!copyFile(args.at(3), kopie))
            return 1;
        const double ms = args.at(2) == QLatin1String("ours") ? ersteAnzeige(args.at(3), GrosseArchivZeilen)
                                                              : grundlinie(kopie, GrosseArchivZeilen);
        if (ms < 0)
            return 1;
        std::printf("%.1f\n", peakMemoryMiB());
        return 0;
    }

    QTemporaryDir ordner;
    const QString vorlage = ordner.filePath("vorlage.sqlite");
    const QString gross = ordner.filePath("gross.sqlite");
    if (!archivAnlegen(vorlage, ArchivZeilen) || !archivAnlegen(gross, GrosseArchivZeilen))
        return 1;

    // The program starts anew every round (its first showing runs once a start), untimed.
    std::unique_ptr<testsupport::ProgramFixture> program;
    const QString kopie = ordner.filePath("grundlinie.sqlite");
    const Comparison c = alternate(
        rounds(),
        {[&] {
             program.reset();
             program = gestartet(vorlage);
             if (!program)
                 std::exit(1);
         },
         keinePlaylist},
        {[&] {
             if (!copyFile(vorlage, kopie))
                 std::exit(1);
         },
         [&] { grundlinieArbeit(kopie, ArchivZeilen); }},
        [&](bool unsere) { return unsere ? ersteAnzeigeGelungen(*program, ArchivZeilen) : true; });
    program.reset();
    report("first showing, 50,000 archive + 2,500 playlist rows", c, 1.5);

    const double unserSpeicher = runChild({"--peak", "ours", gross});
    const double grundSpeicher = runChild({"--peak", "c", gross});
    if (unserSpeicher < 0 || grundSpeicher < 0)
        return 1;
    reportMemory("peak memory, first showing of 200,000 archive rows", unserSpeicher, grundSpeicher, 80);
    return 0;
}
