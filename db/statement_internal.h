#pragma once
// The statement runner's own pieces, shared by the files of the dataset layer in db/
// and by nothing else (db/database.h does not include this header).
#include "db/connection.h"
#include "db/errors.h"

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <sqlite3.h>

#include <vector>

namespace platform {

// Statements kept prepared at most; past that the idle ones are dropped.
constexpr std::size_t KeptStatements = 48;

QString bareName(const QString& name);
// Table and column names that statements of the dataset are built from.
void checkIdentifier(const QString& name, const char* what);
QString cellText(const QVariant& v);
// One value bound to parameter i. A null QString is the empty text, not NULL;
// an invalid or other null value is NULL. Texts go in as UTF-8.
int bindValue(sqlite3_stmt* stmt, int i, const QVariant& v);
// UTF-8 as it is stored. QString::fromUtf8 takes a leading EF BB BF for a byte-order
// mark and drops it; here it is the character U+FEFF that was stored.
QString textOf(const char* bytes, int size);
QVariant columnValue(sqlite3_stmt* stmt, int i);

// One statement in use: prepared or taken from the connection's kept statements,
// given back (reset, values cleared) when it goes out of scope. subject: what the statement
// works on, named when another program's lock stops it outside a group of statements.
class Statement {
public:
    Statement(Connection& c, const QString& sql, Subject subject = Subject::Archive)
        : m_connection(c), m_sql(sql), m_subject(subject), m_generation(c.m_generation)
    {
        c.ensureOpen();
        auto it = c.m_kept.find(sql);
        if (it != c.m_kept.end() && !it->second.busy) {
            it->second.busy = true;
            m_stmt = it->second.stmt;
            m_markers = &it->second.markers;
            m_kept = true;
            return;
        }
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(c.m_handle, text.constData(), int(text.size()), &m_stmt, &tail) != SQLITE_OK) {
            Error error = c.failed(sql, subject);
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw error;
        }
        if (m_stmt) {
            const int n = sqlite3_bind_parameter_count(m_stmt);
            m_ownMarkers.reserve(n);
            for (int i = 1; i <= n; ++i) {
                const char* marker = sqlite3_bind_parameter_name(m_stmt, i);
                m_ownMarkers.push_back(marker ? QString::fromUtf8(marker + 1) : QString::number(i));
            }
        }
        m_markers = &m_ownMarkers;
        if (!m_stmt || it != c.m_kept.end())
            return; // an empty statement, or the kept one is in use: this one goes when done
        if (c.m_kept.size() >= KeptStatements) {
            for (auto k = c.m_kept.begin(); k != c.m_kept.end();) {
                if (k->second.busy) {
                    ++k;
                } else {
                    sqlite3_finalize(k->second.stmt);
                    k = c.m_kept.erase(k);
                }
            }
        }
        const auto kept = c.m_kept.emplace(sql, Connection::Kept{m_stmt, true, std::move(m_ownMarkers)}).first;
        m_markers = &kept->second.markers;
        m_kept = true;
    }
    ~Statement()
    {
        if (!m_stmt)
            return;
        if (m_kept && m_generation != m_connection.m_generation)
            return; // the connection closed meanwhile and finalized it
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (!m_kept) {
            sqlite3_finalize(m_stmt);
            return;
        }
        auto it = m_connection.m_kept.find(m_sql);
        if (it != m_connection.m_kept.end() && it->second.stmt == m_stmt)
            it->second.busy = false;
        else
            sqlite3_finalize(m_stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    bool closedMeanwhile() const { return m_kept && m_generation != m_connection.m_generation; }
    bool empty() const { return !m_stmt; }
    int columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }
    QVariant value(int i) const { return columnValue(m_stmt, i); }

    // Values are named with or without the colon; each marker takes its value, a missing one NULL.
    // strict: every marker needs a value and every value a marker.
    void bind(const QVariantMap& params, bool strict)
    {
        if (!m_stmt)
            return;
        const int n = int(m_markers->size());
        int given = 0;
        for (int i = 1; i <= n; ++i) {
            const QString& name = m_markers->at(i - 1);
            auto it = params.constFind(name);
            if (it == params.cend())
                it = params.constFind(QLatin1Char(':') + name);
            if (it != params.cend()) {
                ++given;
                if (bindValue(m_stmt, i, it.value()) != SQLITE_OK)
                    throw m_connection.failed(m_sql, m_subject);
            } else if (strict) {
                throw Error(QStringLiteral("The parameter :%1 has no value.\nStatement: %2").arg(name, m_sql.trimmed()));
            }
        }
        if (strict && given != params.size()) {
            const QSet<QString> markers(m_markers->cbegin(), m_markers->cend());
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                if (!markers.contains(bareName(it.key())))
                    throw Error(QStringLiteral("The statement has no parameter :%1.\nStatement: %2")
                                    .arg(bareName(it.key()), m_sql.trimmed()));
        }
    }

    // One step: true while a row is there. Throws with file, fault and statement. After a
    // failure ended the transaction, only reads run (a write or a SAVEPOINT would run outside
    // any transaction): the others throw that first error.
    bool step()
    {
        if (!m_stmt)
            return false;
        if (m_connection.m_lost && !(sqlite3_stmt_readonly(m_stmt) && sqlite3_column_count(m_stmt) > 0))
            m_connection.refuseWriteWhenLost();
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw m_connection.failed(m_sql, m_subject);
    }

    Subject subject() const { return m_subject; }

private:
    Connection& m_connection;
    QString m_sql;
    Subject m_subject;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_kept = false;
    int m_generation;
    const std::vector<QString>* m_markers = nullptr;
    std::vector<QString> m_ownMarkers;
};

} // namespace platform
