/*
 * Filesystem helpers for tests. folderTree walks a folder recursively into one map keyed by
 * relative path, so a whole tree can be compared as a single value. The other helpers list one
 * folder, write a stub file, and convert paths to the stored form.
 */
#include "tests/support/files.h"

#include "tests/support/program_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace testsupport {

namespace {

void addTree(QMap<QString, QByteArray>& tree, const QString& root, const QString& rel)
{
    // Hidden and system entries are listed too, so none of them is left out of the tree.
    const QFileInfoList entries = QDir(rel.isEmpty() ? root : root + "/" + rel)
                                      .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& e : entries) {
        const QString r = rel.isEmpty() ? e.fileName() : rel + "/" + e.fileName();
        // This is checked before isDir, so a link to a folder is recorded but not descended into.
        if (e.isSymbolicLink()) {
            tree.insert(r + "@", e.symLinkTarget().toUtf8());
        } else if (e.isDir()) {
            tree.insert(r + "/", {});
            addTree(tree, root, r);
        } else {
            tree.insert(r, readFile(e.filePath()));
        }
    }
}

} // namespace

QMap<QString, QByteArray> folderTree(const QString& root)
{
    QMap<QString, QByteArray> tree;
    addTree(tree, root, QString());
    return tree;
}

QStringList entriesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QString writeRegistrationStub(const QString& path)
{
    // The length is given explicitly because the bytes contain zeros, which would otherwise end
    // the literal early.
    return writeFile(path, QByteArray("RGT\0\0\0\x0E", 7));
}

QString keyboardPath(const QString& path)
{
    const QString p = QDir::fromNativeSeparators(path);
    // For example, "/tmp/a.RGT" becomes "I:/tmp/a.RGT"; a path not starting with "/" is returned
    // unchanged.
    return p.startsWith(QLatin1Char('/')) ? QStringLiteral("I:") + p : p;
}

} // namespace testsupport
