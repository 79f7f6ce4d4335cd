#pragma once
// Registration files (".RGT") listed into the playlist table: one playlist row per file,
// its path split into drive, folder path, bank folder and file name, registration "0",
// viewer "OFF".
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class Connection;
}

namespace runs {

struct RgtIntoPlaylistResult {
    int rows = 0; // files handed to the insert
};

// Inserts one playlist row from its parts; it gives the row its sort number.
using PlaylistPartsInsert =
    std::function<void(const QString& titel, const QString& laufw, const QString& pfad, const QString& regbk,
                       const QString& filename, const QString& reg, const QString& open)>;

// Every file of `files` (full names) through `insert`, in one batch that commits what ran: the
// rows written before a failing insert stay, and the failure is thrown. progress(done, total)
// is called after each file is split, before its insert.
RgtIntoPlaylistResult rgtFilesIntoPlaylist(platform::Connection& verbindung, const QStringList& files,
                                           const PlaylistPartsInsert& insert,
                                           const std::function<void(int done, int total)>& progress = {});

} // namespace runs
