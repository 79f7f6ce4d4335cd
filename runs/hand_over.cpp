#include "runs/hand_over.h"

#include "db/database.h"
#include "db/view_rows.h"
#include "store/columns.h"
#include "store/duplicate_keys.h"

#include <array>
#include <vector>

namespace runs {

namespace fu = store::fundus;

HandOverResult handOverShownRows(platform::Connection& verbindung, platform::Dataset& archive,
                                 const PlaylistRowInsert& insert,
                                 const std::function<void(int done, int total)>& progress)
{
    HandOverResult ergebnis;
    // The four fields of each shown row: title, path, registration, viewer.
    std::vector<std::array<QString, 4>> zeilen;
    zeilen.reserve(std::size_t(qMax(0, archive.recordCount())));
    // One batch for the rows, their keys and the duplicate removal; what ran before a failure stays.
    platform::CommitWhatRan transaktion(verbindung, platform::Subject::Playlist);
    if (platform::readHeldRows(verbindung, archive, QString(fu::Table), QString(fu::PLId),
                               {QString(fu::ATitel), QString(fu::APfad), QString(fu::AReg), QString(fu::AOpen)},
                               [&zeilen](const platform::Cursor& z) {
                                   zeilen.push_back({z.text(1), z.text(2), z.text(3), z.text(4)});
                               })) {
        // The view ends on its last row, as after a walk through it.
        archive.last();
    } else {
        zeilen.clear();
        for (archive.first(); !archive.eof(); archive.next())
            zeilen.push_back({archive.field(QString(fu::ATitel)), archive.field(QString(fu::APfad)),
                              archive.field(QString(fu::AReg)), archive.field(QString(fu::AOpen))});
    }
    const int gesamt = int(zeilen.size());
    for (const auto& felder : std::as_const(zeilen)) {
        insert(felder[0], felder[1], felder[2], felder[3]);
        ++ergebnis.rows;
        if (progress && ergebnis.rows % 40 == 0)
            progress(ergebnis.rows, gesamt);
    }
    store::playlist::refreshDuplicateKeys(verbindung);
    store::playlist::removeDuplicates(verbindung);
    transaktion.commit();
    return ergebnis;
}

} // namespace runs
