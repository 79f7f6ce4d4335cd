#pragma once
// Files in tests: a whole tree with the bytes of its files, the names in one
// folder, stub registration files, and paths in the form the program stores.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// Everything below a folder, links not followed: files with their bytes, folders
// as "name/", links as "name@" with what they point at; paths relative to root.
QMap<QString, QByteArray> folderTree(const QString& root);

// The names in a folder (files, folders and links, hidden ones and links to nothing too), by name.
QStringList entriesIn(const QString& folder);

// A registration file whose content is not read, only its name: the head up to its
// type byte 0x0E. Makes the folders; returns the path.
QString writeRegistrationStub(const QString& path);

// A path as the program stores it for the keyboard: forward slashes, "I:" before a leading "/".
QString keyboardPath(const QString& path);

} // namespace testsupport
