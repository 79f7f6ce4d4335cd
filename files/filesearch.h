#pragma once
// The recursive file search: files below a folder whose names match any of the
// masks (without regard to case), depth first, each file once.
#include <QString>
#include <QStringList>

namespace platform {

struct FileSearchResult {
    QStringList files; // full names, with "/" as separator
    // Matching files and (with subfolders) folders that could not be listed: names whose
    // bytes are not valid in the file system's encoding, folders that cannot be read,
    // links to nothing.
    int skipped = 0;
};

// Searches the folder, and its subfolders when subfolders is set, depth first: a folder's
// files in name order, then its subfolders in name order. Folder links are not followed
// (no loops); folders that cannot be read are passed over; entries that are folders never
// count as files, whatever their name.
FileSearchResult findFiles(const QString& folder, const QStringList& masks, bool subfolders);

} // namespace platform
