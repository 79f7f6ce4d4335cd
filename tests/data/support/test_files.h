#pragma once
// Writing and reading the tests' files, for the data tests and the window tests alike.
// Qt Core and Qt Test only.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

namespace testsupport {

// Writes bytes to a file, making its folder; returns the path. A file that cannot be
// written whole fails the running test.
inline QString writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write the test file %1").arg(path)), __FILE__, __LINE__);
    return path;
}

// A file's bytes; "<missing>" when it cannot be read, so that a missing file never
// passes for an empty one.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<missing>");
}

} // namespace testsupport
