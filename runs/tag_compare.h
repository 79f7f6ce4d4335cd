#pragma once
// The tags of the archive rows against the tag fields of their registration files,
// in bulk and for one row.
//
// The comparison first reads every archive row and every file once, then decides
// what each file and each of its rows become, then stores the rows in one
// transaction and only after their commit writes the files, each read again right
// before its write. A file whose write fails stops the run, and the rows of that
// file and of the files after it get their old tags back: a file and its rows never
// end up one changed and the other not. When the rows cannot be stored (another
// program holds the archive beyond the connection's wait), no file is touched. The
// counts are of what stayed stored and written: rows stored, files whose bytes
// changed (a file named by several rows, in whatever spelling, once), and the files
// passed over.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace platform {
class Connection;
}

namespace runs {

// progress(done, total): progress(0, total) when a step of the run begins (reading the
// rows and files, writing the files), then every few rows or files.
using TagProgress = std::function<void(int done, int total)>;

enum class TagDirection {
    FilesIntoArchive = 1, // the files' tags into the rows
    ArchiveIntoFiles = 2, // the rows' tags into the files
    BothWays = 3,         // both get the union
};

enum class TagLists {
    Replace = 0, // the source's list in place of the target's
    Merge = 1,   // both lists merged
};

struct TagRunResult {
    enum class Stop {
        None,           // the run went through
        FileUnreadable, // a file that is there could not be read; nothing was changed
        NotStored,      // the rows could not be stored; nothing was changed
        FileNotWritten, // a file could not be written; the run stopped there
    };
    int rowsChanged = 0;  // archive rows whose new tag list stayed stored
    int filesChanged = 0; // files whose tag field's bytes changed
    int missing = 0;      // no file at the row's path
    int withoutField = 0; // the file has no tag field
    int readOnly = 0;     // the file is marked read-only and would have been written
    int passedOver() const { return missing + withoutField + readOnly; }

    Stop stop = Stop::None;
    QString stopFile; // the file at which the run stopped
    QString reason;   // why it stopped

    // Rows could not be stored: what the run would have changed.
    int rowsToChange = 0;
    int filesToWrite = 0;

    // A file was not written: its rows and those of the files after it that were stored.
    int rowsToSetBack = 0;     // rows that were to get their old tags back
    int rowsSetBack = 0;       // rows that did
    QString setBackError;      // why the others did not
    QStringList notSetBack;    // the files of the rows that keep the new tags, each once

    bool complete() const { return stop == Stop::None; }
};

// Compares the tags of every archive row with those of its file, in the direction given;
// the tag column's separators are cleaned up with the rows stored. Throws platform::Error
// when the rows cannot be read.
TagRunResult compareTags(platform::Connection& c, TagDirection direction, TagLists lists,
                         const TagProgress& progress = {});

// Empties the tag fields of the files at these paths (as the rows hold them), first to last;
// a file named several times is emptied, and counted, once; a field without tags stays as it
// is. The archive rows keep their tags. A failing file stops the run (stop, stopFile, reason).
TagRunResult deleteFileTags(const QStringList& paths, const TagProgress& progress = {});

// Reads the file again and writes the tags into its field (the writer takes the head and
// tail of that very read); the reason when it was not written, else "".
QString writeTagsIntoFile(const QString& path, const QString& tags);

// The tags into one archive row and its file: the row first, so that when another program
// holds the archive nothing is changed at all; when the file then takes no tags, the row gets
// its old ones back.
struct RowAndFileResult {
    enum class Outcome {
        Written,      // row and file hold the tags
        RowGone,      // no row with this key: nothing was written
        FileMissing,  // no file at the path: nothing was written (reason says so)
        RowNotStored, // the row could not be stored: nothing was written (reason)
        FileFailed,   // the file was not written (reason); see rowSetBack
    };
    Outcome outcome = Outcome::Written;
    QString reason;
    bool rowSetBack = false; // FileFailed: the row holds its old tags again
    QString setBackError;    // FileFailed and not set back: why
};
RowAndFileResult writeTagsIntoRowAndFile(platform::Connection& c, qint64 id, const QString& path,
                                         const QString& tags);

} // namespace runs
