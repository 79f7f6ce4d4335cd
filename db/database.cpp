/*
 * Runs SQLite statements and holds their results. Connection opens an existing file through Qt's
 * SQLite driver and then works on the driver's sqlite3 handle directly. Statement borrows a
 * prepared statement kept under its text, or prepares one, and gives it back when its scope ends;
 * RepeatedStatement, Cursor and CommitWhatRan build bulk writes, row-by-row reads and grouped
 * commits on it. Dataset holds a statement's result: when every column comes from its update table
 * with an integer key, it holds only the ordered keys and reads rows a page at a time into a
 * bounded cache; otherwise it holds every row. Writes made through a dataset are subtracted from
 * the connection's change count, so a walk can tell them apart from other writes. Between
 * beginUpdate and endUpdate, opens, refreshes and closes wait for the outermost end; DatasetUpdate
 * brackets several datasets that way, and RefreshOnFailure reloads a dataset when its scope is
 * left by an exception.
 */
#include "db/database.h"

#include "db/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringDecoder>
#include <QtDebug>

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace platform {

namespace {

// How long a statement waits for a lock held by another program before it fails.
constexpr int BusyTimeoutMs = 5000;
// Statements kept prepared at most; past that the idle ones are dropped.
constexpr std::size_t KeptStatements = 48;
// Rows the row cache holds at most before it starts over.
constexpr std::size_t CachedRows = 4096;
// Rows read around a row the grid asks for, and ahead of a loop that reads on.
constexpr int PageRows = 64;
// Read-ahead applies only when fetchPage is asked for a row at most one page past the last row
// fetched.
constexpr int ReadAheadRows = 512;

// Paths in messages use the platform's separators, for example backslashes on Windows.
QString shownPath(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

// Strips one leading colon, so ':id' and 'id' both give 'id' and parameters are matched by their
// bare name everywhere; '::id' gives ':id'.
QString bareName(const QString& name)
{
    return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
}

// Table and column names that statements of the dataset are built from.
void checkIdentifier(const QString& name, const char* what)
{
    // Anchored pattern: a letter or underscore, then letters, digits or underscores. 'a-b', '1x',
    // an empty name and any name with quotes or spaces are refused, so an accepted name can stand
    // unquoted in SQL text.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        throw Error(QStringLiteral("Invalid %1 name \"%2\"").arg(QLatin1String(what), name));
}

// Doubles each inner double quote and wraps the result in quotes, so any text becomes one SQL
// identifier: my"col becomes "my""col".
QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// ASCII letters, digits and the underscore only; markerNames ends a marker name at the first other
// character.
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// NULL gives a null QString, which compares equal to the empty text, so in load and locate a NULL
// cell and an empty text match the same value.
QString cellText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// One value bound to parameter i. A null QString is the empty text, not NULL;
// an invalid or other null value is NULL. Texts go in as UTF-8.
int bindValue(sqlite3_stmt* stmt, int i, const QVariant& v)
{
    // The QString case is tested before isNull(): a null QString reports isNull() as true, and
    // testing it first makes it bind the empty text instead of NULL.
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QByteArray u = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because u is destroyed when the function
        // returns.
        return sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    // A default-constructed QVariant has no type and binds NULL.
    case QMetaType::UnknownType:
        return sqlite3_bind_null(stmt, i);
    default:
        break;
    }
    // Any other null value, a null QByteArray for example, binds NULL.
    if (v.isNull())
        return sqlite3_bind_null(stmt, i);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Every integer type goes in as a 64-bit integer; a bool binds 1 or 0.
        return sqlite3_bind_int64(stmt, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, i, v.toDouble());
    // Bytes bind as a BLOB, never as text.
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    // Any other type binds the text QVariant::toString() gives for it, as UTF-8.
    default: {
        const QByteArray u = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    }
}

// UTF-8 as it is stored. QString::fromUtf8 takes a leading EF BB BF for a byte-order
// mark and drops it; here it is the character U+FEFF that was stored.
QString textOf(const char* bytes, int size)
{
    // Only text whose first byte is the mark's first byte can begin with it; everything else takes
    // the plain conversion.
    if (size < 3 || static_cast<unsigned char>(bytes[0]) != 0xEF)
        return QString::fromUtf8(bytes, size);
    // ConvertInitialBom keeps a leading mark as the character U+FEFF, so text read back equals the
    // text that was bound.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, size));
}

QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    // Goes by the type of the value stored in this row, not the declared column type: INTEGER
    // gives qlonglong, REAL a double, TEXT a QString, BLOB a QByteArray, NULL an invalid QVariant.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(textOf(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

} // namespace

// ---------------------------------------------------------------- Statement

// One statement in use: prepared or taken from the connection's kept statements,
// given back (reset, values cleared) when it goes out of scope.
class Statement {
public:
    // The connection's generation is noted here; the destructor and closedMeanwhile compare it to
    // learn whether a close has finalized the kept statement since.
    Statement(Connection& c, const QString& sql) : m_connection(c), m_sql(sql), m_generation(c.m_generation)
    {
        c.ensureOpen();
        // A kept statement is lent out only while no other Statement holds it; a second use of the
        // same text at the same time, such as a Cursor still open on it, prepares a copy of its
        // own.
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
            // The error text is read before finalize, which makes another call on the handle.
            const QString error = c.errorText(sql);
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw Error(error);
        }
        // A text holding only blanks or comments prepares to a null statement, which has no
        // markers and is never kept.
        if (m_stmt) {
            const int n = sqlite3_bind_parameter_count(m_stmt);
            m_ownMarkers.reserve(n);
            for (int i = 1; i <= n; ++i) {
                const char* marker = sqlite3_bind_parameter_name(m_stmt, i);
                // SQLite returns each name with its prefix character, which is cut off, so ':id'
                // is stored as 'id'; a nameless '?' marker is stored by its position, for example
                // '2'.
                m_ownMarkers.push_back(marker ? QString::fromUtf8(marker + 1) : QString::number(i));
            }
        }
        m_markers = &m_ownMarkers;
        if (!m_stmt || it != c.m_kept.end())
            return; // an empty statement, or the kept one is in use: this one goes when done
        // Once 48 statements are kept, every idle one is finalized and dropped at once; busy ones
        // keep their entries.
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
        // The new statement enters the map already marked busy; its markers move into the entry,
        // so m_markers is pointed there.
        const auto kept = c.m_kept.emplace(sql, Connection::Kept{m_stmt, true, std::move(m_ownMarkers)}).first;
        m_markers = &kept->second.markers;
        m_kept = true;
    }
    ~Statement()
    {
        // An empty statement holds nothing to give back.
        if (!m_stmt)
            return;
        if (m_kept && m_generation != m_connection.m_generation)
            return; // the connection closed meanwhile and finalized it
        // Resetting and clearing the bindings leaves the statement ready for its next user, with
        // no value from this run still bound.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (!m_kept) {
            sqlite3_finalize(m_stmt);
            return;
        }
        // Only an entry that still holds this very statement is marked idle again; otherwise the
        // statement is finalized here.
        auto it = m_connection.m_kept.find(m_sql);
        if (it != m_connection.m_kept.end() && it->second.stmt == m_stmt)
            it->second.busy = false;
        else
            sqlite3_finalize(m_stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    // True only for a kept statement: finalizeAll finalizes the kept statements, not one prepared
    // for a single use.
    bool closedMeanwhile() const { return m_kept && m_generation != m_connection.m_generation; }
    bool empty() const { return !m_stmt; }
    int columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }
    QVariant value(int i) const { return columnValue(m_stmt, i); }

    // Values are named with or without the colon; each marker takes its value, a missing one NULL.
    // strict: every marker needs a value and every value a marker.
    void bind(const QVariantMap& params, bool strict)
    {
        // An empty statement takes no values; even strict binding checks nothing for it.
        if (!m_stmt)
            return;
        // Walks the markers by position, 1 to n; a name used twice in the text is a single marker
        // in SQLite and is bound once.
        const int n = int(m_markers->size());
        int given = 0;
        for (int i = 1; i <= n; ++i) {
            const QString& name = m_markers->at(i - 1);
            // The bare name is looked up first, then ':name'; when the map holds both, the bare
            // one wins.
            auto it = params.constFind(name);
            if (it == params.cend())
                it = params.constFind(QLatin1Char(':') + name);
            if (it != params.cend()) {
                ++given;
                if (bindValue(m_stmt, i, it.value()) != SQLITE_OK)
                    throw Error(m_connection.errorText(m_sql));
            } else if (strict) {
                throw Error(QStringLiteral("The parameter :%1 has no value.\nStatement: %2").arg(name, m_sql.trimmed()));
            }
        }
        // given counts the markers that found a value. A smaller number than the map's size means
        // some key matches no marker: markers {id} with params {id, name} give 1 against 2, and
        // 'name' is reported.
        if (strict && given != params.size()) {
            const QSet<QString> markers(m_markers->cbegin(), m_markers->cend());
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                if (!markers.contains(bareName(it.key())))
                    throw Error(QStringLiteral("The statement has no parameter :%1.\nStatement: %2")
                                    .arg(bareName(it.key()), m_sql.trimmed()));
        }
    }

    // One step: true while a row is there. Throws with file, fault and statement.
    bool step()
    {
        if (!m_stmt)
            return false;
        // Only SQLITE_ROW and SQLITE_DONE are successes; a busy, constraint or I/O result throws
        // with the handle's message.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw Error(m_connection.errorText(m_sql));
    }

private:
    Connection& m_connection;
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_kept = false;
    int m_generation;
    const std::vector<QString>* m_markers = nullptr;
    std::vector<QString> m_ownMarkers;
};

// ---------------------------------------------------------------- Connection

Connection::Connection(QObject* parent) : QObject(parent)
{
    // The counter gives each Connection its own name in Qt's connection registry; being atomic,
    // two connections built on different threads still get different numbers.
    static std::atomic<int> counter{0};
    m_connectionName = QStringLiteral("kadenzo-connection-%1").arg(++counter);
    // Only registers the driver under that name; nothing is opened until open().
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
}

Connection::~Connection()
{
    // close() runs first, so an open transaction is committed and the kept statements are
    // finalized before Qt's connection is removed.
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Connection::setDatabase(const QString& file)
{
    // Only a different file closes an open connection; setting the same file again keeps it open.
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
    // Opening an open connection does nothing.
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
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!d.open())
        throw Error(QStringLiteral("The database \"%1\" cannot be opened: %2")
                        .arg(shownPath(m_file), d.lastError().text().trimmed()));
    // The driver hands out its sqlite3 pointer inside a QVariant; it is taken only when the type
    // name is exactly 'sqlite3*'.
    const QVariant h = d.driver() ? d.driver()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3* const*>(h.constData());
    // Without the handle no statement here can run, so Qt's connection is closed again and open()
    // fails.
    if (!m_handle) {
        d.close();
        throw Error(QStringLiteral("The database \"%1\" cannot be opened: the SQLite driver gives no handle.")
                        .arg(shownPath(m_file)));
    }
    // The wait is set on the handle itself as well, since statements here run through direct
    // sqlite3 calls on it.
    sqlite3_busy_timeout(m_handle, BusyTimeoutMs);
}

void Connection::close()
{
    // Even while closed, the kept statements are finalized and the generation advances, so a
    // Statement or Cursor that outlived the file sees closedMeanwhile() as true.
    if (!isOpen()) {
        finalizeAll();
        m_handle = nullptr;
        return;
    }
    // Datasets are told while the handle still works, so they can drop their rows first.
    emit aboutToClose();
    // An open transaction is ended through COMMIT here; finishTransaction(false) logs a failure
    // instead of throwing it.
    if (m_inTransaction)
        finishTransaction(false);
    // The kept statements are finalized before the driver closes the handle they were prepared on.
    finalizeAll();
    QSqlDatabase d = db();
    d.close();
    m_handle = nullptr;
}

// Busy statements are finalized too; their Statement objects see the new generation and do not
// touch them again.
void Connection::finalizeAll()
{
    for (auto& [sql, kept] : m_kept)
        sqlite3_finalize(kept.stmt);
    m_kept.clear();
    ++m_generation;
}

bool Connection::isOpen() const
{
    // Open only when the handle was taken and Qt still reports the connection as open.
    return m_handle && db().isOpen();
}

QSqlDatabase Connection::db() const
{
    // Passing false looks up the registered connection without opening it.
    return QSqlDatabase::database(m_connectionName, false);
}

qint64 Connection::writeCount() const
{
    // SQLite's running total for the handle only grows, so the difference between two readings is
    // the number of rows written in between.
    return m_handle ? qint64(sqlite3_total_changes64(m_handle)) : 0;
}

void Connection::ensureOpen() const
{
    if (!m_handle)
        throw Error(QStringLiteral("The database \"%1\" is not open.").arg(shownPath(m_file)));
}

// sqlite3_errmsg reports the handle's most recent failing call, so this is called right after the
// failure, before any other call on the handle.
QString Connection::errorText(const QString& sql) const
{
    return QStringLiteral("SQL error: %1\nDatabase: %2\nStatement: %3")
        .arg(m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QStringLiteral("not open"), shownPath(m_file),
             sql.trimmed());
}

// Inside a BEGIN the signal waits; finishTransaction sends it once after the COMMIT, however many
// statements ran before.
void Connection::noteChange()
{
    if (m_inTransaction)
        m_changePending = true;
    else
        emit changed();
}

// Steps a statement with no result columns to its end and reports the rows it changed; a statement
// with result columns is stepped once and gives -1.
int Connection::run(const QString& sql, const QVariantMap& params, bool strictParams)
{
    Statement st(*this, sql);
    st.bind(params, strictParams);
    // A text holding no statement changes nothing and reports 0.
    if (st.empty())
        return 0;
    // A statement with result columns, such as a SELECT, counts as a read: one step and no change
    // signal.
    const bool returnsRows = st.columnCount() > 0;
    if (returnsRows) {
        st.step();
        return -1;
    }
    while (st.step()) {
    }
    // changed() goes out even when no row was affected, for example an UPDATE whose WHERE matched
    // nothing.
    noteChange();
    // sqlite3_changes reports the rows of the most recent INSERT, UPDATE or DELETE on the handle.
    return sqlite3_changes(m_handle);
}

// exec always binds strictly.
int Connection::exec(const QString& sql, const QVariantMap& params)
{
    return run(sql, params, true);
}

// A statement without result columns runs once as a write and gives an invalid QVariant.
QVariant Connection::scalar(const QString& sql, const QVariantMap& params)
{
    Statement st(*this, sql);
    st.bind(params, true);
    if (st.columnCount() == 0) {
        st.step();
        noteChange();
        return {};
    }
    // Only the first column of the first row is read; the statement is reset when st goes out of
    // scope, so further rows are never stepped.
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

// sqlite3_exec runs every statement in the text, without parameters; the callers here pass fixed
// texts such as BEGIN and COMMIT.
void Connection::execPlain(const char* sql)
{
    ensureOpen();
    if (sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(errorText(QString::fromLatin1(sql)));
}

void Connection::finishTransaction(bool mayThrow)
{
    QString failure;
    if (m_inTransaction) {
        // The flag is cleared before the COMMIT, so a failed commit is not tried again by a later
        // close().
        m_inTransaction = false;
        // When the file was closed under the open transaction, the commit is reported as failed.
        if (!isOpen()) {
            failure = QStringLiteral("The database \"%1\" was closed before the commit.").arg(shownPath(m_file));
        } else {
            try {
                execPlain("COMMIT");
            } catch (const Error& e) {
                failure = e.text();
                // leave no transaction behind that would swallow later statements
                sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
    }
    // The pending changed() goes out whether or not the commit succeeded.
    if (m_changePending) {
        m_changePending = false;
        emit changed();
    }
    // mayThrow is true from CommitWhatRan::commit() and false from its destructor and from
    // close(), so those only log the failure.
    if (!failure.isEmpty()) {
        if (mayThrow)
            throw Error(failure);
        qWarning().noquote() << failure;
    }
}

// ---------------------------------------------------------------- RepeatedStatement

RepeatedStatement::RepeatedStatement(Connection& c, const QString& sql, const QStringList& names)
    : m_connection(c), m_statement(std::make_unique<Statement>(c, sql))
{
    // names fixes the order of the values run() takes: texts[i] binds to names[i]. Every marker
    // must be named and every name must be a marker; both are checked once, here.
    sqlite3_stmt* st = m_statement->get();
    const int markers = st ? sqlite3_bind_parameter_count(st) : 0;
    std::vector<bool> named(std::size_t(markers) + 1, false);
    for (const QString& name : names) {
        // sqlite3_bind_parameter_index needs the whole marker, colon included; 0 means there is no
        // such marker.
        const int i = st ? sqlite3_bind_parameter_index(st, (QLatin1Char(':') + bareName(name)).toUtf8().constData()) : 0;
        if (i <= 0)
            throw Error(QStringLiteral("The statement has no parameter :%1.\nStatement: %2").arg(bareName(name), sql.trimmed()));
        named[std::size_t(i)] = true;
        m_index.push_back(i);
    }
    // A marker left unnamed throws, because run() binds only the named positions.
    for (int i = 1; i <= markers; ++i) {
        if (!named[std::size_t(i)]) {
            const char* marker = sqlite3_bind_parameter_name(st, i);
            throw Error(QStringLiteral("The parameter %1 has no value.\nStatement: %2")
                            .arg(marker ? QString::fromUtf8(marker) : QString::number(i), sql.trimmed()));
        }
    }
}

RepeatedStatement::~RepeatedStatement() = default;

// Each call must give exactly one text per name, in the constructor's order; it binds them, steps
// the statement to its end and returns the rows changed.
int RepeatedStatement::run(const QStringView* texts, qsizetype count)
{
    if (count != qsizetype(m_index.size()))
        throw Error(QStringLiteral("%1 values for %2 parameters.").arg(count).arg(m_index.size()));
    if (m_statement->closedMeanwhile())
        throw Error(QStringLiteral("The database was closed while the statement was in use."));
    sqlite3_stmt* st = m_statement->get();
    // An empty statement runs nothing.
    if (!st)
        return 0;
    // All texts in one buffer that does not move while the statement runs: UTF-8 takes at most
    // three bytes for each UTF-16 unit.
    qsizetype platz = 1;
    for (qsizetype i = 0; i < count; ++i)
        platz += texts[i].size() * 3;
    if (m_buffer.size() < platz)
        m_buffer.resize(platz);
    char* p = m_buffer.data();
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView t = texts[i];
        char* anfang = p;
        qsizetype k = 0;
        // ASCII units are copied one byte each, with no allocation.
        for (; k < t.size() && t.at(k).unicode() < 0x80; ++k)
            *p++ = char(t.at(k).unicode());
        // At the first unit beyond ASCII the bytes copied so far are dropped, and the whole text
        // is converted by QString's UTF-8 conversion, written from anfang.
        if (k < t.size()) {
            // Beyond ASCII the text goes through the same conversion as every other bound text.
            const QByteArray u = t.toUtf8();
            p = anfang;
            std::memcpy(p, u.constData(), std::size_t(u.size()));
            p += u.size();
        }
        // SQLITE_STATIC makes SQLite read the bytes where they lie, so m_buffer must stay
        // unchanged until the statement is reset; every bind of this call points into it after its
        // last resize.
        if (sqlite3_bind_text(st, m_index[std::size_t(i)], anfang, int(p - anfang), SQLITE_STATIC) != SQLITE_OK)
            throw Error(m_connection.errorText(QString::fromUtf8(sqlite3_sql(st))));
    }
    // zurueck resets the statement on every way out, a throwing step included, so the statement
    // never stays mid-run with pointers into the buffer bound.
    const auto zurueck = qScopeGuard([st] { sqlite3_reset(st); });
    while (m_statement->step()) {
    }
    // As in Connection::run, the change signal waits for the commit while a transaction runs.
    m_connection.noteChange();
    return sqlite3_changes(m_connection.m_handle);
}

// ---------------------------------------------------------------- Cursor

Cursor::Cursor(Connection& c, const QString& sql, const QVariantMap& params)
    : m_statement(std::make_unique<Statement>(c, sql))
{
    // Binding is not strict here: a marker without a value reads NULL, and extra values are not
    // checked.
    m_statement->bind(params, false);
}

Cursor::~Cursor() = default;

bool Cursor::next()
{
    // After the end, further calls return false without touching the statement, which is gone.
    if (m_done)
        return false;
    // A close since the cursor began has finalized its kept statement, so stepping it is refused.
    if (m_statement->closedMeanwhile())
        throw Error(QStringLiteral("The database was closed while its rows were being read."));
    if (m_statement->step())
        return true;
    m_done = true;
    m_statement.reset(); // gives the statement back and with it the read lock
    return false;
}

int Cursor::columnCount() const
{
    // 0 once the cursor is done or a close has finalized its statement, so value() and number()
    // then give empty results without reading the statement.
    return m_statement && !m_statement->closedMeanwhile() ? m_statement->columnCount() : 0;
}

QVariant Cursor::value(int column) const
{
    return column >= 0 && column < columnCount() ? m_statement->value(column) : QVariant();
}

QString Cursor::text(int column) const
{
    return cellText(value(column));
}

qint64 Cursor::number(int column) const
{
    // SQLite converts the value to an integer itself: NULL gives 0, and text is read as a number.
    return column >= 0 && column < columnCount() ? sqlite3_column_int64(m_statement->get(), column) : 0;
}

// ---------------------------------------------------------------- CommitWhatRan

CommitWhatRan::CommitWhatRan(Connection& c) : m_connection(c)
{
    // Only the outermost scope begins; a scope inside another, or inside a BEGIN already running,
    // only raises the depth. A plain BEGIN is deferred, so the first writing statement takes the
    // write lock.
    if (c.m_transactionDepth == 0 && !c.m_inTransaction) {
        // execPlain throws before the depth is raised, so a failed BEGIN leaves the connection as
        // it was.
        c.execPlain("BEGIN");
        c.m_inTransaction = true;
    }
    ++c.m_transactionDepth;
    m_active = true;
}

// A scope left without commit(), even by an exception, still ends in a COMMIT when it brings the
// depth to 0; a failed COMMIT is only logged.
CommitWhatRan::~CommitWhatRan()
{
    if (!m_active)
        return;
    m_active = false;
    if (--m_connection.m_transactionDepth == 0)
        m_connection.finishTransaction(false);
}

// m_active makes commit() and the destructor count down once between them; the scope that brings
// the depth to 0 runs the COMMIT and throws if it fails.
void CommitWhatRan::commit()
{
    if (!m_active)
        return;
    m_active = false;
    if (--m_connection.m_transactionDepth == 0)
        m_connection.finishTransaction(true);
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(Connection* connection, QObject* parent) : QObject(parent), m_connection(nullptr)
{
    // m_connection starts null, so setConnection sees a change and connects the signals.
    setConnection(connection);
}

// The old connection's rows are dropped and all its signals to this dataset cut before the new one
// is taken.
void Dataset::setConnection(Connection* connection)
{
    if (connection == m_connection)
        return;
    if (m_connection) {
        close();
        disconnect(m_connection, nullptr, this, nullptr);
    }
    m_connection = connection;
    if (m_connection) {
        connect(m_connection, &Connection::aboutToClose, this, &Dataset::close);
        // When the connection object is destroyed the pointer is cleared, so load() and execSql()
        // throw 'no database connection' instead of using it.
        connect(m_connection, &QObject::destroyed, this, [this] { m_connection = nullptr; });
    }
}

// Collects the ':name' markers in order of first appearance, each name once. Colons inside '...',
// "...", `...` and [...] are skipped; a doubled quote such as 'it''s' closes and reopens the
// literal, which comes to the same.
QStringList Dataset::markerNames(const QString& sql)
{
    QStringList names;
    QChar closing;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = sql.at(i);
        if (!closing.isNull()) {
            if (ch == closing) {
                if (closing == QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == closing)
                    ++i; // "]]" stays inside the brackets
                else
                    closing = QChar();
            }
            ++i;
            continue;
        }
        // A colon right after another colon never starts a marker, and at least one name character
        // must follow. Example: 'WHERE a = :id AND b = :id' gives ['id'].
        if (ch == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n
            && isNameChar(sql.at(i + 1))) {
            // end starts after the first name character, which the test above has already checked.
            qsizetype end = i + 2;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!names.contains(name))
                names << name;
            i = end;
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`'))
            closing = ch;
        else if (ch == QLatin1Char('['))
            closing = QLatin1Char(']');
        ++i;
    }
    return names;
}


// Every parameter is reset to an invalid QVariant, which binds NULL, so values set for the
// previous statement never carry over, even when the text is the same.
void Dataset::setSql(const QString& text)
{
    // Inside beginUpdate/endUpdate the close waits: Pending::Close together with
    // m_pendingNewStatement makes performPending close the dataset if a later open fails.
    if (m_updateDepth > 0) {
        // Inside an operation the rows stay shown until the operation reads them again.
        if (m_active || m_pending != Pending::None) {
            m_pending = Pending::Close;
            m_pendingNewStatement = true;
        }
    } else {
        close();
    }
    if (text != m_sql || m_paramOrder.isEmpty()) // a loop that gives the same statement again needs no new parse
        m_paramOrder = markerNames(text);
    m_sql = text;
    m_params.clear();
    for (const QString& name : std::as_const(m_paramOrder))
        m_params.insert(name, QVariant());
}

void Dataset::setSqlLines(const QStringList& lines)
{
    setSql(lines.join(QLatin1Char('\n')));
}

// Only names among the markers setSql found are accepted, with or without the colon.
void Dataset::setParam(const QString& name, const QVariant& value)
{
    const QString bare = bareName(name);
    if (!m_params.contains(bare))
        throw Error(QStringLiteral("The statement has no parameter :%1.\nStatement: %2").arg(bare, m_sql.trimmed()));
    m_params.insert(bare, value);
}

QVariant Dataset::param(const QString& name) const
{
    const QString bare = bareName(name);
    if (!m_params.contains(bare))
        throw Error(QStringLiteral("The statement has no parameter :%1.\nStatement: %2").arg(bare, m_sql.trimmed()));
    return m_params.value(bare);
}

QStringList Dataset::paramNames() const
{
    return m_paramOrder;
}

// Both names are checked so that updateCurrent and deleteCurrent can put them into SQL unquoted.
void Dataset::setUpdateTable(const QString& table, const QString& keyField)
{
    checkIdentifier(table, "table");
    checkIdentifier(keyField, "key column");
    m_updateTable = table;
    m_keyField = keyField;
}

QString Dataset::statementText() const
{
    return m_sql;
}

void Dataset::open()
{
    // Inside an update the text and a copy of the parameters are taken now, so setParam calls
    // after open() do not change what endUpdate opens.
    if (m_updateDepth > 0) {
        m_pending = Pending::Open;
        m_pendingSql = statementText();
        m_pendingParams = m_params;
        return;
    }
    m_pending = Pending::None;
    // load(false, ...) makes the first row current.
    load(false, statementText(), m_params);
}

void Dataset::clearHeld()
{
    m_active = false;
    m_rows.clear();
    m_fields.clear();
    m_keys.clear();
    // shrink_to_fit also gives back the memory of the key vector, which clear() alone keeps.
    m_keys.shrink_to_fit();
    m_cache.clear();
    m_keyed = false;
    m_keyColumn = -1;
    m_origins.clear();
    m_lastFetched = -1;
    m_ownWrites = 0;
    m_current = -1;
    // With no rows, both eof and bof are true.
    m_eof = m_bof = true;
}

void Dataset::close()
{
    // Any waiting action is dropped, even when there is nothing else to close.
    m_pending = Pending::None;
    m_pendingNewStatement = false;
    // A dataset already closed and empty sends no signals.
    if (!m_active && m_rows.isEmpty() && m_fields.isEmpty() && m_keys.empty())
        return;
    emit aboutToReset();
    // currentChanged(-1) goes out only when there had been a current row.
    const bool hadRow = m_current >= 0;
    clearHeld();
    resetDone();
    if (hadRow)
        notifyCurrent();
}

// Runs the text with non-strict binding; the dataset's own rows are neither read nor reloaded.
void Dataset::execSql()
{
    if (!m_connection)
        throw Error(QStringLiteral("The dataset has no database connection."));
    m_connection->run(statementText(), m_params, false);
}

// Reloads with the current row kept by its key, but only when the dataset was open; a closed
// dataset is opened at its first row.
void Dataset::refresh()
{
    if (m_updateDepth > 0) {
        // While waiting, 'open' means the state after the waiting action, so a waiting Close
        // counts as closed: active, then setSql (Close waits), then refresh gives Pending::Open.
        const bool active = m_pending == Pending::None ? m_active : m_pending != Pending::Close;
        if (m_pending != Pending::Open)
            m_pending = active ? Pending::Refresh : Pending::Open;
        m_pendingSql = statementText();
        m_pendingParams = m_params;
        return;
    }
    m_pending = Pending::None;
    load(m_active, statementText(), m_params);
}

void Dataset::performPending()
{
    // The waiting state is cleared before acting, so a load that throws leaves nothing waiting.
    const Pending p = m_pending;
    const bool newStatement = m_pendingNewStatement;
    m_pending = Pending::None;
    m_pendingNewStatement = false;
    try {
        switch (p) {
        case Pending::None:
            break;
        case Pending::Close:
            close();
            break;
        case Pending::Open:
            load(false, m_pendingSql, m_pendingParams);
            break;
        case Pending::Refresh:
            load(m_active, m_pendingSql, m_pendingParams);
            break;
        }
    } catch (const Error&) {
        // As without the operation: the new statement closed the dataset before it failed to open.
        if (newStatement)
            close();
        throw;
    }
}

void Dataset::beginUpdate()
{
    // The outermost begin notes the reset count, so endUpdate can tell whether the rows were reset
    // while it waited.
    if (m_updateDepth++ == 0)
        m_resetsInUpdate = m_resets;
}

void Dataset::resetDone()
{
    // Every reset is counted; endUpdate compares the counts to see whether one happened.
    ++m_resets;
    emit dataReset();
}

// The last end reads what is pending. A grid whose rows were read again on the way
// (a read inside the operation) hears of the rows now, once.
void Dataset::endUpdate()
{
    // Unbalanced ends are ignored; only the end that brings the depth to 0 acts.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    const int resetsBefore = m_resets;
    // readOnTheWay: the rows were reset inside the operation, by a load() or deleteCurrent() run
    // within it.
    const bool readOnTheWay = m_resetsInUpdate != resetsBefore;
    // The guard runs even when performPending throws. Example: 3 resets at begin, a delete inside
    // makes 4, nothing waits: the count stays 4, so one more aboutToReset and dataReset pair goes
    // out; a waiting refresh that makes it 5 sends none.
    const auto tell = qScopeGuard([this, resetsBefore, readOnTheWay] {
        m_resetsInUpdate = m_resets;
        if (readOnTheWay && m_resets == resetsBefore) {
            emit aboutToReset();
            resetDone();
            m_resetsInUpdate = m_resets;
        }
    });
    performPending();
}

namespace {
// The statement with its trailing blanks and semicolons taken off, so that it can stand inside parentheses.
QString innerStatement(const QString& sql)
{
    // Example: 'SELECT id FROM t ;  ' becomes 'SELECT id FROM t'.
    qsizetype end = sql.size();
    while (end > 0 && (sql.at(end - 1).isSpace() || sql.at(end - 1) == QLatin1Char(';')))
        --end;
    return sql.left(end);
}
} // namespace

// Runs the statement. A statement whose columns all come from the update table, its key
// among them, gives the ordered keys only; any other is read whole.
// keepKey: keep the current row where its key value is found again, else the same
// position; otherwise the first row.
void Dataset::load(bool keepKey, const QString& sql, const QVariantMap& params)
{
    if (!m_connection)
        throw Error(QStringLiteral("The dataset has no database connection."));

    // The old position and the current row's key text are taken first, because clearHeld drops
    // them.
    const int oldIndex = m_current;
    QString oldKey;
    bool haveKey = false;
    if (keepKey && m_current >= 0 && !m_keyField.isEmpty()) {
        const int k = heldFieldIndex(m_keyField);
        if (k >= 0) {
            const QVariant v = heldValue(m_current, k);
            // A NULL key cannot be searched for, so the row is kept by its position only.
            if (!v.isNull()) {
                oldKey = v.toString();
                haveKey = true;
            }
        }
    }

    QStringList fields;
    QStringList origins;
    std::vector<qint64> keys;
    QVector<QVector<QVariant>> rows;
    bool keyed = false;
    int keyColumn = -1;
    {
        // The first statement finds the columns and, when not keyed, reads every row; its block
        // gives it back before the key statement runs.
        Statement st(*m_connection, sql);
        st.bind(params, false);
        const int columnCount = st.columnCount();
        // Keyed reading needs an update table and result columns, and is then confirmed column by
        // column.
        keyed = columnCount > 0 && !m_updateTable.isEmpty();
        QSet<QString> seen;
        for (int i = 0; i < columnCount; ++i) {
            const char* columnName = sqlite3_column_name(st.get(), i);
            const QString name = textOf(columnName, int(qstrlen(columnName)));
            fields << name;
            if (!keyed)
                continue;
            // SQLite's column metadata names the table and table column behind each result column;
            // an expression, or a column from another table, turns keyed reading off.
            const char* table = sqlite3_column_table_name(st.get(), i);
            const char* origin = sqlite3_column_origin_name(st.get(), i);
            // A result name used twice, compared without case, turns keying off as well.
            if (!table || !origin || QString::fromUtf8(table).compare(m_updateTable, Qt::CaseInsensitive) != 0
                || seen.contains(name.toLower())) {
                keyed = false;
                continue;
            }
            seen.insert(name.toLower());
            origins << QString::fromUtf8(origin);
            // The first column whose table column is the key field, compared without case, is the
            // key column, even when AS renames it.
            if (keyColumn < 0 && origins.last().compare(m_keyField, Qt::CaseInsensitive) == 0)
                keyColumn = i;
        }
        keyed = keyed && keyColumn >= 0;
        if (!keyed) {
            // Not keyed: every row is read now and held whole.
            while (st.step()) {
                QVector<QVariant> row(columnCount);
                for (int i = 0; i < columnCount; ++i)
                    row[i] = st.value(i);
                rows.append(std::move(row));
            }
        }
    }
    if (keyed) {
        // The keys in the statement's order; the statement stands as it is inside the outer one.
        Statement ks(*m_connection, QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(quoted(fields.at(keyColumn)), innerStatement(sql)));
        ks.bind(params, false);
        while (ks.step()) {
            // Keys are held as 64-bit integers; the first key that is text, a real or NULL ends
            // keyed reading.
            if (sqlite3_column_type(ks.get(), 0) != SQLITE_INTEGER) {
                keyed = false;
                break;
            }
            keys.push_back(sqlite3_column_int64(ks.get(), 0));
        }
        if (!keyed) {
            // A key that is not a whole number: the statement is read whole after all.
            keys.clear();
            Statement st(*m_connection, sql);
            st.bind(params, false);
            const int columnCount = st.columnCount();
            while (st.step()) {
                QVector<QVariant> row(columnCount);
                for (int i = 0; i < columnCount; ++i)
                    row[i] = st.value(i);
                rows.append(std::move(row));
            }
        }
    }

    // Everything is read before the held rows are dropped, so a statement that throws leaves the
    // dataset as it was.
    emit aboutToReset();
    clearHeld();
    m_fields = fields;
    m_active = true;
    m_keyed = keyed;
    if (keyed) {
        m_keys = std::move(keys);
        // The writes of others seen at this load are noted; readValue compares each cached row's
        // stamp against this.
        m_walkWriteCount = writesSeen();
        m_keyColumn = keyColumn;
        m_origins = origins;
        QStringList columns;
        for (const QString& o : std::as_const(origins))
            columns << quoted(o);
        // m_rowSql reads one row by its key through ?1, naming the table columns in the result's
        // order so cached values line up with m_fields: SELECT "id", "title" FROM "track" WHERE
        // "id" = ?1.
        m_rowSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                       .arg(columns.join(QStringLiteral(", ")), quoted(m_updateTable), quoted(origins.at(keyColumn)));
    } else {
        m_rows = std::move(rows);
    }
    const int count = heldCount();
    int current = count > 0 ? 0 : -1;
    if (keepKey && count > 0) {
        // The old position, clamped to the new count, is the start: old row 7 with 5 rows now
        // gives row 4.
        current = qBound(0, oldIndex, count - 1);
        if (haveKey) {
            // When the key field is itself the key column's name, the held keys are searched and
            // no row is read; otherwise the rows' values are compared as text.
            if (m_keyed && m_keyField.compare(m_fields.at(m_keyColumn), Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qint64 wanted = oldKey.toLongLong(&ok);
                // The search runs only when the row at the old position holds a different key.
                if (ok && m_keys[current] != wanted) {
                    const auto it = std::find(m_keys.begin(), m_keys.end(), wanted);
                    if (it != m_keys.end())
                        current = int(it - m_keys.begin());
                }
            } else if (const int k = heldFieldIndex(m_keyField); k >= 0 && cellText(heldValue(current, k)) != oldKey) {
                for (int r = 0; r < count; ++r) {
                    if (cellText(heldValue(r, k)) == oldKey) {
                        current = r;
                        break;
                    }
                }
            }
        }
    }
    m_current = current;
    m_eof = count == 0;
    // bof stays false after a reload that kept the position, and is true after a fresh open.
    m_bof = count == 0 || !keepKey;
    // dataReset goes out before currentChanged, so a listener already has the new rows when the
    // current row is announced.
    resetDone();
    notifyCurrent();
}

// Reads the rows around row (ahead of it when a loop reads on) that the cache lacks.
// A key whose row has gone from the table reads as a row of NULLs with its key.
void Dataset::fetchPage(int row) const
{
    const int count = int(m_keys.size());
    // readingOn: the row asked for lies at most one page past the last row fetched, as in a
    // forward loop. Last fetched 100, asked 101: rows 101 to 612 are read; asked 500 with no fetch
    // before: rows 484 to 547.
    const bool readingOn = m_lastFetched >= 0 && row > m_lastFetched && row <= m_lastFetched + PageRows;
    const int begin = readingOn ? row : qMax(0, row - PageRows / 4);
    const int end = qMin(count, begin + (readingOn ? ReadAheadRows : PageRows));
    // The cache is never trimmed row by row: when a page would take it past 4096 rows, it is
    // emptied first, so 4090 held plus a page of 64 starts over.
    if (m_cache.size() + std::size_t(end - begin) > CachedRows)
        m_cache.clear();
    // One read of the file for the whole page: outside a transaction every statement would take
    // and give back the file's read lock on its own (and read its first page again).
    sqlite3* handle = m_connection->m_handle;
    // BEGIN is sent only when no transaction runs; inside one the page is read within it. If BEGIN
    // fails, the page is still read, one statement at a time.
    const bool eigeneLesung = handle && sqlite3_get_autocommit(handle)
        && sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // lesungEnde ends that read with COMMIT on every way out; if COMMIT fails, ROLLBACK leaves no
    // transaction open.
    const auto lesungEnde = qScopeGuard([handle, eigeneLesung] {
        if (eigeneLesung && sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    Statement st(*m_connection, m_rowSql);
    const int columnCount = m_fields.size();
    // Every row of this page is stamped with the writes of others seen now.
    const qint64 writeCount = writesSeen();
    for (int r = begin; r < end; ++r) {
        const qint64 key = m_keys[r];
        // Rows already cached are not read again, so a page that overlaps the last one reads only
        // the new rows.
        if (m_cache.count(key))
            continue;
        // The key is bound straight to ?1 and the statement reset after each row, so one prepared
        // statement serves the whole page.
        sqlite3_bind_int64(st.get(), 1, key);
        QVector<QVariant> values(columnCount);
        if (st.step()) {
            for (int i = 0; i < columnCount; ++i)
                values[i] = st.value(i);
        } else {
            values[m_keyColumn] = QVariant(qlonglong(key));
        }
        sqlite3_reset(st.get());
        m_cache.emplace(key, CachedRow{std::move(values), writeCount});
    }
}

const Dataset::CachedRow* Dataset::cachedRow(int row) const
{
    // Null for a dataset that is not keyed and for a row out of range; a row the cache lacks loads
    // its page first.
    if (!m_keyed || row < 0 || row >= int(m_keys.size()))
        return nullptr;
    auto it = m_cache.find(m_keys[row]);
    if (it == m_cache.end()) {
        fetchPage(row);
        it = m_cache.find(m_keys[row]);
    }
    // m_lastFetched tells the next fetchPage whether a loop is reading forward.
    m_lastFetched = row;
    return it == m_cache.end() ? nullptr : &it->second;
}

const QVector<QVariant>* Dataset::heldRow(int row) const
{
    if (!m_keyed)
        return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
    const CachedRow* r = cachedRow(row);
    return r ? &r->values : nullptr;
}

QVariant Dataset::heldValue(int row, int column) const
{
    if (row < 0 || row >= heldCount() || column < 0 || column >= m_fields.size())
        return {};
    // The key column is answered from m_keys, without the cache or the file.
    if (m_keyed && column == m_keyColumn)
        return QVariant(qlonglong(m_keys[row]));
    const QVector<QVariant>* r = heldRow(row);
    return r ? r->at(column) : QVariant();
}

qint64 Dataset::writesSeen() const
{
    // Writes made through this dataset are taken off, so only other writes count: total 120 with
    // 20 own gives 100.
    return m_connection ? m_connection->writeCount() - m_ownWrites : 0;
}

QVariant Dataset::readValue(int row, int column) const
{
    // Only a keyed dataset checks its rows while walked() is true; the key column, rows held whole
    // and reads outside a walk go to heldValue.
    if (!m_keyed || column == m_keyColumn || !walked() || row < 0 || row >= heldCount() || column < 0
        || column >= m_fields.size())
        return heldValue(row, column);
    const CachedRow* r = cachedRow(row);
    // A cached row read after a write the walk did not see throws instead of mixing old and new
    // rows: a walk begun at 100, a write elsewhere (101), then a row first fetched after it
    // carries 101.
    if (r && r->writeCount != m_walkWriteCount)
        throw Error(QStringLiteral("The database was changed while the rows of this dataset were being walked, and row "
                                   "%1 was read after that change: a loop that changes rows reads what it needs before "
                                   "its first change.\nStatement: %2")
                        .arg(row + 1)
                        .arg(m_sql.trimmed()));
    return r ? r->values.at(column) : QVariant();
}

QVariant Dataset::keyValue(int row) const
{
    const int k = heldFieldIndex(m_keyField);
    return k < 0 ? QVariant() : heldValue(row, k);
}

void Dataset::setCurrent(int row)
{
    // No signal when the row stays the same.
    if (row == m_current)
        return;
    m_current = row;
    notifyCurrent();
}

void Dataset::notifyCurrent()
{
    // While controls are disabled only a flag is set; enableControls sends the last current row,
    // once.
    if (m_controlsDisabled > 0)
        m_notifyPending = true;
    else
        emit currentChanged(m_current);
}

int Dataset::recordCount() const
{
    // settle() runs before every public read.
    settle();
    return heldCount();
}

int Dataset::recNo() const
{
    settle();
    return m_current;
}

QStringList Dataset::fieldNames() const
{
    settle();
    return m_fields;
}

// A walk begins. Rows read before a write that came since are dropped from the row cache:
// the walk reads every row as it stands now.
void Dataset::beginWalk()
{
    if (!m_keyed)
        return;
    // When no other write came since the last load or walk, the cache is kept, so a second walk
    // reuses it.
    const qint64 now = writesSeen();
    if (now == m_walkWriteCount)
        return;
    m_cache.clear();
    m_lastFetched = -1;
    m_walkWriteCount = now;
}

void Dataset::first()
{
    settle();
    // first() and disableControls() are the calls here that begin a walk; next() moves on without
    // checking for writes.
    beginWalk();
    if (heldCount() == 0) {
        m_eof = m_bof = true;
        return;
    }
    m_bof = true;
    m_eof = false;
    setCurrent(0);
}

void Dataset::prior()
{
    settle();
    if (heldCount() == 0) {
        m_eof = m_bof = true;
        return;
    }
    // At the first row bof turns true and the position stays.
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    m_bof = m_eof = false;
    setCurrent(m_current - 1);
}

void Dataset::next()
{
    settle();
    if (heldCount() == 0) {
        m_eof = m_bof = true;
        return;
    }
    // At the last row eof turns true and the row stays current, so a loop on !eof() reads the last
    // row once and stops.
    if (m_current >= heldCount() - 1) {
        m_eof = true;
        return;
    }
    m_bof = m_eof = false;
    setCurrent(m_current + 1);
}

void Dataset::last()
{
    settle();
    if (heldCount() == 0) {
        m_eof = m_bof = true;
        return;
    }
    m_bof = m_eof = false;
    setCurrent(heldCount() - 1);
}

bool Dataset::eof() const
{
    settle();
    // A dataset with no rows is at both ends, whatever the flags hold.
    return m_eof || heldCount() == 0;
}

bool Dataset::bof() const
{
    settle();
    return m_bof || heldCount() == 0;
}

void Dataset::setRecNo(int index)
{
    settle();
    if (heldCount() == 0)
        return;
    m_bof = m_eof = false;
    // The index is clamped: -3 gives row 0, and 1000 with 10 rows gives row 9.
    setCurrent(qBound(0, index, heldCount() - 1));
}

int Dataset::heldFieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) // the name as the statement gives it, the common case
        if (m_fields.at(i) == name)
            return i;
    // A name that differs only in case is found next: 'Title' finds 'title'.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Dataset::fieldIndex(const QString& name) const
{
    settle();
    return heldFieldIndex(name);
}

namespace {
int requireField(const Dataset& ds, const QString& name)
{
    const int i = ds.fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Field \"%1\" not found.\nStatement: %2").arg(name, ds.sql().trimmed()));
    return i;
}
} // namespace

QString Dataset::field(const QString& name) const
{
    const int i = requireField(*this, name);
    // The value as text; NULL and the lack of a current row both give a null QString.
    return m_current < 0 ? QString() : cellText(readValue(m_current, i));
}

QVariant Dataset::value(const QString& name) const
{
    const int i = requireField(*this, name);
    return m_current < 0 ? QVariant() : readValue(m_current, i);
}

QVariant Dataset::valueAt(int row, int column) const
{
    settle();
    return readValue(row, column);
}

bool Dataset::locate(const QString& fieldName, const QString& value)
{
    // Compares as text, exactly and with case; a match makes that row current and returns true, no
    // match leaves the position.
    const int i = requireField(*this, fieldName);
    const int count = heldCount();
    auto found = [this](int r) {
        m_bof = m_eof = false;
        setCurrent(r);
        return true;
    };
    if (!m_keyed) {
        for (int r = 0; r < count; ++r)
            if (cellText(m_rows.at(r).at(i)) == value)
                return found(r);
        return false;
    }
    // Keys are compared as decimal text, so '007' never matches the key 7.
    if (i == m_keyColumn) {
        for (int r = 0; r < count; ++r)
            if (QString::number(m_keys[r]) == value)
                return found(r);
        return false;
    }
    // The table names the rows that hold the value; the first of them in the dataset's order
    // whose text is exactly the value is the one.
    QSet<qint64> candidates;
    {
        const QString column = quoted(m_origins.at(i));
        // The table is asked only for candidate keys; SQLite's own comparison may match more,
        // '007' against 7 in an integer column, and the text comparison below decides.
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :v")
                          .arg(quoted(m_origins.at(m_keyColumn)), quoted(m_updateTable), column);
        // An empty value also matches NULL, because cellText gives a null QString for NULL and it
        // equals the empty text.
        if (value.isEmpty())
            sql += QStringLiteral(" OR %1 IS NULL").arg(column);
        Statement st(*m_connection, sql);
        st.bind({{QStringLiteral("v"), value}}, true);
        while (st.step())
            candidates.insert(sqlite3_column_int64(st.get(), 0));
    }
    if (candidates.isEmpty())
        return false;
    // Scans in the dataset's order; readValue may load pages and, during a walk, throw on a
    // changed row.
    for (int r = 0; r < count; ++r)
        if (candidates.contains(m_keys[r]) && cellText(readValue(r, i)) == value)
            return found(r);
    return false;
}

void Dataset::updateCurrent(const QVariantMap& values)
{
    settle();
    if (!m_connection)
        throw Error(QStringLiteral("The dataset has no database connection."));
    if (m_updateTable.isEmpty())
        throw Error(QStringLiteral("The dataset has no update table.\nStatement: %1").arg(m_sql.trimmed()));
    if (m_current < 0)
        throw Error(QStringLiteral("There is no current row to change in %1.").arg(m_updateTable));
    // The key field must be among the result's fields, found without case.
    const int k = requireField(*this, m_keyField);
    // An empty map writes nothing and sends no signal.
    if (values.isEmpty())
        return;

    QStringList sets;
    QVariantMap params;
    int n = 0;
    // Each value gets its own marker v0, v1 and so on, and only checked column names enter the SQL
    // text: {title, year} gives UPDATE track SET title = :v0, year = :v1 WHERE id = :key.
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++n) {
        checkIdentifier(it.key(), "column");
        const QString marker = QStringLiteral("v%1").arg(n);
        sets << QStringLiteral("%1 = :%2").arg(it.key(), marker);
        params.insert(marker, it.value());
    }
    const QVariant key = heldValue(m_current, k);
    params.insert(QStringLiteral("key"), key);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key")
                            .arg(m_updateTable, sets.join(QStringLiteral(", ")), m_keyField);
    // The rows this update changes count as the dataset's own, so a walk does not take them for
    // writes of others.
    const qint64 before = m_connection->writeCount();
    const int changed = m_connection->run(sql, params, true);
    m_ownWrites += m_connection->writeCount() - before;
    // No row changed means the key matched nothing; the held row is left as it was.
    if (changed == 0)
        throw Error(QStringLiteral("The row %1 = %2 is no longer in %3; nothing was changed.")
                        .arg(m_keyField, cellText(key), m_updateTable));

    // The held row takes the values written, as a row read whole does; a row of a dataset
    // that holds keys only and was not read yet is read from the table when it is asked for.
    QVector<QVariant>* row = nullptr;
    // When the update changed the key column, the held key takes the new value and the row cached
    // under the old key is dropped, to be read again.
    if (m_keyed) {
        const qint64 oldKey = m_keys[m_current];
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.key().compare(m_keyField, Qt::CaseInsensitive) == 0)
                m_keys[m_current] = it.value().toLongLong();
        auto cached = m_cache.find(oldKey);
        if (cached != m_cache.end()) {
            if (m_keys[m_current] == oldKey)
                row = &cached->second.values;
            else
                m_cache.erase(cached);
        }
    } else {
        row = &m_rows[m_current];
    }
    if (row) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const int i = heldFieldIndex(it.key());
            if (i >= 0) {
                const QVariant& v = it.value();
                (*row)[i] = v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QString::fromUtf8("")) : v;
            }
        }
    }
    // Only rowChanged goes out; the rows are not reloaded, so the row keeps its place even if the
    // statement's WHERE or ORDER BY would now place it elsewhere.
    emit rowChanged(m_current);
}

void Dataset::deleteCurrent()
{
    settle();
    // No current row: nothing is deleted and nothing thrown.
    if (m_current < 0)
        return;
    if (!m_connection)
        throw Error(QStringLiteral("The dataset has no database connection."));
    if (m_updateTable.isEmpty())
        throw Error(QStringLiteral("The dataset has no update table.\nStatement: %1").arg(m_sql.trimmed()));
    const int k = requireField(*this, m_keyField);
    const qint64 before = m_connection->writeCount();
    // The count of deleted rows is not checked, so a row already gone from the table is still
    // dropped from the dataset.
    m_connection->run(QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(m_updateTable, m_keyField),
                      {{QStringLiteral("key"), heldValue(m_current, k)}}, true);
    m_ownWrites += m_connection->writeCount() - before;

    emit aboutToReset();
    if (m_keyed) {
        // The key leaves both the cache and the key list; m_lastFetched is reset because the rows
        // after it have moved up.
        m_cache.erase(m_keys[m_current]);
        m_keys.erase(m_keys.begin() + m_current);
        m_lastFetched = -1;
    } else {
        m_rows.remove(m_current);
    }
    const int count = heldCount();
    // The next row takes the position; deleting the last of 5 rows, index 4, makes index 3
    // current.
    m_current = count == 0 ? -1 : qMin(m_current, count - 1);
    m_eof = m_bof = count == 0;
    resetDone();
    notifyCurrent();
}

void Dataset::disableControls()
{
    // The outermost disable begins a walk, dropping cached rows older than the last write of
    // others.
    if (m_controlsDisabled++ == 0)
        beginWalk();
}

void Dataset::enableControls()
{
    if (m_controlsDisabled == 0)
        return;
    if (--m_controlsDisabled == 0 && m_notifyPending) {
        m_notifyPending = false;
        emit currentChanged(m_current);
    }
}

// ---------------------------------------------------------------- DatasetUpdate

RefreshOnFailure::RefreshOnFailure(Dataset* dataset)
    : RefreshOnFailure(std::function<void()>([d = QPointer<Dataset>(dataset)] {
          // A dataset destroyed before the guard ends is skipped through the QPointer; an open one
          // is refreshed with its row kept, a closed one opened.
          if (!d)
              return;
          if (d->isActive())
              d->refresh();
          else
              d->open();
      }))
{
}

RefreshOnFailure::RefreshOnFailure(std::function<void()> repair)
    : m_repair(std::move(repair)), m_errors(std::uncaught_exceptions())
{
}

RefreshOnFailure::~RefreshOnFailure()
{
    // The repair runs only when more exceptions are in flight than at construction.
    if (std::uncaught_exceptions() <= m_errors || !m_repair)
        return;
    // A destructor running during unwinding must not throw, so a repair that fails is only logged.
    try {
        m_repair();
    } catch (const std::exception& e) {
        qWarning() << "repair after a failed statement failed too:" << e.what();
    }
}

DatasetUpdate::DatasetUpdate(std::initializer_list<Dataset*> datasets)
{
    // Null entries are skipped; each dataset is held by a QPointer, so one destroyed meanwhile is
    // passed over at the end.
    for (Dataset* ds : datasets) {
        if (!ds)
            continue;
        ds->beginUpdate();
        m_datasets.emplace_back(ds);
    }
}

DatasetUpdate::~DatasetUpdate()
{
    // The destructor ends every update and only logs failures; finish() is the way to get the
    // error thrown.
    for (const QPointer<Dataset>& ds : m_datasets) {
        if (!ds)
            continue;
        try {
            ds->endUpdate();
        } catch (const Error& e) {
            qWarning().noquote() << e.text();
        }
    }
}

void DatasetUpdate::finish()
{
    // Swapping the list out leaves the destructor nothing to end, so no dataset is ended twice.
    // Every dataset is ended even after a failure, and the first error is thrown once all are
    // done.
    std::vector<QPointer<Dataset>> datasets;
    datasets.swap(m_datasets);
    QString failure;
    for (const QPointer<Dataset>& ds : datasets) {
        if (!ds)
            continue;
        try {
            ds->endUpdate();
        } catch (const Error& e) {
            if (failure.isEmpty())
                failure = e.text();
        }
    }
    if (!failure.isEmpty())
        throw Error(failure);
}

} // namespace platform

