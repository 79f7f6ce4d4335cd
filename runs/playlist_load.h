#pragma once
// The load of playlist files (".tsv") into the playlist table PL1: one file, or every file
// of a list (all playlists below a folder). The rows get the sort numbers that follow
// the counter, or the highest sort number in the table when that is higher: appended rows
// come after every row there. The whole load is one group of statements that keeps what ran.
//
// A file that cannot be read is named in the result with the reason and adds no row;
// the files before and after it are read all the same, and the rows already in the
// table stay.
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class Connection;
}

namespace runs {

struct PlaylistLoadResult {
    int files = 0;      // files read into the table
    int rows = 0;       // rows inserted
    QStringList failed; // the files that could not be read (as given)
    QStringList errors; // for each of them, why (a sentence for the user)
    bool complete() const { return failed.isEmpty(); }
};

struct PlaylistLoadSteps {
    // Before each file: (number of the file from 1, number of files).
    std::function<void(int done, int total)> file;
    // The lines of the current file: (0, lines) before its first row, (i, lines) after every tenth
    // line index i, (lines, lines) after its last row.
    std::function<void(int done, int total)> progress;
    // After the rows of every file, inside the load's group of statements (the duplicate keys and
    // the like); not called when no file could be read.
    std::function<void()> afterRows;
};

// The lines of each file from the second on (the first line is the file's head) into PL1;
// sortCounter: the last sort number used (raised to the table's highest), left at the last one given.
PlaylistLoadResult loadPlaylists(platform::Connection& c, const QStringList& files, int& sortCounter,
                                 const PlaylistLoadSteps& steps = {});
// The same for one file.
PlaylistLoadResult loadPlaylist(platform::Connection& c, const QString& file, int& sortCounter,
                                const PlaylistLoadSteps& steps = {});

} // namespace runs
