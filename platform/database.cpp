/*
 * Implements the SQLite connection, nested transactions and in-memory datasets declared in the
 * header. Every statement goes through Connection::run, which prepares it or takes it from a cache
 * of row-less statements keyed by their text, binds the ":name" markers found by
 * Dataset::markerNames, and turns any failure into Error with the file and the statement.
 * Transaction objects count their depth on the connection: the first one runs BEGIN, and the last
 * one to end runs finishTransaction, which commits and releases a changed() signal held back
 * meanwhile. A Dataset copies all rows of its statement into memory, keeps a current row with
 * bof/eof flags, and writes back through UPDATE and DELETE statements built from its update table
 * and key column. Closing the connection first emits aboutToClose so its datasets drop their rows,
 * then drops the cached queries before the database closes.
 */
#include "platform/database.h"

#include "platform/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtDebug>

#include <atomic>

namespace platform {

namespace {

// How long a statement waits for a lock held by another program before it fails.
constexpr int BusyTimeoutMs = 2000;

QString shownPath(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

QString statementError(const QString& file, const QSqlError& error, const QString& sql)
{
    return QStringLiteral("SQL error: %1\nDatabase: %2\nStatement: %3")
        .arg(error.text().trimmed(), shownPath(file), sql.trimmed());
}

// Accepts ":id" and "id" alike; only one leading colon is removed, so "::id" gives ":id".
QString bareName(const QString& name)
{
    return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
}

// The value as it is bound: a null QString stands for the empty text, not for NULL.
QVariant bindable(const QVariant& value)
{
    // Only a null string is replaced; an invalid QVariant passes through unchanged and binds NULL.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QString::fromUtf8(""));
    return value;
}

// Table and column names that statements of the dataset are built from.
void checkIdentifier(const QString& name, const char* what)
{
    // These names are spliced unquoted into SQL text, so only ASCII letters, digits and
    // underscores pass, and never a leading digit: "2x", "a b" and "t;x" all throw.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        throw Error(QStringLiteral("Invalid %1 name \"%2\"").arg(QLatin1String(what), name));
}

// ASCII only, so a non-ASCII letter ends a marker name.
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// A NULL cell gives a null QString, which compares equal to the empty text, so a NULL key or a
// locate() for "" matches it.
QString cellText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// ---------------------------------------------------------------- Connection

Connection::Connection(QObject* parent) : QObject(parent)
{
    // Qt registers connections globally by name, so each object takes its own number and two
    // Connection objects never share or replace one registration.
    static std::atomic<int> counter{0};
    m_connectionName = QStringLiteral("kadenzo-connection-%1").arg(++counter);
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
}

Connection::~Connection()
{
    // close() drops the cached queries first, so none of them still refers to the connection when
    // its registration is removed.
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Connection::setDatabase(const QString& file)
{
    // Switching files closes the open database; the new file is only used at the next open().
    // Giving the same file again keeps it open.
    if (file != m_file && isOpen())
        close();
    m_file = file;
}

QString Connection::database() const
{
    return m_file;
}

void Connection::open()
{
    // An open connection always uses m_file, because setDatabase closes it whenever the file
    // changes.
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
}

void Connection::close()
{
    if (!isOpen())
        return;
    // Datasets close on this signal while the database can still run statements. A transaction
    // still in progress is then committed, not rolled back; a failing COMMIT is only warned about,
    // since the destructor reaches here too.
    emit aboutToClose();
    if (m_inTransaction)
        finishTransaction(false);
    m_prepared.clear();
    QSqlDatabase d = db();
    d.close();
}

bool Connection::isOpen() const
{
    return db().isOpen();
}

QSqlDatabase Connection::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Connection::ensureOpen() const
{
    if (!isOpen())
        throw Error(QStringLiteral("The database \"%1\" is not open.").arg(shownPath(m_file)));
}

void Connection::noteChange()
{
    if (m_inTransaction)
        m_changePending = true;
    else
        emit changed();
}

QSqlQuery Connection::run(const QString& sql, const QVariantMap& params, bool strictParams, int* rowsAffected)
{
    ensureOpen();
    // A statement run before comes back prepared, with its parameter names.
    Prepared p;
    // The entry is taken out while it is in use; if binding or running throws, it is not put back,
    // and the next run prepares the statement afresh.
    if (const auto kept = m_prepared.find(sql); kept != m_prepared.end()) {
        p = std::move(kept->second);
        m_prepared.erase(kept);
    } else {
        p.markers = Dataset::markerNames(sql);
        for (const QString& m : std::as_const(p.markers))
            p.placeholders << QLatin1Char(':') + m;
        p.query = QSqlQuery(db());
        // Rows are only read forward, so Qt need not keep the fetched rows for scrolling back.
        p.query.setForwardOnly(true);
        if (!p.query.prepare(sql))
            throw Error(statementError(m_file, p.query.lastError(), sql));
    }
    // Values may be named with or without the colon; each marker takes its value, a missing one NULL.
    int given = 0;
    // Each marker looks for its bare name first, then for the colon form. Example: for "WHERE id =
    // :id" with params {":id": 5}, "id" misses, ":id" hits and given becomes 1. Without
    // strictParams a missing value binds NULL.
    for (qsizetype i = 0; i < p.markers.size(); ++i) {
        const QString& m = p.markers.at(i);
        auto it = params.constFind(m);
        if (it == params.cend())
            it = params.constFind(p.placeholders.at(i));
        if (it != params.cend())
            ++given;
        else if (strictParams)
            throw Error(QStringLiteral("The parameter :%1 has no value.\nStatement: %2").arg(m, sql.trimmed()));
        p.query.bindValue(p.placeholders.at(i), bindable(it != params.cend() ? it.value() : QVariant()));
    }
    // given counts markers that found a value, so a smaller params size means some key names no
    // marker. Example: markers [id], params {id, name}: given 1, size 2, and the scan throws for
    // "name".
    if (strictParams && given != params.size()) {
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (!p.markers.contains(bareName(it.key())))
                throw Error(QStringLiteral("The statement has no parameter :%1.\nStatement: %2")
                                .arg(bareName(it.key()), sql.trimmed()));
    }
    if (!p.query.exec())
        throw Error(statementError(m_file, p.query.lastError(), sql));
    // A statement that returns rows is handed back with its open result and is never cached, nor
    // does it count as a change.
    if (p.query.isSelect())
        return std::move(p.query);
    // Any statement without rows counts as a change, even one that affected no row.
    noteChange();
    if (rowsAffected)
        *rowsAffected = p.query.numRowsAffected();
    // It ran to its end, holds no lock and can run again with new values.
    if (m_prepared.size() >= 16)
        m_prepared.clear();
    m_prepared.emplace(sql, std::move(p));
    return QSqlQuery();
}

int Connection::exec(const QString& sql, const QVariantMap& params)
{
    int rows = -1;
    run(sql, params, true, &rows);
    return rows;
}

QVariant Connection::scalar(const QString& sql, const QVariantMap& params)
{
    QSqlQuery q = run(sql, params, true);
    // No row, or a statement that returns none, gives an invalid QVariant; only a failed fetch
    // throws.
    if (!q.isSelect() || !q.next()) {
        if (q.lastError().isValid())
            throw Error(statementError(m_file, q.lastError(), sql));
        return {};
    }
    return q.value(0);
}

QStringList Connection::columns(const QString& table)
{
    QSqlQuery q = run(QStringLiteral("SELECT name FROM pragma_table_info(:table) ORDER BY cid"),
                      {{QStringLiteral("table"), table}}, true);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    // After the loop, lastError tells a failed step apart from the normal end of the rows.
    if (q.lastError().isValid())
        throw Error(statementError(m_file, q.lastError(), q.lastQuery()));
    return names;
}

void Connection::finishTransaction(bool mayThrow)
{
    QString failure;
    if (m_inTransaction) {
        // The flag is cleared before COMMIT, so even a failing commit leaves no transaction marked
        // as running.
        m_inTransaction = false;
        QSqlDatabase d = db();
        if (!d.isOpen()) {
            failure = QStringLiteral("The database \"%1\" was closed before the commit.").arg(shownPath(m_file));
        } else if (!d.commit()) {
            failure = statementError(m_file, d.lastError(), QStringLiteral("COMMIT"));
            d.rollback(); // leave no transaction behind that would swallow later statements
        }
    }
    // changed() goes out whenever a change was noted, also after a failed COMMIT, and before the
    // failure is thrown or warned about.
    if (m_changePending) {
        m_changePending = false;
        emit changed();
    }
    if (!failure.isEmpty()) {
        if (mayThrow)
            throw Error(failure);
        qWarning().noquote() << failure;
    }
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& c) : m_connection(c)
{
    // Only the outermost object runs BEGIN. If BEGIN throws, the depth is not raised, and no
    // destructor runs for an object whose construction failed.
    if (c.m_transactionDepth == 0 && !c.m_inTransaction) {
        c.ensureOpen();
        QSqlDatabase d = c.db();
        if (!d.transaction())
            throw Error(statementError(c.m_file, d.lastError(), QStringLiteral("BEGIN")));
        c.m_inTransaction = true;
    }
    ++c.m_transactionDepth;
    m_active = true;
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    m_active = false;
    // An inner object only lowers the depth. Example: outer and inner objects; inner.commit()
    // takes the depth from 2 to 1 and writes nothing, and the outer destructor at depth 0 commits
    // but can only warn on failure.
    if (--m_connection.m_transactionDepth == 0)
        m_connection.finishTransaction(false);
}

void Transaction::commit()
{
    if (!m_active)
        return;
    // After commit() the destructor finds m_active false and does nothing, so the depth is lowered
    // only once per object.
    m_active = false;
    if (--m_connection.m_transactionDepth == 0)
        m_connection.finishTransaction(true);
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(Connection* connection, QObject* parent) : QObject(parent), m_connection(nullptr)
{
    // m_connection starts null so that setConnection sees a change and connects the signals.
    setConnection(connection);
}

void Dataset::setConnection(Connection* connection)
{
    if (connection == m_connection)
        return;
    if (m_connection) {
        close();
        // Removes every connection from the old connection's signals to this dataset, the
        // destroyed lambda included.
        disconnect(m_connection, nullptr, this, nullptr);
    }
    m_connection = connection;
    if (m_connection) {
        connect(m_connection, &Connection::aboutToClose, this, &Dataset::close);
        // Once the connection is destroyed, later loads and writes throw the "no database
        // connection" error instead of using a dangling pointer.
        connect(m_connection, &QObject::destroyed, this, [this] { m_connection = nullptr; });
    }
}

// closing holds the character that ends the quoted or bracketed text being skipped. Example:
// "SELECT ':x', [a]]b], :id, x::int, :id" gives only ["id"]: the quoted and bracketed text is
// skipped, "::" matches neither colon, and the second ":id" is a duplicate.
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
                // A doubled quote such as 'it''s' needs no special case: the first quote closes
                // the text and the second opens it again.
                if (closing == QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == closing)
                    ++i; // "]]" stays inside the brackets
                else
                    closing = QChar();
            }
            ++i;
            continue;
        }
        // Digits count as name characters, so ":1" gives the marker "1".
        if (ch == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n
            && isNameChar(sql.at(i + 1))) {
            // The character at i + 1 has already been checked, so the name scan starts after it.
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

void Dataset::setSql(const QString& text)
{
    // Old parameter values are dropped even for names the new statement keeps.
    close();
    m_sql = text;
    m_paramOrder = markerNames(text);
    m_params.clear();
    for (const QString& name : std::as_const(m_paramOrder))
        m_params.insert(name, QVariant());
}

void Dataset::setSqlLines(const QStringList& lines)
{
    setSql(lines.join(QLatin1Char('\n')));
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    const QString bare = bareName(name);
    // Unknown names throw, so a misspelt parameter is reported at once instead of binding nothing.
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

void Dataset::setUpdateTable(const QString& table, const QString& keyField)
{
    // Both names are checked before either is stored, so a rejected call leaves the old table and
    // key in place.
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
    load(0);
}

void Dataset::close()
{
    // A dataset that is already closed and empty sends no signals; currentChanged(-1) goes out
    // only when a row had been current.
    if (!m_active && m_rows.isEmpty() && m_fields.isEmpty())
        return;
    emit aboutToReset();
    const bool hadRow = m_current >= 0;
    m_active = false;
    m_rows.clear();
    m_fields.clear();
    m_current = -1;
    m_eof = m_bof = true;
    emit dataReset();
    if (hadRow)
        notifyCurrent();
}

void Dataset::execSql()
{
    if (!m_connection)
        throw Error(QStringLiteral("The dataset has no database connection."));
    // Runs without strict checks and with the values held in m_params; the number of rows affected
    // is not reported, and the held rows and current row stay as they were.
    m_connection->run(statementText(), m_params, false);
}

void Dataset::refresh()
{
    if (!m_active)
        load(0);
    else
        load(1);
}

// Runs the statement and holds its rows. keepKey: keep the current row where
// its key value is found again, else the same position; otherwise the first row.
void Dataset::load(int keepKey)
{
    if (!m_connection)
        throw Error(QStringLiteral("The dataset has no database connection."));
    const QString sql = statementText();

    // The old key is read before the run, because the rows are replaced afterwards; it is compared
    // as text.
    int oldIndex = m_current;
    QString oldKey;
    bool haveKey = false;
    if (keepKey && m_current >= 0 && !m_keyField.isEmpty()) {
        const int k = fieldIndex(m_keyField);
        if (k >= 0 && !m_rows[m_current][k].isNull()) {
            oldKey = m_rows[m_current][k].toString();
            haveKey = true;
        }
    }

    QSqlQuery q = m_connection->run(sql, m_params, false);
    const QSqlRecord record = q.record();
    const int columnCount = record.count();
    QStringList fields;
    fields.reserve(columnCount);
    for (int i = 0; i < columnCount; ++i)
        fields << record.fieldName(i);
    QVector<QVector<QVariant>> rows;
    // For a statement that returns no rows the dataset still becomes active, with no rows.
    if (q.isSelect()) {
        while (q.next()) {
            QVector<QVariant> row(columnCount);
            for (int i = 0; i < columnCount; ++i)
                row[i] = q.value(i);
            rows.append(std::move(row));
        }
        if (q.lastError().isValid())
            throw Error(statementError(m_connection->database(), q.lastError(), sql));
    }

    // Signals and new state come only after the whole result was fetched, so a throw above leaves
    // the old rows and current row untouched.
    emit aboutToReset();
    m_fields = fields;
    m_rows = std::move(rows);
    m_active = true;
    const int count = m_rows.size();
    int current = count > 0 ? 0 : -1;
    // The same position is tried first, then the key. Example: old row 5 with key "42" and 3 new
    // rows: current is clamped to 2; if row 2 holds another key, the first row with "42" is taken,
    // and without one the current row stays at 2.
    if (keepKey && count > 0) {
        current = qBound(0, oldIndex, count - 1);
        const int k = haveKey ? fieldIndex(m_keyField) : -1;
        if (k >= 0 && cellText(m_rows[current][k]) != oldKey) {
            for (int r = 0; r < count; ++r) {
                if (cellText(m_rows[r][k]) == oldKey) {
                    current = r;
                    break;
                }
            }
        }
    }
    m_current = current;
    m_eof = count == 0;
    // bof is set after open() but cleared after a refresh of a non-empty result.
    m_bof = count == 0 || !keepKey;
    emit dataReset();
    // Emitted even when the index is unchanged, because the row under it may be a different one.
    notifyCurrent();
}

void Dataset::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    notifyCurrent();
}

void Dataset::notifyCurrent()
{
    if (m_controlsDisabled > 0)
        m_notifyPending = true;
    else
        emit currentChanged(m_current);
}

void Dataset::first()
{
    if (m_rows.isEmpty()) {
        m_eof = m_bof = true;
        return;
    }
    m_bof = true;
    m_eof = false;
    setCurrent(0);
}

void Dataset::prior()
{
    if (m_rows.isEmpty()) {
        m_eof = m_bof = true;
        return;
    }
    // At the first row prior() only sets bof and leaves eof as it was; next() at the last row
    // likewise sets only eof.
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    m_bof = m_eof = false;
    setCurrent(m_current - 1);
}

void Dataset::next()
{
    if (m_rows.isEmpty()) {
        m_eof = m_bof = true;
        return;
    }
    if (m_current >= m_rows.size() - 1) {
        m_eof = true;
        return;
    }
    m_bof = m_eof = false;
    setCurrent(m_current + 1);
}

void Dataset::last()
{
    if (m_rows.isEmpty()) {
        m_eof = m_bof = true;
        return;
    }
    m_bof = m_eof = false;
    setCurrent(m_rows.size() - 1);
}

bool Dataset::eof() const
{
    // An empty dataset is at both ends whatever the flags say.
    return m_eof || m_rows.isEmpty();
}

bool Dataset::bof() const
{
    return m_bof || m_rows.isEmpty();
}

void Dataset::setRecNo(int index)
{
    if (m_rows.isEmpty())
        return;
    m_bof = m_eof = false;
    // Out-of-range indexes are clamped: 10 on 3 rows gives 2, -5 gives 0.
    setCurrent(qBound(0, index, int(m_rows.size()) - 1));
}

int Dataset::fieldIndex(const QString& name) const
{
    // With duplicate column names, as in a join, the first match wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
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
    // With no current row the text is empty, but an unknown field still throws; on a closed
    // dataset every name is unknown.
    return m_current < 0 ? QString() : cellText(m_rows.at(m_current).at(i));
}

QVariant Dataset::value(const QString& name) const
{
    const int i = requireField(*this, name);
    return m_current < 0 ? QVariant() : m_rows.at(m_current).at(i);
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows.at(row).at(column);
}

bool Dataset::locate(const QString& fieldName, const QString& value)
{
    const int i = requireField(*this, fieldName);
    for (int r = 0; r < m_rows.size(); ++r) {
        // The comparison is on text, so an integer cell 7 matches "7". With no match, the current
        // row and the flags stay as they were.
        if (cellText(m_rows.at(r).at(i)) == value) {
            m_bof = m_eof = false;
            setCurrent(r);
            return true;
        }
    }
    return false;
}

void Dataset::updateCurrent(const QVariantMap& values)
{
    if (!m_connection)
        throw Error(QStringLiteral("The dataset has no database connection."));
    if (m_updateTable.isEmpty())
        throw Error(QStringLiteral("The dataset has no update table.\nStatement: %1").arg(m_sql.trimmed()));
    if (m_current < 0)
        throw Error(QStringLiteral("There is no current row to change in %1.").arg(m_updateTable));
    // The key column must be in the result even when values is empty.
    const int k = requireField(*this, m_keyField);
    if (values.isEmpty())
        return;

    QStringList sets;
    QVariantMap params;
    int n = 0;
    // Markers are numbered in the sorted key order of QVariantMap. Example: {title: "A", year:
    // 1999} on table T with key id gives "UPDATE T SET title = :v0, year = :v1 WHERE id = :key".
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++n) {
        checkIdentifier(it.key(), "column");
        const QString marker = QStringLiteral("v%1").arg(n);
        sets << QStringLiteral("%1 = :%2").arg(it.key(), marker);
        params.insert(marker, it.value());
    }
    // The key is bound as held in the row, with its original type.
    params.insert(QStringLiteral("key"), m_rows.at(m_current).at(k));
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key")
                            .arg(m_updateTable, sets.join(QStringLiteral(", ")), m_keyField);
    int rows = -1;
    m_connection->run(sql, params, true, &rows);
    // Zero rows means no row still carries the held key.
    if (rows == 0)
        throw Error(QStringLiteral("The row %1 = %2 is no longer in %3; nothing was changed.")
                        .arg(m_keyField, cellText(m_rows.at(m_current).at(k)), m_updateTable));

    // Only columns present in the result are updated in the held row; bindable() makes a null
    // string the empty text, as it was written.
    QVector<QVariant>& row = m_rows[m_current];
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int i = fieldIndex(it.key());
        if (i >= 0)
            row[i] = bindable(it.value());
    }
    emit rowChanged(m_current);
}

void Dataset::deleteCurrent()
{
    // No current row returns before any other check, so it never throws.
    if (m_current < 0)
        return;
    if (!m_connection)
        throw Error(QStringLiteral("The dataset has no database connection."));
    if (m_updateTable.isEmpty())
        throw Error(QStringLiteral("The dataset has no update table.\nStatement: %1").arg(m_sql.trimmed()));
    const int k = requireField(*this, m_keyField);
    // The affected-row count is not checked: the held row is removed even when the table no longer
    // had it.
    m_connection->run(QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(m_updateTable, m_keyField),
                      {{QStringLiteral("key"), m_rows.at(m_current).at(k)}}, true);

    emit aboutToReset();
    m_rows.remove(m_current);
    const int count = m_rows.size();
    // Example: 5 rows, deleting index 4 makes index 3 current; deleting index 1 keeps index 1, now
    // the next row.
    m_current = count == 0 ? -1 : qMin(m_current, count - 1);
    m_eof = m_bof = count == 0;
    emit dataReset();
    notifyCurrent();
}

void Dataset::disableControls()
{
    // Calls nest: each disableControls() needs its own enableControls().
    ++m_controlsDisabled;
}

void Dataset::enableControls()
{
    // Surplus calls are ignored; only the call that brings the count to zero emits, and then only
    // when something was held back.
    if (m_controlsDisabled == 0)
        return;
    if (--m_controlsDisabled == 0 && m_notifyPending) {
        m_notifyPending = false;
        emit currentChanged(m_current);
    }
}

} // namespace platform
