#pragma once
// Playlist rows copied into the archive: each row of the playlist view becomes an archive
// row (title, the whole path, registration, viewer) with the tag the user typed; then the
// duplicate keys are made anew and duplicates removed, and afterwards the rows that share
// a path share their tags, all in one batch.
#include <QString>

#include <functional>

namespace platform {
class Connection;
class Dataset;
} // namespace platform

namespace runs {

// One playlist row's values for the archive.
struct ArchiveRowValues {
    QString titel;
    QString pfad; // drive, folder path, bank folder and file name joined
    QString reg;
    QString open;
};

// The tag column of a new row: the typed tag framed with "|"; NULL for no tag.
QString archiveTagOf(const QString& kuerzel);

// Inserts one archive row of these values through `insert` (whose statement it replaces;
// the dataset stays closed) with the tag `kuerzel` typed in the archive window.
void copyRowIntoArchive(platform::Dataset& insert, const ArchiveRowValues& zeile, const QString& kuerzel);

// Every row of `playlist` (the view over PL1, in its order) is read before the first insert,
// then inserted as copyRowIntoArchive inserts it, through one statement prepared once; a failing
// insert ends the inserts and is named in the result, the rows inserted before it stay. Then, when
// a row was inserted, the archive's duplicate keys are made anew; the duplicates are removed in any
// case, and the tag lists of rows that share a path are merged over the whole archive (all or
// nothing). All of it in one batch that commits what ran: a failing merge undoes its own writes
// only, the copy stays, and the failure is handed back in `mergeFailure` (the run does not throw
// for it). When the batch cannot be kept (its COMMIT fails, or a failure such as a full disk
// ended it on the way), nothing of it is in the archive: `nothingKept` says so and `failure`
// gives the first error. progress(done, total) follows the inserts. The views are not refreshed.
// Throws platform::Error::busy() when another program holds the file past the wait (nothing
// changed), and the error of any other statement that fails on the way (what ran is kept).
struct CopyIntoArchiveResult {
    int rows = 0;        // playlist rows read
    int copied = 0;      // archive rows inserted (duplicates among them go afterwards)
    int failedRow = 0;   // the playlist row (from 1) whose insert failed; 0 when none did
    QString failedTitle; // its title
    QString failure;     // why it failed
    bool mergeFailed = false;
    QString mergeFailure;
    bool nothingKept = false; // the batch was rolled back: no row was copied, `failure` says why
    bool complete() const { return failedRow == 0 && !nothingKept; }
};
CopyIntoArchiveResult copyIntoArchive(platform::Connection& verbindung, platform::Dataset& playlist,
                                      const QString& kuerzel,
                                      const std::function<void(int done, int total)>& progress = {});

} // namespace runs
