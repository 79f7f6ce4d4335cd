// Reading and writing the tag fields of 10,000 registration-like files of 20 KB,
// against plain file reads (and, for the write, plain copies) of the same files
// in the same run. Prints the times and the two ratios.
#include "archive/globl_rgt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

constexpr int kFiles = 10000;
constexpr int kFileSize = 20 * 1024;

QByteArray registrationLike(int n)
{
    QByteArray b;
    b.reserve(kFileSize);
    b += QByteArray("RGTbnk", 6);
    b += '\x0E';
    while (b.size() < 1800) // lower-case letters: no marker in the head
        b += char('a' + (b.size() * 7 + n) % 26);
    b += QByteArray("BHd\x02\x01\xF4", 6);
    QByteArray field = QStringLiteral(" Pop Ballad Song_%1 ").arg(n).toUtf8();
    field.append(508 - field.size(), '\0');
    b += field;
    while (b.size() < kFileSize)
        b += char((b.size() * 17 + n) & 0xFF);
    return b;
}

// Runs the pass twice and keeps the shorter time (the machines are shared and noisy).
qint64 best(const std::function<void()>& pass)
{
    qint64 shortest = -1;
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer t;
        t.start();
        pass();
        const qint64 ns = t.nsecsElapsed();
        shortest = shortest < 0 ? ns : std::min(shortest, ns);
    }
    return shortest;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir dir;
    if (!dir.isValid()) {
        out << "no temporary folder\n";
        return 1;
    }
    const QString copies = dir.filePath(QStringLiteral("copies"));
    QDir().mkpath(copies);
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        const QString path = dir.filePath(QStringLiteral("Reg%1.RGT").arg(i, 5, 10, QLatin1Char('0')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(registrationLike(i)) != kFileSize) {
            out << "cannot write " << path << "\n";
            return 1;
        }
        files << path;
    }

    qint64 sink = 0;
    auto plainRead = [&] {
        for (const QString& path : files) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                sink += f.readAll().size();
        }
    };
    auto tagRead = [&] {
        for (const QString& path : files)
            sink += globl::RGT_Tags_lesen(path).size();
    };
    auto plainCopy = [&] {
        for (int i = 0; i < files.size(); ++i) {
            QFile in(files.at(i));
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QByteArray data = in.readAll();
            QFile copy(copies + QStringLiteral("/%1.RGT").arg(i));
            if (copy.open(QIODevice::WriteOnly))
                sink += copy.write(data);
        }
    };
    // For reference: the same copy through a save file (written beside, flushed to disk, then renamed).
    auto plainSaveFile = [&] {
        for (int i = 0; i < files.size(); ++i) {
            QFile in(files.at(i));
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QByteArray data = in.readAll();
            QSaveFile copy(copies + QStringLiteral("/%1.RGT").arg(i));
            if (copy.open(QIODevice::WriteOnly) && copy.write(data) == data.size() && copy.commit())
                sink += data.size();
        }
    };
    int failures = 0;
    int version = 0;
    auto tagWrite = [&] {
        ++version;
        for (const QString& path : files) {
            const QString tags = globl::RGT_Tags_lesen(path);
            if (!globl::RGT_Tags_schreiben(path, tags + QStringLiteral("Neu %1|").arg(version)))
                ++failures;
        }
    };

    plainRead(); // warm the cache alike for both
    const qint64 readBase = best(plainRead);
    const qint64 readTags = best(tagRead);
    const qint64 writeBase = best(plainCopy);
    const qint64 writeTags = best(tagWrite);
    const qint64 writeSave = best(plainSaveFile);

    auto ms = [](qint64 ns) { return QString::number(ns / 1e6, 'f', 1); };
    out << kFiles << " files of " << kFileSize / 1024 << " KB\n";
    out << "read tag fields:          " << ms(readTags) << " ms, plain reads " << ms(readBase) << " ms, ratio "
        << QString::number(double(readTags) / double(readBase), 'f', 2) << "\n";
    out << "read + write tag fields:  " << ms(writeTags) << " ms, plain read + copy " << ms(writeBase)
        << " ms, ratio " << QString::number(double(writeTags) / double(writeBase), 'f', 2) << "\n";
    out << "  (plain read + copy through a save file: " << ms(writeSave) << " ms, ratio to plain copy "
        << QString::number(double(writeSave) / double(writeBase), 'f', 2) << ")\n";
    if (failures) {
        out << failures << " writes failed\n";
        return 1;
    }
    return sink > 0 ? 0 : 1;
}
