// The rows of a dataset: reading a statement's rows (whole, or the ordered keys only),
// the fields of the current row, locate, and the writes to the current row.
#include "db/dataset.h"

#include "db/statement_internal.h"

namespace platform {

namespace {

// Wraps a name in double quotes with each inner quote doubled: my"col becomes "my""col".
QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The statement with its trailing blanks and semicolons taken off, so that it can stand inside parentheses.
QString innerStatement(const QString& sql)
{
    // Example: "SELECT 1 ;\n" becomes "SELECT 1".
    qsizetype end = sql.size();
    while (end > 0 && (sql.at(end - 1).isSpace() || sql.at(end - 1) == QLatin1Char(';')))
        --end;
    return sql.left(end);
}

int requireField(const Dataset& ds, const QString& name)
{
    // fieldIndex() settles first, so requireField() also runs any pending read.
    const int i = ds.fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Field \"%1\" not found.\nStatement: %2").arg(name, ds.sql().trimmed()));
    return i;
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

    // The old position and key text are taken from the held rows before the read replaces them; a
    // NULL key leaves only the position to keep.
    const int oldIndex = m_current;
    QString oldKey;
    bool haveKey = false;
    if (keepKey && m_current >= 0 && !m_keyField.isEmpty()) {
        const int k = heldFieldIndex(m_keyField);
        if (k >= 0) {
            const QVariant v = heldValue(m_current, k);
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
        // The first statement gives the field names and, for a possible keys-only read, the table
        // and column behind each field; its scope ends before the key query runs.
        Statement st(*m_connection, sql, m_subject);
        st.bind(params, false);
        const int columnCount = st.columnCount();
        // Keys only is considered only with an update table and at least one column.
        keyed = columnCount > 0 && !m_updateTable.isEmpty();
        QSet<QString> seen;
        for (int i = 0; i < columnCount; ++i) {
            const char* columnName = sqlite3_column_name(st.get(), i);
            const QString name = textOf(columnName, int(qstrlen(columnName)));
            fields << name;
            if (!keyed)
                continue;
            const char* table = sqlite3_column_table_name(st.get(), i);
            const char* origin = sqlite3_column_origin_name(st.get(), i);
            // A column from another table, an expression (no table or origin), or a repeated name,
            // compared without case, makes the read whole. Example: "SELECT id, count(*) FROM t"
            // or "SELECT id, name, id FROM t".
            if (!table || !origin || QString::fromUtf8(table).compare(m_updateTable, Qt::CaseInsensitive) != 0
                || seen.contains(name.toLower())) {
                keyed = false;
                continue;
            }
            seen.insert(name.toLower());
            origins << QString::fromUtf8(origin);
            // The first field whose origin column is the key column, case ignored, so an alias
            // such as "SELECT id AS nr" still counts.
            if (keyColumn < 0 && origins.last().compare(m_keyField, Qt::CaseInsensitive) == 0)
                keyColumn = i;
        }
        keyed = keyed && keyColumn >= 0;
        if (!keyed) {
            // A whole read steps the statement already prepared.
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
        Statement ks(*m_connection, QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(quoted(fields.at(keyColumn)), innerStatement(sql)),
                     m_subject);
        ks.bind(params, false);
        while (ks.step()) {
            // The first key that is not an integer (NULL, text, real) turns the read into a whole
            // one; keys already collected are cleared.
            if (sqlite3_column_type(ks.get(), 0) != SQLITE_INTEGER) {
                keyed = false;
                break;
            }
            keys.push_back(sqlite3_column_int64(ks.get(), 0));
        }
        if (!keyed) {
            // A key that is not a whole number: the statement is read whole after all.
            keys.clear();
            Statement st(*m_connection, sql, m_subject);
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

    // All reading is done before anything held changes, so a statement that throws leaves the old
    // rows, the current row and the signals untouched.
    emit aboutToReset();
    clearHeld();
    // The stamp and write count taken here are what afterRollback() and readAtWriteCount() compare
    // against.
    m_readStamp = m_connection->nextStamp();
    m_readAtWrites = m_connection->writeCount();
    m_fields = fields;
    m_active = true;
    m_keyed = keyed;
    if (keyed) {
        m_keys = std::move(keys);
        m_walkWriteCount = writesSeen();
        m_keyColumn = keyColumn;
        m_origins = origins;
        QStringList columns;
        for (const QString& o : std::as_const(origins))
            columns << quoted(o);
        // One row by its key, columns in field order. Example: origins id and name, table t, key
        // id: SELECT "id", "name" FROM "t" WHERE "id" = ?1.
        m_rowSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                       .arg(columns.join(QStringLiteral(", ")), quoted(m_updateTable), quoted(origins.at(keyColumn)));
    } else {
        m_rows = std::move(rows);
    }
    const int count = heldCount();
    int current = count > 0 ? 0 : -1;
    if (keepKey && count > 0) {
        // The old position, clamped, is the fallback when the old key is not found again.
        current = qBound(0, oldIndex, count - 1);
        if (haveKey) {
            // When the key field is the key column, the integers in m_keys are compared; otherwise
            // the key field's text in each held row. Example: key "42" at old index 3, now at
            // index 5: current 5; gone: current stays 3.
            if (m_keyed && m_keyField.compare(m_fields.at(m_keyColumn), Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qint64 wanted = oldKey.toLongLong(&ok);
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
    // bof is true after a plain open and false after a refresh that kept the row, unless there are
    // no rows.
    m_bof = count == 0 || !keepKey;
    resetDone();
    notifyCurrent();
}

// An exact match wins first, so of two fields differing only in case the exact one is used; then
// case is ignored.
int Dataset::heldFieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) // the name as the statement gives it, the common case
        if (m_fields.at(i) == name)
            return i;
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

QString Dataset::field(const QString& name) const
{
    const int i = requireField(*this, name);
    // With no current row the result is empty, but an unknown field still throws, since
    // requireField() runs first.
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
    const int i = requireField(*this, fieldName);
    const int count = heldCount();
    auto found = [this](int r) {
        m_bof = m_eof = false;
        setCurrent(r);
        return true;
    };
    // A dataset read whole compares the text of each held cell.
    if (!m_keyed) {
        for (int r = 0; r < count; ++r)
            if (cellText(m_rows.at(r).at(i)) == value)
                return found(r);
        return false;
    }
    // The key column compares decimal text, so "042" does not find key 42.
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
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :v")
                          .arg(quoted(m_origins.at(m_keyColumn)), quoted(m_updateTable), column);
        // NULL reads as the empty text, so an empty value also finds rows holding NULL.
        if (value.isEmpty())
            sql += QStringLiteral(" OR %1 IS NULL").arg(column);
        Statement st(*m_connection, sql, m_subject);
        // The SQL match only narrows the rows; the exact-text test below decides.
        st.bind({{QStringLiteral("v"), value}}, true);
        while (st.step())
            candidates.insert(sqlite3_column_int64(st.get(), 0));
    }
    if (candidates.isEmpty())
        return false;
    // Rows are tried in the dataset's order and only candidates are read through readValue(), so a
    // walked dataset can throw here.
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
    // A key field missing from the fields throws even for an empty map; an empty map then runs no
    // statement.
    const int k = requireField(*this, m_keyField);
    if (values.isEmpty())
        return;

    QStringList sets;
    QVariantMap params;
    int n = 0;
    // Each column is checked and bound through its own marker, never pasted as a value. Example:
    // {name: "A", qty: 3} gives "name = :v0, qty = :v1" (a QVariantMap iterates in key order).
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
    // Only this statement's writes go into m_ownWrites, so the dataset's own write does not count
    // against a running walk.
    const qint64 before = m_connection->writeCount();
    const int changed = m_connection->run(sql, params, true, m_subject);
    m_ownWrites += m_connection->writeCount() - before;
    // A new stamp makes a rollback of a transaction that began before this write read the rows
    // again.
    m_readStamp = m_connection->nextStamp();
    // The statement has already run and been counted; the held row stays unchanged.
    if (changed == 0)
        throw Error(QStringLiteral("The row %1 = %2 is no longer in %3; nothing was changed.")
                        .arg(m_keyField, cellText(key), m_updateTable));

    // The held row takes the values written, as a row read whole does; a row of a dataset
    // that holds keys only and was not read yet is read from the table when it is asked for.
    QVector<QVariant>* row = nullptr;
    // When the key column itself is written, the held key takes the new value; a cached row filed
    // under the old key is dropped and read again when asked for.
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
    // Only this row is reported; no reset, and the current row stays.
    emit rowChanged(m_current);
}

void Dataset::deleteCurrent()
{
    settle();
    // With no current row it returns before the connection and table checks.
    if (m_current < 0)
        return;
    if (!m_connection)
        throw Error(QStringLiteral("The dataset has no database connection."));
    if (m_updateTable.isEmpty())
        throw Error(QStringLiteral("The dataset has no update table.\nStatement: %1").arg(m_sql.trimmed()));
    const int k = requireField(*this, m_keyField);
    const qint64 before = m_connection->writeCount();
    // The changed-row count is not checked, so a row already gone from the table is still removed
    // from the held rows.
    m_connection->run(QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(m_updateTable, m_keyField),
                      {{QStringLiteral("key"), heldValue(m_current, k)}}, true, m_subject);
    m_ownWrites += m_connection->writeCount() - before;
    m_readStamp = m_connection->nextStamp();

    emit aboutToReset();
    if (m_keyed) {
        m_cache.erase(m_keys[m_current]);
        m_keys.erase(m_keys.begin() + m_current);
        // Indexes after the removed key shift down, so reading ahead from the last fetched row
        // starts over.
        m_lastFetched = -1;
    } else {
        m_rows.remove(m_current);
    }
    const int count = heldCount();
    // The next row slides into the same index; removing the last row makes the new last one
    // current. Example: 5 rows, delete index 4: current 3; delete the only row: -1, eof and bof
    // true.
    m_current = count == 0 ? -1 : qMin(m_current, count - 1);
    m_eof = m_bof = count == 0;
    resetDone();
    notifyCurrent();
}

} // namespace platform
