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
//   the target are never followed: a file is never written or deleted through one.
// - Deleting starts only when every entry of the source has been copied; it
//   never leaves the target folder. A name that the source holds in any case
//   ("Styles" against "styles") is kept, since sticks ignore case.
#include <QString>
#include <QStringList>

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

} // namespace platform
