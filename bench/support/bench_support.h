#pragma once
// What every benchmark needs: a wall clock, the process's peak memory, the
// program and its baseline timed in turns with the median ratio and its spread,
// the sqlite3 C API baseline (prepared statements, UTF-8 texts, one transaction),
// and plain POSIX reads and durable writes for baselines that touch files.
#include <sqlite3.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace benchsupport {

// The offscreen platform unless the caller chose one: call it before creating the application.
inline void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Drops Qt's debug and warning lines (the offscreen platform's notes), so that the results stand alone.
inline void quietQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

// Peak resident memory of this process so far, in MiB (VmHWM); 0 where the system does not tell.
inline double peakMemoryMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Milliseconds one run of f takes.
inline double timeMs(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// ---------------------------------------------------------------- program against baseline

// The number of rounds: 7, or more when KADENZO_BENCH_ROUNDS asks for more.
inline int rounds()
{
    return std::max(7, qEnvironmentVariableIntValue("KADENZO_BENCH_ROUNDS"));
}

// The times of both sides, round by round.
struct Comparison {
    std::vector<double> ours;
    std::vector<double> baseline;

    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    // Our time over the baseline's, one ratio per round.
    std::vector<double> ratios() const
    {
        std::vector<double> r;
        for (std::size_t i = 0; i < ours.size() && i < baseline.size(); ++i)
            r.push_back(baseline[i] > 0 ? ours[i] / baseline[i] : 0.0);
        std::sort(r.begin(), r.end());
        return r;
    }
    double ratio() const { return median(ratios()); }
};

// One side of a comparison: prepare (not timed, may be empty) and the run that is timed.
struct Side {
    std::function<void()> prepare;
    std::function<void()> run;
};

// Program and baseline take turns, round after round, so that both meet the same load of a
// shared machine: the program first in even rounds, the baseline first in odd ones. check
// (when given) runs after every timed run, untimed, and ends the benchmark when it says no.
inline Comparison alternate(int n, const Side& ours, const Side& baseline,
                            const std::function<bool(bool ours)>& check = {})
{
    Comparison c;
    auto one = [&](const Side& side, bool isOurs, std::vector<double>& into) {
        if (side.prepare)
            side.prepare();
        into.push_back(timeMs(side.run));
        if (check && !check(isOurs)) {
            std::fprintf(stderr, "%s: the run did not reach the expected end state\n", isOurs ? "program" : "baseline");
            std::exit(1);
        }
    };
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            one(ours, true, c.ours);
            one(baseline, false, c.baseline);
        } else {
            one(baseline, false, c.baseline);
            one(ours, true, c.ours);
        }
    }
    return c;
}

// One line of the result: the median times, the median of the rounds' ratios with their
// smallest and largest, the number of rounds, the peak memory and, when given, the aim.
inline void report(const char* what, const Comparison& c, double aim = 0, const char* baselineName = "baseline")
{
    const std::vector<double> r = c.ratios();
    const double ratio = Comparison::median(r);
    std::printf("%-58s ours %9.1f ms   %s %9.1f ms   ratio %5.2f (%4.2f-%4.2f, %d rounds)", what, Comparison::median(c.ours),
                baselineName, Comparison::median(c.baseline), ratio, r.empty() ? 0.0 : r.front(),
                r.empty() ? 0.0 : r.back(), int(r.size()));
    if (aim > 0)
        std::printf("   aim <= %.1f%s", aim, ratio <= aim ? "" : " NOT reached");
    std::printf("   peak memory %.0f MiB\n", peakMemoryMiB());
    std::fflush(stdout);
}

// Writes the bytes beside the file, flushes them to disk and renames them over it: a file
// written whole or not at all, with the durability of the program's own save file (data
// flushed, then renamed; the folder is not flushed).
inline bool writeDurably(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".bench-tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* p = bytes.constData();
    qint64 rest = bytes.size();
    while (rest > 0) {
        const ssize_t n = ::write(fd, p, size_t(rest));
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        p += n;
        rest -= n;
    }
    return ::fdatasync(fd) == 0 && ::close(fd) == 0 && ::rename(temp.constData(), target.constData()) == 0;
}

// A whole file read with plain POSIX calls, or its first `limit` bytes where a limit is given
// (the file's size is looked at all the same, as a reader that sizes its buffer does).
inline QByteArray readPlain(const QString& path, qint64 limit = -1)
{
    QByteArray bytes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (limit >= 0 || st.st_size > 0)) {
        bytes.resize(qsizetype(limit >= 0 ? limit : st.st_size));
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n <= 0)
                break;
            got += n;
        }
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}

[[noreturn]] inline void fail(sqlite3* db, const char* where)
{
    std::fprintf(stderr, "sqlite3: %s: %s\n", where, db ? sqlite3_errmsg(db) : "no connection");
    std::exit(1);
}

// A plain sqlite3 connection for the baseline.
class CDatabase {
public:
    explicit CDatabase(const QString& file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(m_db, "open");
    }
    ~CDatabase() { sqlite3_close_v2(m_db); }
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    sqlite3* handle() const { return m_db; }
    void exec(const char* sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "sqlite3: %s\n%s\n", err ? err : "?", sql);
            std::exit(1);
        }
    }

private:
    sqlite3* m_db = nullptr;
};

// A prepared statement; texts are bound as UTF-8.
class CStatement {
public:
    CStatement(CDatabase& db, const char* sql) : m_db(db.handle())
    {
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(m_db, sql);
    }
    ~CStatement() { sqlite3_finalize(m_stmt); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    CStatement& bind(int index, const QString& text)
    {
        const QByteArray u = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, u.constData(), u.size(), SQLITE_TRANSIENT);
        return *this;
    }
    CStatement& bind(int index, qint64 value)
    {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    // One step; true while a row is there.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(m_db, sqlite3_sql(m_stmt));
        return false;
    }
    // Runs a statement that returns no rows and makes it ready for the next values.
    void run()
    {
        while (step()) {
        }
        reset();
    }
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
    qint64 int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Binds ?1 to ?4 (ATitel, APfad, AReg, AOpen) to row i of a generated archive of `rows` rows: titles
// in a scrambled order with a number of `digits` digits, paths over 40 folders and 17 banks,
// registers 0 to 9, every other row "OFF", the others "SCORE".
inline CStatement& bindArchiveRow(CStatement& s, int i, int rows, int digits)
{
    const QString title = QStringLiteral("Song %1 %2").arg((i * 7919) % rows, digits, 10, QLatin1Char('0')).arg(i % 13);
    return s.bind(1, title)
        .bind(2, QStringLiteral("I:/Regs/Ordner %1/Bank %2/%3.RGT").arg(i % 40).arg(i % 17).arg(title))
        .bind(3, QString::number(i % 10))
        .bind(4, i % 2 ? QStringLiteral("OFF") : QStringLiteral("SCORE"));
}

// The first column of the first row of a statement as a whole number.
inline qint64 scalar(CDatabase& db, const char* sql)
{
    CStatement s(db, sql);
    return s.step() ? s.int64(0) : -1;
}

// What a grid over a table shows, read the way a grid over a large table is read:
// the ordered keys of all rows (for the order and the scroll bar), then the rows of
// the first screen by key, every column. Returns the number of rows.
inline int gridShown(CDatabase& db, const char* keysSql, const char* rowByKeySql, int screenRows = 40)
{
    std::vector<qint64> keys;
    {
        CStatement k(db, keysSql);
        while (k.step())
            keys.push_back(k.int64(0));
    }
    CStatement r(db, rowByKeySql);
    const int columns = sqlite3_column_count(r.handle());
    qint64 bytes = 0;
    for (std::size_t i = 0; i < keys.size() && i < std::size_t(screenRows); ++i) {
        r.bind(1, keys[i]);
        if (r.step())
            for (int c = 0; c < columns; ++c)
                bytes += r.text(c).size();
        r.reset();
    }
    static volatile qint64 sink;
    sink = bytes; // the values read are kept
    return int(keys.size());
}

// All rows of a table as text, for comparing the end states of the two runs.
inline QStringList dump(const QString& file, const char* sql)
{
    CDatabase db(file);
    CStatement s(db, sql);
    const int columns = sqlite3_column_count(s.handle());
    QStringList rows;
    while (s.step()) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << (sqlite3_column_type(s.handle(), c) == SQLITE_NULL ? QStringLiteral("<NULL>") : s.text(c));
        rows << row.join(QLatin1Char('\t'));
    }
    return rows;
}

inline bool copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Runs this benchmark again as a child process with the given arguments and returns the
// number it prints on its last line (a peak memory measured in a process of its own), or -1.
inline double runChild(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return -1;
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    bool ok = false;
    const double v = lines.isEmpty() ? -1 : lines.last().trimmed().toDouble(&ok);
    return ok ? v : -1;
}

// One line for a peak memory measured in processes of their own.
inline void reportMemory(const char* what, double oursMiB, double baselineMiB, double aimMiB)
{
    std::printf("%-60s ours %7.0f MiB   sqlite3 C API %7.0f MiB   aim <= %.0f MiB\n", what, oursMiB, baselineMiB, aimMiB);
    std::fflush(stdout);
}

} // namespace benchsupport
