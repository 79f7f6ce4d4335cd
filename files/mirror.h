#pragma once
// The folder mirror: makes a target folder (the stick's folder) equal to a
// source folder (a backup). Files that are new or changed are copied, empty
// folders are made, and what the source does not hold is deleted from the
// target. Runs in the program itself, no child process, no shell.
//
// Safety:
// - An empty target, a root folder, a target that is a link or a file, and a
//   target inside the source (or the source inside the target) are refused.
// - Links in the source are not followed; they count as not copied. Links in
//   the target are never followed: a link where the source has a file or a
//   folder is removed as a link (what it points at stays as it is) and the
//   file or folder takes its place; a file is never written or deleted through
//   one. Where the system allows it (Unix), every folder and file of the target
//   is opened without following links, so that a folder replaced by a link
//   while the mirror runs is not entered either; nothing is made outside the target.
// - Each file on the target is the old one or the new one at every moment: the
//   new content is written beside it and then renamed over it (a rename replaces
//   a link in its place, it does not follow it). The new files of a run are
//   flushed to the disk together, once, before the renames; then the folders.
// - Deleting starts only when every entry of the source has been copied and no
//   folder or file of the source on the target has been replaced by a link while
//   the mirror ran (each is checked before the first deletion, and each folder
//   again right before anything in it is deleted); it never leaves the target
//   folder. A name that the source holds in any case
//   ("Styles" against "styles") is kept, since sticks ignore case.
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace platform {

struct MirrorResult {
    QString refused;        // why nothing was done; empty when the mirror ran
    int copied = 0;         // files copied because they were new or changed
    int unchanged = 0;      // files the target already held alike
    int deleted = 0;        // files, folders and links removed from the target
    QStringList notCopied;  // source entries (relative paths) that are not in the target as they should be
    QStringList notDeleted; // target entries (relative paths) that could not be removed
    bool deletionsSkipped = false; // something was not copied, so nothing was deleted
    bool complete() const { return refused.isEmpty() && notCopied.isEmpty() && notDeleted.isEmpty(); }
};

// progress(done, total) is called after each file of the source (total: the number of its files).
MirrorResult mirrorFolder(const QString& source, const QString& target,
                          const std::function<void(int done, int total)>& progress = {});

// Everything below a folder, links below it not followed, as a copy of it must know it.
struct FolderTree {
    struct Entry {
        QString path;      // relative, with "/"
        bool folder = false;
        qint64 size = 0;   // files: bytes
        qint64 modified = 0; // files: time of the last change, ms since the epoch
    };
    QVector<Entry> entries; // depth first, a folder before what it holds, names in byte order
    // What a copy would leave out (relative paths; a folder ends with "/", the folder itself is "./"):
    // links (to files, to folders, to nothing), folders that cannot be read, what is neither file
    // nor folder (a pipe, a device), names that cannot be held as text.
    QStringList leftOut;
    int files() const;
};
FolderTree readFolderTree(const QString& folder);

} // namespace platform
