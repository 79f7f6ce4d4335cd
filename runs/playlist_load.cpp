/*
 * Loads playlist files into PL1 through one shared routine inside a CommitWhatRan group. Each
 * file's lines are read and then inserted by store::playlist::insertLines, which advances the
 * caller's sortCounter; how far the counter moved gives the rows added. A file whose read throws
 * is recorded with its reason and skipped. afterRows runs once at the end when at least one file
 * loaded, and then the group commits.
 */
#include "runs/playlist_load.h"

#include "db/database.h"
#include "db/errors.h"
#include "formats/playlist_zeilen.h"
#include "store/playlist_rows.h"

#include <QDir>

#include <algorithm>

namespace runs {

namespace {

// backslashes: the list's names are a folder search's, the platform's separators read as "/"
// (a "\" only where it is the separator; elsewhere it is a character of the name).
PlaylistLoadResult laden(platform::Connection& c, const QStringList& files, int& sortCounter,
                         const PlaylistLoadSteps& steps, bool backslashes)
{
    PlaylistLoadResult result;
    platform::CommitWhatRan gruppe(c, platform::Subject::Playlist);
    // Raised first, so new rows never reuse a sort number already in the table: a counter of 5 and
    // a highest number of 9 make the rows follow 9.
    sortCounter = std::max(sortCounter, store::playlist::highestSortNumber(c));
    int n = 0;
    for (const QString& datei : files) {
        ++n;
        if (steps.file)
            steps.file(n, int(files.size()));
        // Only the list form converts native separators; a single file is taken exactly as given.
        const QString pfad = backslashes ? QDir::fromNativeSeparators(datei) : datei;
        playlist::Playlistzeilen zeilen;
        try {
            zeilen = playlist::Playlistdatei_zeilen(pfad);
        } catch (const platform::Error& e) {
            result.failed << datei;
            result.errors << e.text();
            continue;
        }
        const int gesamt = int(zeilen.size());
        if (steps.progress)
            steps.progress(0, gesamt);
        const int vorher = sortCounter;
        // The counter's movement is the row count: moving from 10 to 14 adds 4 rows.
        store::playlist::insertLines(c, zeilen, 1, sortCounter, steps.progress);
        result.rows += sortCounter - vorher;
        ++result.files;
        if (steps.progress)
            steps.progress(gesamt, gesamt);
    }
    if (result.files > 0 && steps.afterRows)
        steps.afterRows();
    gruppe.commit();
    return result;
}

} // namespace

PlaylistLoadResult loadPlaylists(platform::Connection& c, const QStringList& files, int& sortCounter,
                                 const PlaylistLoadSteps& steps)
{
    return laden(c, files, sortCounter, steps, true);
}

PlaylistLoadResult loadPlaylist(platform::Connection& c, const QString& file, int& sortCounter,
                                const PlaylistLoadSteps& steps)
{
    return laden(c, QStringList{file}, sortCounter, steps, false);
}

} // namespace runs
