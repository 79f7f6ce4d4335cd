#include "runs/tag_compare.h"

#include "db/database.h"
#include "db/errors.h"
#include "files/filewriter.h"
#include "formats/globl.h"
#include "formats/globl_rgt.h"
#include "formats/globl_tags.h"
#include "store/fundus_tagfield.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <vector>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

namespace runs {

namespace {

constexpr int kStep = 40; // rows or files between two progress reports

void report(const TagProgress& progress, int done, int total)
{
    if (progress)
        progress(done, total);
}

// The keys under which the rows that name one file meet: the file itself where it is there (its
// canonical path), so that two spellings of one path count as one file; else the path cleaned.
class FileKeys {
public:
    QString key(const QString& path)
    {
        if (path.isEmpty())
            return QString();
#ifdef Q_OS_LINUX
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            const QString key = keyOfNoLink(path);
            if (!key.isEmpty())
                return key;
        }
#endif
        const QFileInfo info(path);
        const QString real = info.canonicalFilePath();
        if (!real.isEmpty())
            return real;
        return QDir::cleanPath(info.absoluteFilePath());
    }

    // The key of a file that is there and is no link (its last part), or "" where only key() tells:
    // its folder's canonical path and its own name. Each folder is resolved once, not once for
    // every file in it.
    QString keyOfNoLink(const QString& path)
    {
#ifdef Q_OS_LINUX
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QString name = path.mid(slash + 1);
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
            || QFile::decodeName(QFile::encodeName(name)) != name)
            return QString();
        const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
        auto it = m_folders.constFind(folder);
        if (it == m_folders.cend())
            it = m_folders.insert(folder, QFileInfo(folder).canonicalFilePath());
        if (it->isEmpty())
            return QString();
        return it->endsWith(QLatin1Char('/')) ? *it + name : *it + QLatin1Char('/') + name;
#else
        Q_UNUSED(path);
        return QString();
#endif
    }

private:
    QHash<QString, QString> m_folders; // a folder as the paths name it, and its canonical path
};

// One file and the rows that name it, in the order of the walk.
struct File {
    QString path;          // as its first row names it
    std::vector<int> rows; // indexes into the rows read
    bool readable = false; // the file is there and has a tag field
    QString tags;          // its tag list as read
    QByteArray field;      // its field's bytes as read
    QString target;        // the tag list it gets
    bool write = false;    // its field's bytes change
};

// One archive row as the run read it, and what it becomes.
struct Row {
    QVariant id;
    QString path;
    QString tags;
    QString target;
    bool change = false;
    int file = -1;
};

// Reads the file's tags once for all its rows; no file or no field: counted, and it stays unread.
// A file that is there but cannot be read throws.
// already: what a read of the file just found, when there was one.
void readFile(File& f, TagRunResult& r, const globl::RGT_Feldinhalt* already = nullptr)
{
    globl::RGT_Feldinhalt read;
    try {
        read = already ? *already : globl::RGT_Feld_lesen(f.path);
    } catch (const platform::Error&) {
        if (QFileInfo(f.path).isFile())
            throw;
        ++r.missing;
        return;
    }
    if (!read.gefunden) {
        ++r.withoutField;
        return;
    }
    f.readable = true;
    f.tags = read.tags;
    f.field = read.feld;
}

// Reads the file again just before its write (the writer takes the head and tail of that read)
// and writes its new tag list; the reason when the file changed meanwhile or the write failed.
QString writeFile(const File& f, TagRunResult& r)
{
    bool found = false;
    try {
        globl::RGT_Tags_lesen(f.path, &found);
    } catch (const platform::Error& error) {
        return error.text();
    }
    if (!found || globl::RGT_Feld_gelesen() != f.field)
        return QStringLiteral("Die Tags wurden nicht in \"%1\" geschrieben: Die Datei wurde seit dem Lesen verändert.")
            .arg(f.path);
    QString error;
    bool changed = false;
    if (!globl::RGT_Tags_schreiben(f.path, f.target, &error, &changed))
        return error;
    if (changed)
        ++r.filesChanged;
    return QString();
}

// What a row and its file become: the row's tag list and the file's tag list compared after
// normalising, in the direction, merged or replaced. Only what really changes is marked.
struct Target {
    QString row;
    QString file;
    bool changeRow = false;
    bool changeFile = false;
};

Target targetOf(TagDirection direction, TagLists lists, const QString& rowTags, const QString& fileTags)
{
    Target t{rowTags, fileTags};
    const QString K = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(rowTags));
    const QString T = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(fileTags));
    if (K == T)
        return t;
    const QString merged = globl::Kuerzel_bereinigen(K + T);
    const bool merge = lists == TagLists::Merge;
    if (direction == TagDirection::FilesIntoArchive)
        t.row = merge ? merged : T;
    else if (direction == TagDirection::ArchiveIntoFiles)
        t.file = merge ? merged : K;
    else
        t.row = t.file = merged;
    t.changeRow = t.row != rowTags;
    t.changeFile = t.file != fileTags;
    return t;
}

// What a file and each of its rows become. The rows meet the file one after the other, each
// with the file's list as the rows before it left it. Both ways, every row then gets the file's
// final list, the union of all: a second run right after finds nothing to do.
void compareFile(TagDirection direction, TagLists lists, File& f, std::vector<Row>& rows)
{
    QString fileTags = f.tags;
    for (const int i : f.rows) {
        Row& row = rows[i];
        if (row.tags == fileTags)
            continue;
        const Target t = targetOf(direction, lists, row.tags, fileTags);
        if (t.changeRow && direction == TagDirection::FilesIntoArchive) {
            row.target = t.row;
            row.change = true;
        }
        if (t.changeFile)
            fileTags = t.file;
    }
    if (direction == TagDirection::BothWays) {
        const QString all = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(fileTags));
        for (const int i : f.rows) {
            Row& row = rows[i];
            row.change = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(row.tags)) != all;
            row.target = all;
        }
    }
    f.target = fileTags;
    f.write = fileTags != f.tags && globl::RGT_Feldbytes(fileTags) != f.field;
}

// Stores the rows marked for change, all or none of them, together with the clean-up of the
// tag column; stored[i] tells which rows the store changed. Throws when nothing was stored.
//
// The savepoint inside the commit-what-ran batch makes it all or nothing; an all-or-nothing
// transaction of the connection layer would take both places.
void storeRows(platform::Connection& c, const std::vector<Row>& rows, std::vector<char>& stored)
{
    platform::CommitWhatRan batch(c);
    store::fundus::openTagRunSavepoint(c);
    try {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].change)
                stored[i] = store::fundus::storeTagsInRun(c, rows[i].id, rows[i].target) > 0;
        globl::AF1_Trennzeichen_bereinigen(c, nullptr);
        store::fundus::releaseTagRunSavepoint(c);
    } catch (const platform::Error&) {
        try {
            store::fundus::rollBackToTagRunSavepoint(c);
            store::fundus::releaseTagRunSavepoint(c);
        } catch (const platform::Error&) {
            // SQLite has rolled back the whole transaction already.
        }
        throw;
    }
    batch.commit();
}

// After the file files[from] failed: its rows and those of the files after it get back what
// they held, so that each file and its rows stay alike.
void setRowsBack(platform::Connection& c, const std::vector<Row>& rows, const std::vector<File>& files,
                 const std::vector<char>& stored, std::size_t from, TagRunResult& r)
{
    std::vector<int> back;
    for (std::size_t k = from; k < files.size(); ++k)
        for (const int i : files[k].rows)
            if (stored[i])
                back.push_back(i);
    r.rowsToSetBack = int(back.size());
    if (back.empty())
        return;
    int done = 0;
    try {
        platform::CommitWhatRan batch(c);
        try {
            for (const int i : back) {
                store::fundus::setTagsBack(c, rows[i].id, rows[i].tags, rows[i].target);
                ++done;
            }
        } catch (const platform::Error& error) {
            r.setBackError = error.text();
        }
        // What ran before a failure is kept.
        batch.commit();
    } catch (const platform::Error& error) {
        r.setBackError = error.text();
        done = 0;
    }
    r.rowsSetBack = done;
    r.rowsChanged -= done;
    for (std::size_t j = done; j < back.size(); ++j) {
        const QString& path = files[rows[back[j]].file].path;
        if (!r.notSetBack.contains(path))
            r.notSetBack << path;
    }
}

} // namespace

TagRunResult compareTags(platform::Connection& c, TagDirection direction, TagLists lists, const TagProgress& progress)
{
    TagRunResult r;
    // Every row of the archive, read whole before anything is written.
    std::vector<Row> rows;
    for (store::fundus::TagRow& read : store::fundus::readTagsOfAllRows(c)) {
        Row& row = rows.emplace_back();
        row.id = read.id;
        row.path = globl::Pfad_umsetzen(read.path);
        row.tags = read.tags;
    }

    // The rows grouped by the file they name, in the order of their first rows, each file read
    // once, when its first row comes. A file that is no link is read as its key is found; a path
    // named again is neither looked up nor read again.
    std::vector<File> files;
    files.reserve(rows.size());
    {
        QHash<QString, int> index;
        QHash<QString, int> byPath; // a path as the rows name it, and its file: read only once
        FileKeys keys;
        report(progress, 0, int(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i) {
            Row& row = rows[i];
            auto file = byPath.constFind(row.path);
            if (file == byPath.cend()) {
                globl::RGT_Feldinhalt read;
                const bool wasRead = !row.path.isEmpty() && globl::RGT_Feld_lesen_ohne_Verknuepfung(row.path, read);
                QString key = wasRead ? keys.keyOfNoLink(row.path) : QString();
                if (key.isEmpty())
                    key = keys.key(row.path);
                auto it = index.constFind(key);
                if (it == index.cend()) {
                    it = index.insert(key, int(files.size()));
                    File& f = files.emplace_back();
                    f.path = row.path;
                    try {
                        readFile(f, r, wasRead ? &read : nullptr);
                    } catch (const platform::Error& error) {
                        r.stop = TagRunResult::Stop::FileUnreadable;
                        r.stopFile = f.path;
                        r.reason = error.text();
                        return r;
                    }
                }
                file = byPath.insert(row.path, *it);
            }
            row.file = *file;
            files[*file].rows.push_back(i);
            if ((i + 1) % kStep == 0)
                report(progress, i + 1, int(rows.size()));
        }
    }

    // What each file and its rows become. Only a file that is written keeps its bytes as read.
    for (File& f : files) {
        if (f.readable) {
            compareFile(direction, lists, f, rows);
            // A file that cannot be written leaves its rows alone too.
            if (f.write && platform::isMarkedReadOnly(f.path)) {
                ++r.readOnly;
                f.write = false;
                for (const int i : f.rows)
                    rows[i].change = false;
            }
        }
        if (!f.write) {
            f.tags = QString();
            f.field = QByteArray();
        }
    }
    for (const Row& row : rows)
        r.rowsToChange += row.change ? 1 : 0;
    for (const File& f : files)
        r.filesToWrite += f.write ? 1 : 0;

    // The rows first, all or none of them. Only rows that are stored have their files written.
    std::vector<char> stored(rows.size(), 0);
    try {
        storeRows(c, rows, stored);
    } catch (const platform::Error& error) {
        r.stop = TagRunResult::Stop::NotStored;
        r.reason = error.text();
        return r;
    }
    for (const char s : stored)
        r.rowsChanged += s;

    // Then the files, each written once with what all its rows left in it.
    report(progress, 0, r.filesToWrite);
    int written = 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const File& f = files[k];
        if (!f.write)
            continue;
        const QString reason = writeFile(f, r);
        if (!reason.isEmpty()) {
            r.stop = TagRunResult::Stop::FileNotWritten;
            r.stopFile = f.path;
            r.reason = reason;
            setRowsBack(c, rows, files, stored, k, r);
            return r;
        }
        if (++written % kStep == 0)
            report(progress, written, r.filesToWrite);
    }
    return r;
}

TagRunResult deleteFileTags(const QStringList& paths, const TagProgress& progress)
{
    TagRunResult r;
    report(progress, 0, int(paths.size()));
    QSet<QString> seen;
    FileKeys keys;
    QString path;
    int n = 0;
    for (const QString& raw : paths) {
        ++n;
        path = globl::Pfad_umsetzen(raw);
        const QString key = keys.key(path);
        if (!seen.contains(key)) {
            seen.insert(key);
            File f;
            f.path = path;
            QString reason;
            try {
                readFile(f, r);
                // A field that holds no tags stays as it is.
                if (f.readable && !f.tags.isEmpty()) {
                    if (platform::isMarkedReadOnly(path))
                        ++r.readOnly;
                    else
                        reason = writeFile(f, r);
                }
            } catch (const platform::Error& error) {
                r.stop = TagRunResult::Stop::FileUnreadable;
                reason = error.text();
            }
            if (!reason.isEmpty()) {
                if (r.stop == TagRunResult::Stop::None)
                    r.stop = TagRunResult::Stop::FileNotWritten;
                r.stopFile = path;
                r.reason = reason;
                return r;
            }
        }
        if (n % kStep == 0)
            report(progress, n, int(paths.size()));
    }
    return r;
}

QString writeTagsIntoFile(const QString& path, const QString& tags)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Die Tags wurden nicht in \"%1\" geschrieben: Die Datei ist nicht vorhanden.").arg(path);
    // The write takes the head and tail of this very read, so no other file's parts can get into it.
    QString error;
    try {
        globl::RGT_Tags_lesen(path);
    } catch (const platform::Error& e) {
        return e.text();
    }
    if (globl::RGT_Tags_schreiben(path, tags, &error))
        return QString();
    return error;
}

RowAndFileResult writeTagsIntoRowAndFile(platform::Connection& c, qint64 id, const QString& path, const QString& tags)
{
    using Outcome = RowAndFileResult::Outcome;
    RowAndFileResult r;
    // Everything the write needs, read before anything is written.
    const std::optional<QVariant> old = store::fundus::readTagsOfRow(c, id);
    if (!old) {
        r.outcome = Outcome::RowGone;
        return r;
    }
    if (!QFileInfo(path).isFile()) {
        r.outcome = Outcome::FileMissing;
        r.reason = writeTagsIntoFile(path, tags);
        return r;
    }
    try {
        store::fundus::storeTagsBeforeFileWrite(c, id, tags);
    } catch (const platform::Error& error) {
        r.outcome = Outcome::RowNotStored;
        r.reason = error.text();
        return r;
    }
    r.reason = writeTagsIntoFile(path, tags);
    if (r.reason.isEmpty())
        return r;
    r.outcome = Outcome::FileFailed;
    try {
        store::fundus::setTagsBack(c, id, *old, tags);
        r.rowSetBack = true;
    } catch (const platform::Error& error) {
        r.setBackError = error.text();
    }
    return r;
}

} // namespace runs
