#pragma once
// The recursive file search: files below a folder whose names match any of the
// masks (without regard to case), depth first, each file once.
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// An entry the search passed over, and why.
struct PassedOver {
    enum class Why {
        NameNotText,       // a matching name whose bytes are no text in the file system's encoding
        FolderNameNotText, // the same for a folder (with subfolders): everything in it is passed over
        FolderUnreadable,  // a folder that cannot be read
        LinkToNothing,     // a matching link whose target is not there
        NoFile,            // a matching entry that is no file (a device, a pipe)
    };
    QString path; // the folder it lies in and its name, "/" as separator; bytes of a name that are
                  // no text stand as U+FFFD, so the path names the entry only for the eye
    Why why = Why::NoFile;
};

struct FileSearchResult {
    QStringList files; // full names, with "/" as separator
    // Matching entries that could not be listed and (with subfolders) folders that could not be
    // searched, in the order the search met them.
    QList<PassedOver> skipped;
};

// Searches the folder, and its subfolders when subfolders is set, depth first: a folder's
// files in name order, then its subfolders in name order. Folder links are not followed
// (no loops); folders that cannot be read are passed over; entries that are folders never
// count as files, whatever their name.
FileSearchResult findFiles(const QString& folder, const QStringList& masks, bool subfolders);

} // namespace platform
