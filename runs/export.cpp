/*
 * Writes the rows the archive view shows to a text file. The lines are gathered in one byte
 * buffer. They are read in one pass through readViewRows under a read snapshot, or, when that read
 * reports it could not do it, by walking the view. The scope guard puts the view back on its first
 * row with its controls on, and only then is the buffer written to the file in one call. A single
 * counter in the result drives both the row count and the progress calls.
 */
#include "runs/export.h"

#include "db/database.h"
#include "db/view_rows.h"
#include "files/filewriter.h"
#include "files/textfile.h"
#include "store/columns.h"

#include <QScopeGuard>

namespace runs {

namespace fu = store::fundus;

namespace {

// One export line with its line end.
void Exportzeile_anhaengen(QByteArray& daten, const QString& titel, const QString& pfad, const QString& reg,
                           const QString& open, const QString& af1)
{
    // Five fields, with a TAB after each of the first four and CR LF after the last. Each field
    // goes in as textToBytes gives it, without quoting.
    daten += platform::textToBytes(titel);
    daten += '\t';
    daten += platform::textToBytes(pfad);
    daten += '\t';
    daten += platform::textToBytes(reg);
    daten += '\t';
    daten += platform::textToBytes(open);
    daten += '\t';
    daten += platform::textToBytes(af1);
    daten += "\r\n";
}

} // namespace

ExportResult exportShownRows(platform::Connection& verbindung, platform::Dataset& archive, const QString& file,
                             const std::function<void(int done, int total)>& progress)
{
    ExportResult ergebnis;
    ergebnis.file = file;
    QByteArray daten;
    {
        // Controls stay off while rows are read. The guard returns the view to its first row and
        // turns them on again on every exit from this block, including a throw.
        archive.disableControls();
        const auto weiter = qScopeGuard([&archive] {
            archive.first();
            archive.enableControls();
        });
        if (archive.isActive()) {
            const int gesamt = archive.recordCount();
            const auto zeile_fertig = [&] {
                ++ergebnis.rows;
                // Progress comes every 500 rows and at the last row: with 1200 rows it is called
                // at 500, 1000 and 1200.
                if (progress && (ergebnis.rows % 500 == 0 || ergebnis.rows == gesamt))
                    progress(ergebnis.rows, gesamt);
            };
            // One read transaction: the rows are read as they stand at one moment, under one read lock.
            platform::ReadSnapshot lesen(verbindung);
            // About 128 bytes per row are reserved up front; a longer line only makes the buffer
            // grow.
            daten.reserve(qsizetype(gesamt) * 128);
            const bool in_einem_zug = platform::readViewRows(
                verbindung, archive, QString(fu::PLId),
                {QString(fu::ATitel), QString(fu::APfad), QString(fu::AReg), QString(fu::AOpen), QString(fu::AF1)},
                [&](const platform::Cursor& z) {
                    Exportzeile_anhaengen(daten, z.text(1), z.text(2), z.text(3), z.text(4), z.text(5));
                    zeile_fertig();
                });
            // Whatever the one-pass read appended is dropped, and the count goes back to 0, so the
            // walk below writes no row twice.
            if (!in_einem_zug) {
                daten.clear();
                ergebnis.rows = 0;
                for (archive.first(); !archive.eof(); archive.next()) {
                    Exportzeile_anhaengen(daten, archive.field(QString(fu::ATitel)), archive.field(QString(fu::APfad)),
                                          archive.field(QString(fu::AReg)), archive.field(QString(fu::AOpen)),
                                          archive.field(QString(fu::AF1)));
                    zeile_fertig();
                }
            }
            // Ends the read snapshot once every row is in the buffer.
            lesen.commit();
        }
    }
    // Runs after the guard. When the view was not active, the buffer is empty and an empty file is
    // written.
    platform::writeFile(file, daten);
    return ergebnis;
}

} // namespace runs
