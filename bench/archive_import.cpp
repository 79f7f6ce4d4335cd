// The import of a folder tree of 10,000 registration files into an archive that
// already holds 50,000 rows, through the archive window's button, against
// listing the same tree and inserting the same rows with plain SQLite in one
// transaction, in the same run. Prints the times and the ratio.
#include "archive/globl_import.h"
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "platform/database.h"
#include "tests/support/program_fixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int kFiles = 10000;
constexpr int kFolders = 100;
constexpr int kArchiveRows = 50000;

QTextStream out(stdout);

bool fail(const QString& text)
{
    out << text << "\n";
    out.flush();
    return false;
}

// The tree: kFolders folders of registration-like files, some with numbering and icon suffixes.
bool makeTree(const QString& root)
{
    for (int i = 0; i < kFiles; ++i) {
        const QString folder = QStringLiteral("%1/Bank %2").arg(root).arg(i % kFolders, 3, 10, QLatin1Char('0'));
        if (i < kFolders && !QDir().mkpath(folder))
            return fail("cannot make " + folder);
        QString name = QStringLiteral("%1 Song number %2").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i);
        if (i % 7 == 0)
            name += QStringLiteral(".S910");
        QFile f(folder + "/" + name + (i % 2 ? ".RGT" : ".rgt"));
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(512, '\x0E')) != 512)
            return fail("cannot write " + f.fileName());
    }
    return true;
}

// kArchiveRows rows that none of the tree's files equals, with their keys.
bool fillArchive(const QString& file)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
        db.setDatabaseName(file);
        ok = db.open() && db.transaction();
        QSqlQuery q(db);
        ok = ok
            && q.prepare(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                                        "VALUES (:t, :p, '0', 'OFF', '|pop|', '', '', '230101_1200', :k)"));
        for (int i = 0; ok && i < kArchiveRows; ++i) {
            const QString titel = QStringLiteral("Archiv Titel %1").arg(i);
            const QString pfad = QStringLiteral("I:/Archiv/Ordner %1/Titel %2.RGT").arg(i % 500).arg(i);
            q.bindValue(QStringLiteral(":t"), titel);
            q.bindValue(QStringLiteral(":p"), pfad);
            q.bindValue(QStringLiteral(":k"), QStringLiteral("AF5_PL_Tab_") + titel + pfad + QStringLiteral("0OFF"));
            ok = q.exec();
        }
        ok = ok && db.commit();
        if (!ok)
            fail("cannot fill the archive: " + q.lastError().text() + db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
    return ok;
}

// The program's import, timed from the button press to the count message; view: one
// showing of all rows by title afterwards (the import shows all rows twice).
qint64 timeImport(const QString& tree, int& rows, qint64& view)
{
    testsupport::ProgramFixture program;
    if (!fillArchive(program.databasePath()) || !program.start())
        return -1;
    FKey2->findChild<QPushButton*>(QStringLiteral("Bt_PlayList_keine_laden"))->click();
    if (!Form_Playlist_Fundus->ZConnection1->isOpen())
        return fail("the archive did not open"), -1;
    program.dialogs.answerYes();
    program.dialogs.answerFolder(tree);
    auto* knopf = Form_Playlist_Fundus->findChild<QPushButton*>(
        QStringLiteral("Playlist_Eintrag_aus_RGT_File__in_den_Fundus"));

    QElapsedTimer t;
    t.start();
    knopf->click();
    const qint64 ns = t.nsecsElapsed();

    if (!program.dialogs.errors().isEmpty() || program.dialogs.messages().size() != 1)
        return fail("the import failed: " + program.dialogs.errors().join("\n")), -1;
    rows = Form_Playlist_Fundus->ZQuery1->recordCount();
    t.restart();
    Form_Playlist_Fundus->DB_Alle_zeigen_Sort_Titel(1);
    view = t.nsecsElapsed();
    return ns;
}

// Plain SQLite: list the tree and insert the same rows with one prepared statement in one transaction.
qint64 timePlain(const QString& tree, int& rows)
{
    QTemporaryDir dir;
    const QString file = testsupport::makeDatabase(dir.filePath(QStringLiteral("PL_2.sqlite")));
    if (!fillArchive(file))
        return -1;
    qint64 ns = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(file);
        if (!db.open())
            return fail("cannot open " + file), -1;

        QElapsedTimer t;
        t.start();
        QStringList files;
        QDirIterator it(tree, {QStringLiteral("*.rgt"), QStringLiteral("*.RGT")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.removeDuplicates();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4) "
                                 "VALUES (:t, :p, '0', 'OFF', '|OrigRGT|', '', 'k', :z)"));
        const QString stempel = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmm"));
        for (QString pfad : std::as_const(files)) {
            if (pfad.startsWith(QLatin1Char('/')))
                pfad.prepend(QStringLiteral("I:"));
            q.bindValue(QStringLiteral(":t"), globl::RGT_Titel_aus_Pfad(pfad));
            q.bindValue(QStringLiteral(":p"), pfad);
            q.bindValue(QStringLiteral(":z"), stempel);
            if (!q.exec())
                return fail("insert failed: " + q.lastError().text()), -1;
        }
        db.commit();
        ns = t.nsecsElapsed();
        QSqlQuery n(QStringLiteral("SELECT COUNT(*) FROM PL_Tab"), db);
        rows = n.next() ? n.value(0).toInt() : -1;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    return ns;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString tree = QDir(dir.path()).absoluteFilePath(QStringLiteral("Registrationen"));
    if (!dir.isValid() || !makeTree(tree))
        return 1;

    // Two rounds, the shorter time of each kept (the machines are shared and noisy).
    qint64 import = -1, plain = -1, view = -1;
    int importRows = 0, plainRows = 0;
    for (int round = 0; round < 2; ++round) {
        qint64 v = -1;
        const qint64 p = timePlain(tree, plainRows);
        const qint64 i = timeImport(tree, importRows, v);
        if (p < 0 || i < 0)
            return 1;
        plain = plain < 0 ? p : std::min(plain, p);
        import = import < 0 ? i : std::min(import, i);
        view = view < 0 ? v : std::min(view, v);
    }
    if (importRows != plainRows)
        return fail(QStringLiteral("rows differ: import %1, plain %2").arg(importRows).arg(plainRows)), 1;

    out << "archive import of " << kFiles << " files into " << kArchiveRows << " rows\n"
        << "  import (button to message): " << import / 1000000.0 << " ms\n"
        << "  plain list + insert:        " << plain / 1000000.0 << " ms\n"
        << "  ratio import/plain:         " << double(import) / double(plain) << "\n"
        << "  one view of all " << importRows << " rows by title: " << view / 1000000.0
        << " ms (the import shows all rows twice)\n";
    return 0;
}
