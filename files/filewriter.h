#pragma once
// The one way the program writes a file. Every file it writes (tag fields,
// playlists and their listings, Readme files, exports, converted playlists,
// copies) goes through here:
//
//   - the new content is written beside the target, never into it;
//   - every byte is checked to have reached the file (a full disk fails here,
//     with the system's reason, not at some later flush);
//   - only then the target is replaced in one rename, so at every moment the
//     target is the old file or the new one, never a short or missing one.
//
// On any failure the target keeps its old bytes and nothing is left beside it.
//
// A target that is a link (also one that points nowhere) is never written: the write is
// refused before anything is written, and the link and what it points at stay as they are.
// Only the last part of the path counts: folders on the way may be links.
//
//   platform::writeFile(path, bytes);             // throws platform::Error
//   platform::tryWriteFile(path, bytes, &reason); // false and the reason
//   platform::FileWriter w(path);                 // piece by piece:
//   w.open() && w.write(a) && w.write(b) && w.commit();
//
// Copies go through platform::copyFile below, which uses the same writer.
#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

namespace platform {

class FileWriter {
public:
    explicit FileWriter(const QString& path);
    // A write that was not committed is dropped; the target stays as it was.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Starts the new content beside the target.
    bool open();
    // Appends bytes; false when not every byte reached the file.
    bool write(QByteArrayView data);
    // Appends n NUL bytes, left as a hole where the file system keeps sparse files.
    bool writeZeros(qint64 n);
    // Replaces the target with the new content, once every byte is known to be there.
    bool commit();
    // Drops the new content; the target stays as it was.
    void cancel();

    // The reason of the first failure, in the system's words where it gave one.
    QString errorString() const { return m_error; }
    // Bytes of new content so far.
    qint64 size() const { return m_size; }
    QString path() const { return m_path; }
    // The underlying file, for what the writer does not cover (permissions, file times) before commit().
    QFileDevice& device() { return m_file; }

private:
    bool fail(const QString& reason);
    bool fillHole();

    QString m_path;
    QSaveFile m_file;
    QString m_error;
    qint64 m_size = 0;    // logical size of the new content
    qint64 m_written = 0; // bytes up to the end of the last real write (or hole filled)
    bool m_failed = false;
};

// Writes the bytes as the whole new content of the file. On failure throws
// platform::Error with the file's name and the system's reason; the file keeps its old bytes.
void writeFile(const QString& path, const QByteArray& data);
// The same without an exception: false and the reason (a full sentence naming the file) in *reason.
bool tryWriteFile(const QString& path, const QByteArray& data, QString* reason = nullptr);

// The sentence the two above give for a failed write.
QString writeFailedText(const QString& path, const QString& reason);

// True when the last part of the path is a link (a symbolic link, also a dangling one, or a
// junction); folders above it may be links without counting.
// The file's own read-only mark (no write permission for anyone), not what this user may do:
// a file so marked stays unwritten also for a user whom the system would let write it.
bool isMarkedReadOnly(const QString& path);
bool isLink(const QString& path);
// The reason a write into a link is refused with, as the writer's other reasons: a sentence
// about "the file", to stand after the file's name.
QString linkRefusedReason();

// The one file copy of the program (backups, restores, USB copies): copies source to
// destination through this file writer, replacing an existing
// destination in one step, so that at every moment the destination is the old file or the
// whole copy. True only when the destination now holds the whole copy; on failure the
// destination keeps its old bytes and *reason (when given) says why in a full sentence.
bool copyFile(const QString& source, const QString& destination, QString* reason = nullptr);

} // namespace platform
