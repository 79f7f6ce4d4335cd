#pragma once
// The playlist converted for the USB stick: every row pointed into the folder "MyKeyb" at
// the root of the stick (drive "I:/" on the keyboard), rows that became equal removed (the
// first stays), and the rows in the playlist view's order written as a playlist file.
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class Connection;
class Dataset;
struct FolderTree;
} // namespace platform

namespace runs {

struct UsbConversionResult {
    int rows = 0;    // lines written below the header
    QString file;    // the playlist file written
};

// `playlist` is the view over PL1 whose order the file takes; it is refreshed and left on its
// first row. progress(done, total) is called as the lines are made. Throws platform::Error when
// a statement fails or the file cannot be written (the rows are converted then all the same).
UsbConversionResult convertPlaylistForStick(platform::Connection& verbindung, platform::Dataset& playlist,
                                            const QString& file,
                                            const std::function<void(int done, int total)>& progress = {});

// ---------------------------------------------------------------- the keyboard's data for the stick

struct TreeCopyResult {
    int copied = 0;      // files now in the copy
    QStringList failed;  // files that could not be copied (native separators)
    QStringList leftOut; // what the listing left out: links, what cannot be read, what is no file
    bool complete() const { return failed.isEmpty() && leftOut.isEmpty(); }
};

// Every file of `tree` (the listing of `from`) to the same relative path below `to`, replacing
// what is there; what the listing left out is named beside the files that failed.
// progress(done, total) is called after each file.
TreeCopyResult copyFolderTree(const QString& from, const platform::FolderTree& tree, const QString& to,
                              const std::function<void(int done, int total)>& progress = {});

struct PlaylistFilesResult {
    int files = 0;      // playlists converted
    int lines = 0;      // their lines
    QStringList failed; // file and why
};

// Every playlist (".tsv", ".TSV") below the folder rewritten for the stick ("C:/REGIST/" becomes
// "I:/Mykeyb/MyRegists/", in any case) under a name ending in "_usb.tsv"; the original goes only
// when its converted file is written whole. progress(done, total) is called after each file.
PlaylistFilesResult convertPlaylistFilesForStick(const QString& folder,
                                                 const std::function<void(int done, int total)>& progress = {});

} // namespace runs
