#pragma once
// What every benchmark needs: a wall clock, the process's peak memory, and the
// sqlite3 C API baseline (prepared statements, UTF-8 texts, one transaction)
// that the program's own run is compared with.
#include <sqlite3.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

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

// The median of n runs of f, each preceded by prepare (not timed).
inline double medianMs(int n, const std::function<void()>& prepare, const std::function<void()>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        if (prepare)
            prepare();
        ms.push_back(timeMs(f));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// One line of the result: our time, the C API's time, their ratio and the peak memory.
inline void report(const char* what, double oursMs, double baselineMs)
{
    std::printf("%-60s ours %9.1f ms   sqlite3 C API %9.1f ms   ratio %5.2f   peak memory %.0f MiB\n", what, oursMs,
                baselineMs, baselineMs > 0 ? oursMs / baselineMs : 0.0, peakMemoryMiB());
    std::fflush(stdout);
}

// The same with the aim for the ratio.
inline void report(const char* what, double oursMs, double baselineMs, double aim)
{
    const double ratio = baselineMs > 0 ? oursMs / baselineMs : 0.0;
    std::printf("%-60s ours %9.1f ms   sqlite3 C API %9.1f ms   ratio %5.2f (aim <= %.1f%s)   peak memory %.0f MiB\n",
                what, oursMs, baselineMs, ratio, aim, ratio <= aim ? "" : ", NOT reached", peakMemoryMiB());
    std::fflush(stdout);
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
