#include "runs/copy_into_archive.h"

#include "db/database.h"
#include "db/errors.h"
#include "db/view_rows.h"
#include "formats/playlist_zeilen.h"
#include "runs/globl_import.h"
#include "store/columns.h"
#include "store/duplicate_keys.h"
#include "store/fundus_rows.h"
#include "store/fundus_tags.h"

#include <optional>
#include <vector>

namespace runs {

namespace pl = store::playlist;

namespace {

// Every row of the playlist view, as it stands: with the view's own statement in one pass
// where it still gives the view's rows, else through the view.
std::vector<ArchiveRowValues> playlistRows(platform::Connection& verbindung, platform::Dataset& playlist)
{
    std::vector<ArchiveRowValues> zeilen;
    zeilen.reserve(size_t(qMax(0, playlist.recordCount())));
    if (platform::readViewRows(verbindung, playlist, QString(pl::PL1_Id),
                               {QString(pl::BTITEL), QString(pl::BLaufw), QString(pl::BPFAD), QString(pl::BRegBk),
                                QString(pl::BFileName), QString(pl::BREG), QString(pl::BOPEN)},
                               [&zeilen](const platform::Cursor& z) {
                                   zeilen.push_back({z.text(1),
                                                     playlist::Pfad_zusammenfassen(z.text(2), z.text(3), z.text(4),
                                                                                   z.text(5)),
                                                     z.text(6), z.text(7)});
                               }))
        return zeilen;
    zeilen.clear();
    for (playlist.first(); !playlist.eof(); playlist.next())
        zeilen.push_back({playlist.field(QString(pl::BTITEL)),
                          playlist::Pfad_zusammenfassen(playlist.field(QString(pl::BLaufw)),
                                                        playlist.field(QString(pl::BPFAD)),
                                                        playlist.field(QString(pl::BRegBk)),
                                                        playlist.field(QString(pl::BFileName))),
                          playlist.field(QString(pl::BREG)), playlist.field(QString(pl::BOPEN))});
    return zeilen;
}

} // namespace

QString archiveTagOf(const QString& kuerzel)
{
    return kuerzel.isEmpty() ? QString() : QLatin1Char('|') + kuerzel + QLatin1Char('|');
}

void copyRowIntoArchive(platform::Dataset& insert, const ArchiveRowValues& zeile, const QString& kuerzel)
{
    globl::Fundus_Zeile_einfuegen(insert, zeile.titel, zeile.pfad, zeile.reg, zeile.open, archiveTagOf(kuerzel),
                                  QString(), QString(), globl::Fundus_Zeitstempel());
}

namespace {

// The rows read and inserted, and the keys made anew when a row was inserted; the duplicate
// removal is the caller's. Runs inside the caller's batch.
CopyIntoArchiveResult kopieren(platform::Connection& verbindung, platform::Dataset& playlist, const QString& kuerzel,
                               const std::function<void(int done, int total)>& progress)
{
    CopyIntoArchiveResult ergebnis;
    // Every playlist row is read before the first one goes into the archive.
    const std::vector<ArchiveRowValues> zeilen = playlistRows(verbindung, playlist);
    ergebnis.rows = int(zeilen.size());
    // The same insert as copyRowIntoArchive's, prepared once for all rows.
    std::optional<store::fundus::RowInserter> einfuegen;
    const QString tag = archiveTagOf(kuerzel);
    for (const ArchiveRowValues& zeile : zeilen) {
        try {
            if (!einfuegen)
                einfuegen.emplace(verbindung);
            einfuegen->insert({zeile.titel, zeile.pfad, zeile.reg, zeile.open, tag, QString(), QString(),
                               globl::Fundus_Zeitstempel()});
        } catch (const platform::Error& e) {
            ergebnis.failedRow = ergebnis.copied + 1;
            ergebnis.failedTitle = zeile.titel;
            ergebnis.failure = e.text();
            break;
        }
        ++ergebnis.copied;
        if (progress && ergebnis.copied % 20 == 0)
            progress(ergebnis.copied, ergebnis.rows);
    }
    // The keys of the new rows are made once, for the duplicate removal.
    if (ergebnis.copied > 0)
        store::fundus::refreshDuplicateKeys(verbindung);
    return ergebnis;
}

} // namespace

CopyIntoArchiveResult copyIntoArchive(platform::Connection& verbindung, platform::Dataset& playlist,
                                      const QString& kuerzel, const std::function<void(int done, int total)>& progress)
{
    // One batch for the copy, the keys, the duplicate removal and the merge; what was copied
    // before a failing row stays.
    platform::CommitWhatRan transaktion(verbindung);
    CopyIntoArchiveResult ergebnis;
    std::optional<platform::Error> abbruch;
    try {
        ergebnis = kopieren(verbindung, playlist, kuerzel, progress);
        // The duplicate removal and the merge read the archive in one pass.
        if (const std::optional<QString> fehler =
                store::fundus::Doppelte_entfernen_und_Pfade_zusammenfuehren(verbindung)) {
            ergebnis.mergeFailed = true;
            ergebnis.mergeFailure = *fehler;
        }
    } catch (const platform::Error& e) {
        abbruch = e;
    }
    try {
        transaktion.commit();
    } catch (const platform::Error& e) {
        // Rolled back: the copy, the keys and the merge are all gone. When a failure ended the
        // batch on the way, the commit names that first failure.
        CopyIntoArchiveResult nichts;
        nichts.rows = ergebnis.rows;
        nichts.nothingKept = true;
        nichts.failure = e.text();
        return nichts;
    }
    if (abbruch)
        throw *abbruch;
    return ergebnis;
}

} // namespace runs
