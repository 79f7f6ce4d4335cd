// The archive export of the shown rows ("Bt_Export", from the press to the closing
// message) with 200,000 rows shown by title, against one SELECT in the same view
// order with the sqlite3 C API writing the same lines to a file with the same
// durability (written beside, flushed, renamed). Both files are compared byte for byte.
#include "archive/unit_Playlist_Fundus.h"
#include "bench/support/bench_support.h"
#include "db/database.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <cstdio>

using namespace benchsupport;

namespace {

constexpr int ArchivZeilen = 200000;

void archivAnlegen(const QString& datei)
{
    CDatabase db(datei);
    db.exec("BEGIN");
    {
        CStatement a(db, "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, '', '', '240101_1200', '')");
        for (int i = 0; i < ArchivZeilen; ++i) {
            bindArchiveRow(a, i, ArchivZeilen, 6)
                .bind(5, i % 3 ? QStringLiteral("|pop|rock|ballade %1|").arg(i % 50) : QString(""));
            a.run();
        }
    }
    db.exec("UPDATE PL_Tab SET AF5 = 'AF5_PL_Tab_' || ATitel || APfad || AReg || AOpen");
    db.exec("COMMIT");
}

// One SELECT in the view's order, each row one line of the five fields, the file written whole.
void grundlinie(const QString& datenbank, const QString& datei)
{
    CDatabase db(datenbank);
    CStatement q(db, "SELECT ATitel, APfad, AReg, AOpen, AF1 FROM PL_Tab\nORDER BY UPPER(ATitel) \nASC");
    QByteArray bytes;
    while (q.step()) {
        for (int c = 0; c < 5; ++c) {
            if (c > 0)
                bytes += '\t';
            bytes.append(reinterpret_cast<const char*>(sqlite3_column_text(q.handle(), c)),
                         sqlite3_column_bytes(q.handle(), c));
        }
        bytes += "\r\n";
    }
    if (!writeDurably(datei, bytes))
        std::exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    quietQtMessages();

    testsupport::ProgramFixture program;
    if (!program.openArchive([](const QString& db) { archivAnlegen(db); })) {
        std::fprintf(stderr, "the archive did not open: %s\n", qPrintable(program.problems()));
        return 1;
    }
    TForm_Playlist_Fundus* f = Form_Playlist_Fundus;
    f->DB_Alle_zeigen_Sort_Titel(1);
    QCoreApplication::processEvents();
    if (f->ZQuery1->recordCount() != ArchivZeilen)
        return 1;
    const QString ordner = program.path(QStringLiteral("Kadenzo_Fundus/"));
    const QString grundDatei = program.path(QStringLiteral("grundlinie.txt"));

    auto exportDateien = [&] { return program.archiveFolderFiles(QStringLiteral("Fundus_in_Textform_*")); };
    const Comparison c = alternate(
        rounds(),
        {[&] {
             for (const QString& alt : exportDateien())
                 QFile::remove(ordner + alt);
             program.dialogs.clear();
         },
         [&] {
             f->Bt_Export->click();
             QCoreApplication::processEvents();
         }},
        {[&] { QFile::remove(grundDatei); }, [&] { grundlinie(program.databasePath(), grundDatei); }},
        [&](bool unsere) {
            if (!unsere)
                return QFileInfo(grundDatei).size() > 0;
            const QStringList dateien = exportDateien();
            return program.dialogs.errors().isEmpty() && program.dialogs.messages().size() == 1 && dateien.size() == 1;
        });
    const QStringList dateien = exportDateien();
    if (dateien.size() != 1 || testsupport::readFile(ordner + dateien.first()) != testsupport::readFile(grundDatei)) {
        std::fprintf(stderr, "the export differs from the baseline's file\n");
        return 1;
    }
    report("export of 200,000 shown rows", c, 1.5, "one SELECT + durable write");
    return 0;
}
