/*
 * Wraps one named Qt SQLite connection and runs statements directly on the sqlite3 handle taken
 * from Qt's driver, so both share one transaction. Outside a transaction each write emits
 * changed() at once. Nested scopes share one outer BEGIN: beginScope counts depth, and the caller
 * ends the outer transaction with finishTransaction once endScope reports depth zero. A failure
 * that loses the transaction is kept in m_lost, so the commit reports it instead of committing.
 * Every rollback that undid rows adds them to m_undoneWrites and emits rolledBack with the scope's
 * stamp.
 */
#include "db/connection.h"

#include "db/statement_internal.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QtDebug>

#include <atomic>

namespace platform {

namespace {

QString shownPath(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

} // namespace

// ---------------------------------------------------------------- Connection

Connection::Connection(QObject* parent) : QObject(parent)
{
    // The atomic counter gives each instance its own Qt connection name ("kadenzo-connection-1",
    // "-2", …), even when instances are built on different threads.
    static std::atomic<int> counter{0};
    m_connectionName = QStringLiteral("kadenzo-connection-%1").arg(++counter);
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
}

Connection::~Connection()
{
    // Closing first finalizes kept statements and ends any transaction before Qt drops the named
    // connection.
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Connection::setDatabase(const QString& file)
{
    // Only a different file closes an open connection, and nothing reopens it here; setting the
    // same file keeps it open.
    if (file != m_file && isOpen())
        close();
    m_file = file;
}

QString Connection::database() const
{
    return m_file;
}

// Qt's driver opens the file; statements run on its sqlite3 handle directly, so that
// db() and this connection are one connection with one transaction.
void Connection::open()
{
    if (isOpen())
        return;
    if (m_file.isEmpty())
        throw Error(QStringLiteral("No database file is set."));
    // SQLite would make a new empty file; a missing archive must show as missing.
    const QFileInfo info(m_file);
    if (!info.exists())
        throw Error(QStringLiteral("The database file \"%1\" does not exist.").arg(shownPath(m_file)));
    if (!info.isFile())
        throw Error(QStringLiteral("\"%1\" is not a database file.").arg(shownPath(m_file)));
    QSqlDatabase d = db();
    d.setDatabaseName(m_file);
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
    if (!d.open())
        throw Error(QStringLiteral("The database \"%1\" cannot be opened: %2")
                        .arg(shownPath(m_file), d.lastError().text().trimmed()));
    // The driver hands the handle over as a QVariant; it is taken only when its type name is
    // exactly "sqlite3*", otherwise open fails below.
    const QVariant h = d.driver() ? d.driver()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3* const*>(h.constData());
    if (!m_handle) {
        d.close();
        throw Error(QStringLiteral("The database \"%1\" cannot be opened: the SQLite driver gives no handle.")
                        .arg(shownPath(m_file)));
    }
    // The timeout is also set on the raw handle, since statements run on it and not through Qt.
    sqlite3_busy_timeout(m_handle, m_busyTimeoutMs);
    // SQLite's change total starts again with the new handle, so the undone count restarts with
    // it.
    m_undoneWrites = 0;
}

void Connection::setBusyTimeout(int ms)
{
    // Negative values become 0. When closed, the value takes effect at the next open through the
    // connect options.
    m_busyTimeoutMs = qMax(0, ms);
    if (m_handle)
        sqlite3_busy_timeout(m_handle, m_busyTimeoutMs);
}

void Connection::close()
{
    // Even when Qt's side is already closed, kept statements are finalized and the handle dropped,
    // so none outlives the file.
    if (!isOpen()) {
        finalizeAll();
        m_handle = nullptr;
        return;
    }
    emit aboutToClose();
    if (m_inTransaction) {
        // A Transaction's work is not committed by a close: all of it goes when the
        // outermost scope is one, else the work of the nested ones that still live.
        if (m_allOrNothing)
            rollBack({}, changes(), m_stamp);
        else if (!m_savepoints.empty())
            rollBack(m_savepoints.front(), changes(), m_stamp);
        // When only nested savepoints were rolled back, the transaction is still open; it is
        // committed here, and a failure only warns because close must not throw.
        if (m_inTransaction)
            finishTransaction(false);
    }
    m_allOrNothing = false;
    m_savepoints.clear();
    m_lost.reset();
    finalizeAll();
    QSqlDatabase d = db();
    d.close();
    m_handle = nullptr;
}

void Connection::finalizeAll()
{
    for (auto& [sql, kept] : m_kept)
        sqlite3_finalize(kept.stmt);
    m_kept.clear();
    // The generation moves on with every finalizeAll, including one made by a close of a
    // connection that was never opened.
    ++m_generation;
}

bool Connection::isOpen() const
{
    return m_handle && db().isOpen();
}

QSqlDatabase Connection::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

qint64 Connection::writeCount() const
{
    // SQLite's running change total plus the rows counted as undone by rowsUndone; 0 while no
    // handle is held.
    return m_handle ? changes() + m_undoneWrites : 0;
}

qint64 Connection::changes() const
{
    return m_handle ? qint64(sqlite3_total_changes64(m_handle)) : 0;
}

void Connection::ensureOpen() const
{
    if (!m_handle)
        throw Error(QStringLiteral("The database \"%1\" is not open.").arg(shownPath(m_file)));
}

Error Connection::errorFor(const QString& sql, Subject subject) const
{
    // The low byte of the extended code is compared, so extended variants of SQLITE_BUSY also
    // count as busy.
    if (m_handle && (sqlite3_extended_errcode(m_handle) & 0xff) == SQLITE_BUSY)
        return Error::busy(subject, shownPath(m_file));
    return Error(QStringLiteral("SQL error: %1\nDatabase: %2\nStatement: %3")
                     .arg(m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QStringLiteral("not open"),
                          shownPath(m_file), sql.trimmed()));
}

Error Connection::failed(const QString& sql, Subject statementSubject)
{
    // Inside a transaction the error names the transaction's subject, not that of the single
    // statement.
    Error error = errorFor(sql, m_inTransaction ? m_subject : statementSubject);
    if (!m_inTransaction || m_lost || !m_handle)
        return error;
    // Autocommit back on means SQLite already ended the transaction itself. A busy error inside a
    // still-open transaction also loses the whole transaction.
    const bool endedBySqlite = sqlite3_get_autocommit(m_handle) != 0;
    if (!endedBySqlite && !error.isBusy())
        return error; // the statement alone was undone; the transaction goes on
    // The work before this statement cannot be kept: the file holds what it held before BEGIN,
    // and no later statement of the scopes may write outside a transaction.
    if (!endedBySqlite && sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        qWarning().noquote() << errorFor(QStringLiteral("ROLLBACK"), m_subject).text();
    m_lost = error;
    m_changePending = false;
    rowsUndone(m_changesAtBegin, m_stampAtBegin);
    return error;
}

void Connection::noteChange()
{
    if (m_inTransaction)
        m_changePending = true;
    else
        emit changed();
}

int Connection::run(const QString& sql, const QVariantMap& params, bool strictParams, Subject subject)
{
    Statement st(*this, sql, subject);
    st.bind(params, strictParams);
    if (st.empty())
        return 0;
    // A statement that returns rows is stepped once only and counts as no change, hence -1. A
    // statement that binds to nothing returns 0.
    const bool returnsRows = st.columnCount() > 0;
    if (returnsRows) {
        st.step();
        return -1;
    }
    while (st.step()) {
    }
    noteChange();
    // sqlite3_changes gives the rows changed by this last statement alone.
    return sqlite3_changes(m_handle);
}

int Connection::exec(const QString& sql, const QVariantMap& params, Subject subject)
{
    return run(sql, params, true, subject);
}

QVariant Connection::scalar(const QString& sql, const QVariantMap& params, Subject subject)
{
    Statement st(*this, sql, subject);
    st.bind(params, true);
    // With no result columns the statement is taken as a write: one step, then the change is
    // noted.
    if (st.columnCount() == 0) {
        st.step();
        noteChange();
        return {};
    }
    return st.step() ? st.value(0) : QVariant();
}

QStringList Connection::columns(const QString& table)
{
    Statement st(*this, QStringLiteral("SELECT name FROM pragma_table_info(:table) ORDER BY cid"));
    st.bind({{QStringLiteral("table"), table}}, true);
    QStringList names;
    while (st.step())
        names << st.value(0).toString();
    return names;
}

void Connection::execPlain(const char* sql)
{
    ensureOpen();
    refuseWriteWhenLost();
    if (sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw failed(QString::fromLatin1(sql));
}

bool Connection::beginScope(Subject subject, bool writes)
{
    const bool outermost = m_transactionDepth == 0 && !m_inTransaction;
    if (outermost) {
        ensureOpen();
        // BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here rather than
        // in the middle of the scope.
        const char* begin = writes ? "BEGIN IMMEDIATE" : "BEGIN";
        if (sqlite3_exec(m_handle, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw errorFor(QString::fromLatin1(begin), subject);
        m_subject = subject;
        m_inTransaction = true;
        m_writing = writes;
        m_lost.reset();
        m_changesAtBegin = changes();
        m_stampAtBegin = nextStamp();
    } else if (writes && !m_writing) {
        throw Error(QStringLiteral("Statements that write cannot be grouped inside a read of \"%1\".")
                        .arg(shownPath(m_file)));
    }
    // Nested scopes only raise the depth; a write scope may nest in a write, but never in a read.
    ++m_transactionDepth;
    return outermost;
}

bool Connection::endScope()
{
    return --m_transactionDepth == 0;
}

void Connection::rollBack(const QByteArray& savepoint, qint64 changesAtBegin, quint64 stamp)
{
    if (m_handle) {
        // A savepoint is rolled back and then released, e.g. "ROLLBACK TO sp;RELEASE sp", so it
        // leaves the savepoint stack.
        const QByteArray sql = savepoint.isEmpty() ? QByteArray("ROLLBACK")
                                                   : "ROLLBACK TO " + savepoint + ";RELEASE " + savepoint;
        // A transaction SQLite ended itself after a fault has nothing left to roll back.
        if (!sqlite3_get_autocommit(m_handle) && sqlite3_exec(m_handle, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qWarning().noquote() << errorFor(QString::fromLatin1(sql), m_subject).text();
    }
    const bool toldAlready = m_lost.has_value(); // failed() told the datasets when the transaction went
    // An empty savepoint name means the whole transaction ended.
    if (savepoint.isEmpty()) {
        m_inTransaction = false;
        m_changePending = false; // the database holds what it held before BEGIN
        m_lost.reset();
    }
    if (!toldAlready)
        rowsUndone(changesAtBegin, stamp);
}

void Connection::rowsUndone(qint64 changesAtBegin, quint64 stamp)
{
    // Example: begin at 120 total changes, now 125 → 5 rows undone, added to m_undoneWrites, and
    // rolledBack emitted. Nothing is emitted when none were undone.
    const qint64 undone = changes() - changesAtBegin;
    if (undone <= 0)
        return;
    m_undoneWrites += undone;
    emit rolledBack(stamp);
}

void Connection::finishTransaction(bool mayThrow)
{
    std::optional<Error> failure;
    if (m_inTransaction) {
        m_inTransaction = false;
        if (!isOpen()) {
            failure = Error(QStringLiteral("The database \"%1\" was closed before the commit.").arg(shownPath(m_file)));
        } else if (m_lost) {
            failure = std::move(m_lost); // rolled back when it failed: nothing to commit
        } else if (sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            failure = errorFor(QStringLiteral("COMMIT"), m_subject);
            // Nothing of the transaction stays, and none is left open to swallow later statements.
            if (!sqlite3_get_autocommit(m_handle))
                sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
            m_changePending = false;
            rowsUndone(m_changesAtBegin, m_stampAtBegin);
        }
        m_lost.reset();
    }
    // changed() is emitted once for the whole transaction, whether it committed or failed, when
    // noteChange marked any write.
    if (m_changePending) {
        m_changePending = false;
        emit changed();
    }
    if (failure) {
        // close passes false, so a failure there becomes a warning instead of an exception.
        if (mayThrow)
            throw *failure;
        qWarning().noquote() << failure->text();
    }
}

} // namespace platform
