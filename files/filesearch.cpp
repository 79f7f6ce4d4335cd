#include "files/filesearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>

namespace platform {
namespace {

// A name that cannot be held as text (a lone surrogate half, possible on Windows)
// cannot be stored in the archive and given back to the file system.
bool nameUsable(const QString& name)
{
    return name.isValidUtf16();
}

struct Search {
    QList<QRegularExpression> masks;
    bool subfolders = false;
    FileSearchResult out;

    bool matches(const QString& name) const
    {
        for (const QRegularExpression& m : masks)
            if (m.match(name).hasMatch())
                return true;
        return false;
    }
    void passOver(const QString& path, PassedOver::Why why) { out.skipped.append({path, why}); }
};

// Qt leaves out the entries whose names are not valid in the file system's encoding
// (bytes that are not UTF-8). They are found here only to be counted: a file that
// would have matched, and with subfolders a folder, counts as passed over. Only where
// names are bytes; names made of UTF-16 units always reach Qt.
template <typename NameChar = std::filesystem::path::value_type>
void countUnlisted(const QString& folder, Search& s)
{
    if constexpr (std::is_same_v<NameChar, char>) {
        std::error_code ec;
        std::filesystem::directory_iterator it(std::filesystem::path(QFile::encodeName(folder).toStdString()), ec);
        const std::filesystem::directory_iterator end;
        for (; !ec && it != end; it.increment(ec)) {
            const std::basic_string<NameChar> bytes = it->path().filename().native();
            const QByteArray name(bytes.data(), qsizetype(bytes.size()));
            if (QString::fromUtf8(name).toUtf8() == name)
                continue; // Qt lists this one
            std::error_code ignored;
            const bool folderEntry = std::filesystem::is_directory(it->status(ignored));
            const bool realFolder = folderEntry && !std::filesystem::is_symlink(it->symlink_status(ignored));
            const QString shown = QDir(folder).filePath(QString::fromUtf8(name));
            if (!folderEntry && s.matches(QString::fromUtf8(name)))
                s.passOver(shown, PassedOver::Why::NameNotText);
            else if (s.subfolders && realFolder)
                s.passOver(shown, PassedOver::Why::FolderNameNotText);
        }
    } else {
        Q_UNUSED(folder);
        Q_UNUSED(s);
    }
}

// Depth first: the folder's own files, then each subfolder in name order. A folder
// that cannot be read is passed over and counted; links to folders are not followed.
void searchFolder(const QString& folder, Search& s)
{
    QDir dir(folder);
    if (!QFileInfo(folder).isReadable()) {
        s.passOver(folder, PassedOver::Why::FolderUnreadable);
        return;
    }
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    QFileInfoList folders;
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        if (e.isDir()) {
            if (s.subfolders && !e.isSymLink() && !e.isJunction()) {
                if (nameUsable(name))
                    folders << e;
                else
                    s.passOver(e.filePath(), PassedOver::Why::FolderNameNotText);
            }
            continue;
        }
        if (!s.matches(name))
            continue;
        if (!nameUsable(name))
            s.passOver(e.filePath(), PassedOver::Why::NameNotText);
        else if (e.isFile())
            s.out.files << e.filePath();
        else if (e.isSymLink() && !e.exists())
            s.passOver(e.filePath(), PassedOver::Why::LinkToNothing);
        else
            s.passOver(e.filePath(), PassedOver::Why::NoFile);
    }
    countUnlisted(folder, s);
    for (const QFileInfo& d : std::as_const(folders))
        searchFolder(d.filePath(), s);
}

} // namespace

FileSearchResult findFiles(const QString& folder, const QStringList& masks, bool subfolders)
{
    Search s;
    s.subfolders = subfolders;
    for (const QString& m : masks)
        s.masks << QRegularExpression(QRegularExpression::wildcardToRegularExpression(m),
                                      QRegularExpression::CaseInsensitiveOption);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return s.out;
    searchFolder(QDir::fromNativeSeparators(folder), s);
    return s.out;
}

} // namespace platform
