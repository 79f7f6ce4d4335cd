#pragma once
// The recursive file search: files below a folder whose names match any of the
// masks (without regard to case), depth first, each file once.
#include <QString>
#include <QStringList>

namespace platform {

struct FileSearchResult {
    QStringList files; // full names, with "/" as separator
    int skipped = 0;   // entries that could not be listed (names the file system cannot give back)
};

// Searches the folder, and its subfolders when subfolders is set. Folder links are not
// followed (no loops); folders that cannot be read are passed over; entries that are
// folders never count as files, whatever their name.
FileSearchResult findFiles(const QString& folder, const QStringList& masks, bool subfolders);

} // namespace platform
