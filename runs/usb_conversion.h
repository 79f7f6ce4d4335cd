#pragma once
// The playlist converted for the USB stick: every row pointed into the folder "MyKeyb" at
// the root of the stick (drive "I:/" on the keyboard), rows that became equal removed (the
// first stays), and the rows in the playlist view's order written as a playlist file.
#include <QString>

#include <functional>

namespace platform {
class Connection;
class Dataset;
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

} // namespace runs
