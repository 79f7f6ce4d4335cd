// The mirror to the stick with 5,000 files in 50 folders, against what the
// same end state costs without the program:
//   first run (empty stick folder): `cp -a` of the backup plus one flush of the file system;
//   second run (1 % of the files changed): a plain copy loop with the same checks (every file
//   of the backup and of the stick looked at, the changed ones written beside and renamed,
//   the stick's folders listed for what to delete) and the same flush.
// Program and baseline alternate over the rounds, each on a stick folder of its own, each
// after the file system was flushed; printed are the median ratio, its spread and the peak memory.
#include "bench/support/bench_support.h"
#include "files/mirror.h"

#ifndef Q_OS_LINUX
#include <cstdio>
// Prints a note and returns 0, so a build on another platform finishes as a success without timing
// anything.
int main()
{
    std::printf("the mirror benchmark runs on Linux only\n");
    return 0;
}
#else

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFolders = 50;
constexpr int kFilesPerFolder = 100;
// Read once at start-up; when KADENZO_BENCH_ROUNDS is unset, 7 rounds are run.
const int kRounds = qEnvironmentVariableIsSet("KADENZO_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("KADENZO_BENCH_ROUNDS") : 7;
// 5,000 files / 100 = 50 files rewritten before each round of the second run.
constexpr int kChanged = kFolders * kFilesPerFolder / 100;

QByteArray content(int i, int version)
{
    // Sizes lie between 1,024 and 8,023 bytes, e.g. i = 3, version 0 gives 1,024 + 111 = 1,135.
    // Two versions of one file differ in size unless their numbers differ by a multiple of 7,000,
    // so the size check alone notices every change even where the mtimes fall inside the 2-second
    // tolerance.
    QByteArray b(1024 + (i * 37 + version * 11) % 7000, Qt::Uninitialized);
    for (qsizetype k = 0; k < b.size(); ++k)
        b[k] = char((k * 31 + i + version * 7) & 0xFF);
    return b;
}

QString fileName(const QString& root, int i)
{
    // Files are dealt round-robin over the folders, e.g. i = 123 lands in Ordner_23/Datei_123.RGT,
    // so each folder holds 100 files.
    return QStringLiteral("%1/Ordner_%2/Datei_%3.RGT").arg(root).arg(i % kFolders, 2, 10, QLatin1Char('0')).arg(i);
}

// Any failed open or short write ends the whole benchmark with exit code 1.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Called before each timed side, so write-back of earlier work is not charged to the next
// measurement.
void flushAll()
{
    ::sync();
}

// ---- the baseline of the second run: a plain loop, the same checks and the same durability ----

struct Stat {
    bool exists = false;
    bool file = false;
    bool dir = false;
    off_t size = 0;
    timespec mtime{};
};

// Does not follow symbolic links; when fstatat fails, every field keeps its default, so a missing
// entry reads as exists == false.
Stat lstatAt(int dir, const char* name)
{
    struct stat st;
    Stat s;
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return s;
    s.exists = true;
    s.file = S_ISREG(st.st_mode);
    s.dir = S_ISDIR(st.st_mode);
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    return s;
}

// fdopendir takes over the descriptor it is given and closedir closes it, hence the dup: the
// caller's descriptor stays open. The result is sorted because loopFolder looks names up in it
// with binary_search.
std::vector<std::string> names(int dir)
{
    std::vector<std::string> out;
    DIR* d = ::fdopendir(::dup(dir));
    while (const dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            out.emplace_back(e->d_name);
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// A copy written under a temporary name in folder dir, renamed to name only after the file system
// has been flushed.
struct Pending {
    int dir;
    std::string temp, name;
};

// The counter is shared across the whole pass, so the .tmp_ names never collide and O_EXCL cannot
// fail on a leftover from the same pass. The copy gets the source's mtime, so the next pass sees
// it as unchanged.
void copyBeside(int from, int toDir, const std::string& name, const timespec& mtime, std::vector<Pending>& pending,
                std::vector<char>& buffer, int& counter)
{
    const int in = ::openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const std::string temp = ".tmp_" + std::to_string(counter++);
    const int out = ::openat(toDir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
        if (::write(out, buffer.data(), size_t(n)) != n)
            std::exit(1);
    // futimens takes access time then modification time; both are set to the source's mtime.
    const timespec times[2] = {mtime, mtime};
    ::futimens(out, times);
    ::close(out);
    ::close(in);
    pending.push_back({toDir, temp, name});
}

// One folder: every entry of the source looked at on both sides, the changed files copied beside,
// the stick's entries listed for what the source does not hold.
void loopFolder(int src, int dst, std::vector<Pending>& pending, std::vector<int>& openDirs, std::vector<char>& buffer,
                int& counter, int& deleted)
{
    // Kept sorted for the deletion step at the end of this function.
    const std::vector<std::string> here = names(src);
    for (const std::string& n : here) {
        const Stat s = lstatAt(src, n.c_str());
        const Stat t = lstatAt(dst, n.c_str());
        if (s.dir) {
            // A folder is created only when nothing of that name exists on the stick side.
            if (!t.exists)
                ::mkdirat(dst, n.c_str(), 0777);
            const int s2 = ::openat(src, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int d2 = ::openat(dst, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // The descriptor stays open past the recursion because pending renames and the final
            // fsync address the folder through it; baselineLoop closes it.
            openDirs.push_back(d2);
            loopFolder(s2, d2, pending, openDirs, buffer, counter, deleted);
            ::close(s2);
        } else if (s.file) {
            // Equal size and mtimes within 2,000 ms count as unchanged. Example: seconds differ by
            // 1 and nanoseconds by -500,000,000, giving 1,000 - 500 = 500 ms, which is the same
            // file.
            const bool same = t.file && t.size == s.size
                && std::llabs((long long)(t.mtime.tv_sec - s.mtime.tv_sec) * 1000
                              + (t.mtime.tv_nsec - s.mtime.tv_nsec) / 1000000)
                    <= 2000;
            if (!same)
                copyBeside(src, dst, n, s.mtime, pending, buffer, counter);
        }
    }
    // Removes stick entries the source lacks, skipping the .tmp_ files of this pass. unlinkat with
    // flag 0 removes files only; a surplus folder stays.
    for (const std::string& n : names(dst))
        if (n.rfind(".tmp_", 0) != 0 && !std::binary_search(here.begin(), here.end(), n)
            && ::unlinkat(dst, n.c_str(), 0) == 0)
            ++deleted;
}

// Order matters: all copies first, then one syncfs so their data is on disk, then the renames,
// then one fsync per touched folder so the renames themselves are durable.
void baselineLoop(const QString& source, const QString& target)
{
    std::vector<Pending> pending;
    std::vector<int> openDirs;
    std::vector<char> buffer(1 << 20);
    int counter = 0, deleted = 0;
    const int src = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int dst = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    loopFolder(src, dst, pending, openDirs, buffer, counter, deleted);
    ::syncfs(dst);
    std::vector<int> renamedIn;
    for (const Pending& p : pending) {
        ::renameat(p.dir, p.temp.c_str(), p.dir, p.name.c_str());
        renamedIn.push_back(p.dir);
    }
    // Sorting and unique leave each folder descriptor once, so a folder with several changed files
    // is fsynced only once.
    std::sort(renamedIn.begin(), renamedIn.end());
    renamedIn.erase(std::unique(renamedIn.begin(), renamedIn.end()), renamedIn.end());
    for (int d : renamedIn)
        ::fsync(d);
    for (int d : openDirs)
        ::close(d);
    ::close(src);
    ::close(dst);
}

// The target was removed beforehand, so cp -a creates it as a full copy of the source. The timeout
// is 600,000 ms, i.e. 10 minutes.
void cpA(const QString& source, const QString& target)
{
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), source, target});
    if (!cp.waitForFinished(600000) || cp.exitCode() != 0) {
        std::fprintf(stderr, "cp -a failed\n");
        std::exit(1);
    }
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::syncfs(fd);
    ::close(fd);
}

// Ends the benchmark unless the program reports completion and copied exactly the expected number:
// 5,000 on the first run, 50 on each round of the second.
void mirror(const QString& source, const QString& target, int expectedCopied)
{
    const platform::MirrorResult r = platform::mirrorFolder(source, target);
    if (!r.complete() || r.copied != expectedCopied) {
        std::fprintf(stderr, "mirror: %d copied of %d, %s\n", r.copied, expectedCopied,
                     qPrintable(r.refused + r.notCopied.join(QLatin1Char(','))));
        std::exit(1);
    }
}

// The first file whose bytes differ between the two folders; empty when all are alike.
QString firstDifference(const QString& a, const QString& b)
{
    // Only the generated file names are compared. A file that cannot be opened on either side
    // counts as a difference.
    for (int i = 0; i < kFolders * kFilesPerFolder; ++i) {
        QFile fa(fileName(a, i)), fb(fileName(b, i));
        if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.readAll() != fb.readAll())
            return fileName(b, i);
    }
    return QString();
}

bool sameAsSource(const QString& source, const QString& ours, const QString& base, const char* run)
{
    for (const QString& target : {ours, base}) {
        const QString d = firstDifference(source, target);
        if (!d.isEmpty()) {
            std::fprintf(stderr, "%s: %s differs from the backup\n", run, qPrintable(d));
            return false;
        }
    }
    return true;
}

struct Rounds {
    std::vector<double> ours, base;
    // Each round yields one ratio ours/base. The median is element size/2 of the sorted list, e.g.
    // index 3 of 7, and the spread is its smallest and largest value. The two times shown are
    // medians of their own sorted lists.
    void print(const char* what, double aim) const
    {
        std::vector<double> ratios;
        for (size_t i = 0; i < ours.size(); ++i)
            ratios.push_back(ours[i] / base[i]);
        std::vector<double> o = ours, b = base;
        std::sort(ratios.begin(), ratios.end());
        std::sort(o.begin(), o.end());
        std::sort(b.begin(), b.end());
        const double median = ratios[ratios.size() / 2];
        std::printf("%-44s ours %8.1f ms   baseline %8.1f ms   ratio median %5.2f (spread %.2f-%.2f, aim <= %.1f%s)   "
                    "peak memory %.0f MiB\n",
                    what, o[o.size() / 2], b[b.size() / 2], median, ratios.front(), ratios.back(), aim,
                    median <= aim ? "" : ", NOT reached", benchsupport::peakMemoryMiB());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Sicherung/MyKeyb"));
    const QString ours = dir.filePath(QStringLiteral("Stick_Programm/MyKeyb"));
    const QString base = dir.filePath(QStringLiteral("Stick_Vergleich/MyKeyb"));
    for (int f = 0; f < kFolders; ++f)
        QDir().mkpath(QStringLiteral("%1/Ordner_%2").arg(source).arg(f, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < kFolders * kFilesPerFolder; ++i)
        write(fileName(source, i), content(i, 0));
    QDir().mkpath(QFileInfo(ours).absolutePath());
    QDir().mkpath(QFileInfo(base).absolutePath());
    std::printf("mirror of %d files in %d folders, %d rounds, program and baseline alternating\n",
                kFolders * kFilesPerFolder, kFolders, kRounds);

    // First run: the stick's folder is empty.
    Rounds first;
    for (int round = 0; round < kRounds; ++round) {
        for (int side = 0; side < 2; ++side) {
            // Even rounds time the program first, odd rounds the baseline first. For side 1 in an
            // odd round, (false) == (false) selects the program.
            const bool programFirst = round % 2 == 0;
            const bool program = (side == 0) == programFirst;
            const QString target = program ? ours : base;
            // Each first-run side starts from an absent target folder.
            QDir(target).removeRecursively();
            flushAll();
            if (program)
                first.ours.push_back(benchsupport::timeMs([&] { mirror(source, target, kFolders * kFilesPerFolder); }));
            else
                first.base.push_back(benchsupport::timeMs([&] { cpA(source, target); }));
        }
    }
    if (!sameAsSource(source, ours, base, "first run"))
        return 1;
    first.print("first run (vs cp -a and one flush)", 2.0);

    // Second run: 1 % of the backup's files changed since the last mirror.
    Rounds second;
    for (int round = 0; round < kRounds; ++round) {
        for (int k = 0; k < kChanged; ++k) {
            // Example: round 0, k = 1 gives 97, which lies in Ordner_47. Because 97 and 5,000
            // share no factor, all indices stay distinct over the first 100 rounds.
            const int i = (round * kChanged + k) * 97 % (kFolders * kFilesPerFolder);
            write(fileName(source, i), content(i, round + 1));
        }
        // Both targets keep their state from the previous round and mirror the same 50 changes, so
        // each side copies exactly kChanged files.
        flushAll();
        for (int side = 0; side < 2; ++side) {
            const bool program = (side == 0) == (round % 2 == 0);
            if (program)
                second.ours.push_back(benchsupport::timeMs([&] { mirror(source, ours, kChanged); }));
            else
                second.base.push_back(benchsupport::timeMs([&] { baselineLoop(source, base); }));
        }
    }
    if (!sameAsSource(source, ours, base, "second run"))
        return 1;
    // The second run's aim is tighter than the first run's 2.0.
    second.print("second run, 1 % changed (vs a plain loop)", 1.3);
    return 0;
}

#endif
