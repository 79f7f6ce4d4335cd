// Reading the tag fields of 10,000 registration-like files of 20 KB against plain
// POSIX reads of the same files that find the field in the bytes read the same way
// (tags, head, tail and the module values: the same end state), also against the bare
// reads alone for comparison; and reading and writing the tag fields of 1,000 of
// them against a plain read, the same new field put into the bytes and the file
// written with the same durability (beside, flushed, renamed), on a copy of the same
// files. Program and baseline take turns over at least 7 rounds.
#include "formats/globl_rgt.h"
#include "bench/support/bench_support.h"
#include "files/textfile.h"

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
constexpr int kWrittenFiles = 1000; // each written file is flushed to disk: 1,000 keep a round short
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

    QStringList copyPaths;
    for (int i = 0; i < kWrittenFiles; ++i) {
        const QString path = copies + QStringLiteral("/Reg%1.RGT").arg(i, 5, 10, QLatin1Char('0'));
        if (!QFile::copy(files.at(i), path)) {
            out << "cannot copy " << path << "\n";
            return 1;
        }
        copyPaths << path;
    }
    ::sync();

    qint64 sink = 0;
    const benchsupport::Comparison read = benchsupport::alternate(
        benchsupport::rounds(), {{}, [&] {
                                     for (const QString& path : files)
                                         sink += globl::RGT_Tags_lesen(path).size();
                                 }},
        {{}, [&] {
             for (const QString& path : files)
                 sink += globl::RGT_Tags_extrahieren(benchsupport::readPlain(path)).size();
         }});
    // The plain reads alone, for comparison: they find no field and leave no head, tail or tags.
    const benchsupport::Comparison readOnly = benchsupport::alternate(
        benchsupport::rounds(), {{}, [&] {
                                     for (const QString& path : files)
                                         sink += globl::RGT_Tags_lesen(path).size();
                                 }},
        {{}, [&] {
             for (const QString& path : files)
                 sink += benchsupport::readPlain(path).size();
         }});

    int failures = 0;
    int ourVersion = 0, baseVersion = 0;
    const benchsupport::Comparison write = benchsupport::alternate(
        benchsupport::rounds(),
        {[] { ::sync(); },
         [&] {
             ++ourVersion;
             for (int i = 0; i < kWrittenFiles; ++i) {
                 const QString tags = globl::RGT_Tags_lesen(files.at(i));
                 if (!globl::RGT_Tags_schreiben(files.at(i), tags + QStringLiteral("Neu %1|").arg(ourVersion)))
                     ++failures;
             }
         }},
        {[] { ::sync(); },
         [&] {
             ++baseVersion;
             for (const QString& path : std::as_const(copyPaths)) {
                 QByteArray bytes = benchsupport::readPlain(path);
                 const QString tags = globl::RGT_Tags_extrahieren(bytes) + QStringLiteral("Neu %1|").arg(baseVersion);
                 QByteArray feld = platform::textToBytes(globl::Tags_auf_Laenge_kuerzen(tags, globl::RGT_Textlaenge));
                 feld.replace(' ', '_');
                 feld.replace('|', ' ');
                 feld.append(globl::RGT_Feldlaenge - feld.size(), '\0');
                 bytes.replace(bytes.indexOf(QByteArrayView("BHd\x02", 4)) + 6, globl::RGT_Feldlaenge, feld);
                 if (!benchsupport::writeDurably(path, bytes))
                     ++failures;
             }
         }});
    // Both sides leave the same bytes behind.
    for (int i = 0; i < kWrittenFiles; ++i)
        if (benchsupport::readPlain(files.at(i)) != benchsupport::readPlain(copyPaths.at(i)))
            ++failures;

    benchsupport::report("read the tag fields of 10,000 files", read, 1.3, "POSIX reads + the same field read");
    benchsupport::report("read the tag fields of 10,000 files (bare reads)", readOnly, 0, "POSIX reads only");
    benchsupport::report("read + write the tag fields of 1,000 files", write, 1.3, "read + durable write");
    if (failures) {
        out << failures << " writes failed or differ\n";
        return 1;
    }
    return sink > 0 ? 0 : 1;
}
