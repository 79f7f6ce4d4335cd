// The row cache of a dataset that holds keys only: the rows read by key, a page at a
// time, and the check that a loop walking the dataset reads no row written since its
// walk began.
#include "db/dataset.h"

#include "db/statement_internal.h"

#include <QScopeGuard>

namespace platform {

namespace {

// Rows the row cache holds at most before it starts over.
constexpr std::size_t CachedRows = 4096;
// Rows read around a row the grid asks for, and ahead of a loop that reads on.
constexpr int PageRows = 64;
constexpr int ReadAheadRows = 512;

} // namespace

// Reads the rows around row (ahead of it when a loop reads on) that the cache lacks.
// A key whose row has gone from the table reads as a row of NULLs with its key.
void Dataset::fetchPage(int row) const
{
    const int count = int(m_keys.size());
    const bool readingOn = m_lastFetched >= 0 && row > m_lastFetched && row <= m_lastFetched + PageRows;
    const int begin = readingOn ? row : qMax(0, row - PageRows / 4);
    const int end = qMin(count, begin + (readingOn ? ReadAheadRows : PageRows));
    if (m_cache.size() + std::size_t(end - begin) > CachedRows)
        m_cache.clear();
    // One read of the file for the whole page: outside a transaction every statement would take
    // and give back the file's read lock on its own (and read its first page again).
    sqlite3* handle = m_connection->m_handle;
    const bool eigeneLesung = handle && sqlite3_get_autocommit(handle)
        && sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    const auto lesungEnde = qScopeGuard([handle, eigeneLesung] {
        if (eigeneLesung && sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    Statement st(*m_connection, m_rowSql, m_subject);
    const int columnCount = m_fields.size();
    const qint64 writeCount = writesSeen();
    for (int r = begin; r < end; ++r) {
        const qint64 key = m_keys[r];
        if (m_cache.count(key))
            continue;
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
    if (!m_keyed || row < 0 || row >= int(m_keys.size()))
        return nullptr;
    auto it = m_cache.find(m_keys[row]);
    if (it == m_cache.end()) {
        fetchPage(row);
        it = m_cache.find(m_keys[row]);
    }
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
    if (m_keyed && column == m_keyColumn)
        return QVariant(qlonglong(m_keys[row]));
    const QVector<QVariant>* r = heldRow(row);
    return r ? r->at(column) : QVariant();
}

qint64 Dataset::writesSeen() const
{
    return m_connection ? m_connection->writeCount() - m_ownWrites : 0;
}

QVariant Dataset::readValue(int row, int column) const
{
    if (!m_keyed || column == m_keyColumn || !walked() || row < 0 || row >= heldCount() || column < 0
        || column >= m_fields.size())
        return heldValue(row, column);
    const CachedRow* r = cachedRow(row);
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

// A walk begins. Rows read before a write that came since are dropped from the row cache:
// the walk reads every row as it stands now.
void Dataset::beginWalk()
{
    if (!m_keyed)
        return;
    const qint64 now = writesSeen();
    if (now == m_walkWriteCount)
        return;
    m_cache.clear();
    m_lastFetched = -1;
    m_walkWriteCount = now;
}

} // namespace platform
