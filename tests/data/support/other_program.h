#pragma once
// Another program on the database file: a connection of its own through the sqlite3 C API
// (not the program's layer) that holds a lock from hold() until release(), or lets it go
// from a thread of its own after a given time. The file's bytes and a clock for what the
// program does meanwhile.
//
//   testsupport::OtherProgram anderes(db);
//   QVERIFY(anderes.hold(testsupport::OtherProgram::Lock::Write));
//   anderes.releaseAfter(std::chrono::milliseconds(300)); // or leave it held
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace testsupport {

class OtherProgram {
public:
    // The write lock (BEGIN IMMEDIATE), the whole file (BEGIN EXCLUSIVE), or a read in a
    // transaction (BEGIN and a SELECT), whose read lock lasts until the transaction ends.
    enum class Lock { Write, Exclusive, Read };

    explicit OtherProgram(const QString& file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~OtherProgram()
    {
        release();
        sqlite3_close(m_db);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool hold(Lock lock)
    {
        const char* sql = lock == Lock::Write       ? "BEGIN IMMEDIATE"
                        : lock == Lock::Exclusive ? "BEGIN EXCLUSIVE"
                                                  : "BEGIN; SELECT COUNT(*) FROM PL_Tab";
        m_holding = m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        return m_holding;
    }
    // Lets the lock go after this time, from another thread; returns at once.
    void releaseAfter(std::chrono::milliseconds after)
    {
        m_thread = std::thread([this, after] {
            std::this_thread::sleep_for(after);
            end();
        });
    }
    void release()
    {
        if (m_thread.joinable())
            m_thread.join();
        else
            end();
    }

private:
    void end()
    {
        if (m_holding)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_holding = false;
    }

    sqlite3* m_db = nullptr;
    bool m_holding = false;
    std::thread m_thread;
};

// The bytes of a file, to show that nothing changed it.
inline QByteArray fileBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport
