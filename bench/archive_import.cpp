// The import of a folder tree of 10,000 registration files into an archive that
// already holds 50,000 rows, through the archive window's button (from the press
// to the count message, the grids painted), against the same end state reached
// with the sqlite3 C API in the same run: list the tree, insert the same rows with
// one prepared statement, the same key update and duplicate DELETE, in one
// transaction, and one read of what the two grids show (the ordered keys and the
// first screen of rows). The end states are compared row by row.
#include "runs/globl_import.h"
#include "archive/unit_Playlist_Fundus.h"
#include "bench/support/bench_support.h"
#include "editor/Key2.h"
#include "db/database.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace benchsupport;

namespace {

constexpr int kFiles = 10000;
constexpr int kFolders = 100;
constexpr int kArchiveRows = 50000;

// The tree: kFolders folders of registration-like files, some with numbering and icon
// suffixes; every 20th file is one the archive holds already (a duplicate the import removes).
bool makeTree(const QString& root)
{
    for (int i = 0; i < kFiles; ++i) {
        const QString folder = QStringLiteral("%1/Bank %2").arg(root).arg(i % kFolders, 3, 10, QLatin1Char('0'));
        if (i < kFolders && !QDir().mkpath(folder))
            return false;
        QString name = QStringLiteral("%1 Song number %2").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i);
        if (i % 7 == 0)
            name += QStringLiteral(".S910");
        QFile f(folder + "/" + name + (i % 2 ? ".RGT" : ".rgt"));
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(512, '\x0E')) != 512)
            return false;
    }
    return true;
}

// kArchiveRows rows with their keys; a few of them equal files of the tree.
bool fillArchive(const QString& file, const QString& tree)
{
    CDatabase db(file);
    db.exec("BEGIN");
    {
        CStatement q(db, "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, '', ?6, ?7, '')");
        for (int i = 0; i < kArchiveRows; ++i) {
            if (i < kFiles / 20) {
                // The same row an import of the tree's file makes.
                const int n = i * 20;
                QString name = QStringLiteral("%1 Song number %2").arg(n % 100, 2, 10, QLatin1Char('0')).arg(n);
                if (n % 7 == 0)
                    name += QStringLiteral(".S910");
                QString pfad = QStringLiteral("%1/Bank %2/%3%4").arg(tree).arg(n % kFolders, 3, 10, QLatin1Char('0')).arg(name, n % 2 ? ".RGT" : ".rgt");
                if (pfad.startsWith(QLatin1Char('/')))
                    pfad.prepend(QStringLiteral("I:"));
                q.bind(1, globl::RGT_Titel_aus_Pfad(pfad)).bind(2, pfad).bind(3, QStringLiteral("0"));
                q.bind(4, QStringLiteral("OFF")).bind(5, QStringLiteral("|OrigRGT|")).bind(6, QStringLiteral("k"));
                q.bind(7, QStringLiteral("230101_1200"));
            } else {
                const QString titel = QStringLiteral("Archiv Titel %1").arg(i);
                q.bind(1, titel).bind(2, QStringLiteral("I:/Archiv/Ordner %1/Titel %2.RGT").arg(i % 500).arg(i));
                q.bind(3, QStringLiteral("0")).bind(4, QStringLiteral("OFF")).bind(5, QStringLiteral("|pop|"));
                q.bind(6, QString("")).bind(7, QStringLiteral("230101_1200"));
            }
            q.run();
        }
    }
    db.exec("UPDATE PL_Tab SET AF5 = 'AF5_PL_Tab_' || ATitel || APfad || AReg || AOpen");
    db.exec("COMMIT");
    return true;
}

// The program started on a fresh copy of the archive with the archive window shown and the
// import's folder answered: everything before the button press.
std::unique_ptr<testsupport::ProgramFixture> bereit(const QString& tree, const QString& vorlage)
{
    auto program = std::make_unique<testsupport::ProgramFixture>();
    if (!copyFile(vorlage, program->databasePath()) || !program->start())
        return nullptr;
    FKey2->findChild<QPushButton*>(QStringLiteral("Bt_PlayList_keine_laden"))->click();
    if (!Form_Playlist_Fundus->ZConnection1->isOpen())
        return nullptr;
    QCoreApplication::processEvents();
    program->dialogs.answerYes();
    program->dialogs.answerFolder(tree);
    return program;
}

// The program's import, from the button press to the count message, the grids painted.
void importieren()
{
    Form_Playlist_Fundus->findChild<QPushButton*>(QStringLiteral("Playlist_Eintrag_aus_RGT_File__in_den_Fundus"))->click();
    QCoreApplication::processEvents();
}

// The same end state with the sqlite3 C API.
void plain(const QString& tree, const QString& file, int& rows)
{
    {
        CDatabase db(file);
        QStringList files;
        QDirIterator it(tree, {QStringLiteral("*.rgt"), QStringLiteral("*.RGT")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.removeDuplicates();
        files.sort();
        const QString stempel = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmm"));
        db.exec("BEGIN");
        {
            CStatement q(db, "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4) "
                             "VALUES (?1, ?2, '0', 'OFF', '|OrigRGT|', '', 'k', ?3)");
            for (QString pfad : std::as_const(files)) {
                if (pfad.startsWith(QLatin1Char('/')))
                    pfad.prepend(QStringLiteral("I:"));
                q.bind(1, globl::RGT_Titel_aus_Pfad(pfad)).bind(2, pfad).bind(3, stempel);
                q.run();
            }
        }
        db.exec("UPDATE PL_Tab SET AF5 = 'AF5_PL_Tab_' || IFNULL(ATitel, '') || IFNULL(APfad, '') || IFNULL(AReg, '') || "
                "IFNULL(AOpen, '') WHERE AF5 IS NOT ('AF5_PL_Tab_' || IFNULL(ATitel, '') || IFNULL(APfad, '') || "
                "IFNULL(AReg, '') || IFNULL(AOpen, ''))");
        db.exec("Delete from PL_Tab Where PLId NOT IN ( Select Min(PLId) from PL_Tab Group by AF5 )");
        rows = gridShown(db, "SELECT PLId FROM PL_Tab ORDER BY UPPER(ATitel) ASC", "SELECT * FROM PL_Tab WHERE PLId = ?1");
        gridShown(db, "SELECT PL1_Id FROM PL1 ORDER BY UPPER(BTITEL)", "SELECT * FROM PL1 WHERE PL1_Id = ?1");
        db.exec("COMMIT");
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::offscreenUnlessSet();
    QApplication app(argc, argv);
    quietQtMessages();

    QTemporaryDir dir;
    const QString tree = QDir(dir.path()).absoluteFilePath(QStringLiteral("Registrationen"));
    const QString vorlage = testsupport::makeDatabase(dir.filePath(QStringLiteral("vorlage.sqlite")));
    if (!dir.isValid() || !makeTree(tree) || !fillArchive(vorlage, tree))
        return 1;

    int importRows = 0, plainRows = 0;
    const QString plainFile = dir.filePath(QStringLiteral("plain.sqlite"));
    std::unique_ptr<testsupport::ProgramFixture> program;
    QString programFile;
    const Comparison c = alternate(
        rounds(),
        {[&] {
             program.reset();
             program = bereit(tree, vorlage);
             if (!program)
                 std::exit(1);
             programFile = program->databasePath();
         },
         importieren},
        {[&] {
             if (!copyFile(vorlage, plainFile))
                 std::exit(1);
         },
         [&] { plain(tree, plainFile, plainRows); }},
        [&](bool ours) {
            if (!ours)
                return true;
            importRows = Form_Playlist_Fundus->ZQuery1->recordCount();
            if (program->dialogs.errors().isEmpty() && program->dialogs.messages().size() == 1)
                return true;
            std::fprintf(stderr, "the import failed: %s\n", qPrintable(program->dialogs.errors().join("\n")));
            return false;
        });
    // The time stamp (AF4) is the minute of the import; both ran within the same minutes, it is left out.
    const char* alle = "SELECT ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF5 FROM PL_Tab ORDER BY PLId";
    if (importRows != plainRows || importRows != kArchiveRows + kFiles - kFiles / 20
        || dump(programFile, alle) != dump(plainFile, alle)) {
        std::fprintf(stderr, "the end states differ: import %d rows, plain %d rows\n", importRows, plainRows);
        return 1;
    }
    report("import of 10,000 files into 50,000 rows", c, 1.5);
    return 0;
}
