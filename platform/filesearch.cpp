#include "platform/filesearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

// A name whose bytes are not valid in the file system's encoding decodes with
// replacement characters and cannot be opened again under that name.
bool nameRoundTrips(const QString& path)
{
    return QFile::decodeName(QFile::encodeName(path)) == path && !path.contains(QChar(0xFFFD));
}

void searchFolder(const QString& folder, const QStringList& masks, bool subfolders, FileSearchResult& out)
{
    QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(masks, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& f : files) {
        const QString path = f.filePath();
        if (nameRoundTrips(path) && f.isFile())
            out.files << path;
        else
            ++out.skipped;
    }
    if (!subfolders)
        return;
    const QFileInfoList dirs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& d : dirs) {
        if (d.isSymLink())
            continue;
        if (!nameRoundTrips(d.filePath()) || !d.isReadable()) {
            ++out.skipped;
            continue;
        }
        searchFolder(d.filePath(), masks, subfolders, out);
    }
}

} // namespace

FileSearchResult findFiles(const QString& folder, const QStringList& masks, bool subfolders)
{
    FileSearchResult result;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return result;
    searchFolder(QDir::fromNativeSeparators(folder), masks, subfolders, result);
    // Masks that differ only in case ("*.rgt", "*.RGT") must not list a file twice.
    result.files.removeDuplicates();
    return result;
}

} // namespace platform
