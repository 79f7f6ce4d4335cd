/*
 * Holds a statement's text and its named parameters, reads its rows through load(), and moves a
 * current row over them, emitting aboutToReset/dataReset around each replacement and
 * currentChanged for the current row. Between beginUpdate() and the outermost endUpdate(), open(),
 * refresh() and a new statement only record a Pending action with copies of the text and
 * parameters. settle(), called by getters and moves, or endUpdate() runs that action through
 * performPending(). The dataset follows its Connection's aboutToClose, rolledBack and destroyed
 * signals. RefreshOnFailure runs a repair from its destructor when its scope is left by an
 * exception, and DatasetUpdate brackets several datasets with beginUpdate()/endUpdate().
 */
#include "db/dataset.h"

#include "db/statement_internal.h"

#include <QScopeGuard>
#include <QtDebug>

namespace platform {

namespace {

// Only ASCII letters, digits and '_' count, so a non-ASCII letter ends a marker name; digits alone
// also form a name, as in ":1".
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

} // namespace

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(Connection* connection, QObject* parent) : QObject(parent), m_connection(nullptr)
{
    // m_connection starts at nullptr so that setConnection() sees a change and connects the
    // signals of any non-null connection.
    setConnection(connection);
}

void Dataset::setConnection(Connection* connection)
{
    // Giving the same connection again does nothing, so its signals are never connected twice.
    if (connection == m_connection)
        return;
    // The held rows came from the old connection, so they are closed before its signals are
    // dropped.
    if (m_connection) {
        close();
        disconnect(m_connection, nullptr, this, nullptr);
    }
    m_connection = connection;
    if (m_connection) {
        connect(m_connection, &Connection::aboutToClose, this, &Dataset::close);
        connect(m_connection, &Connection::rolledBack, this, &Dataset::afterRollback);
        // Once the connection is destroyed, m_connection is null and execSql() and load() throw
        // "no database connection" instead of using a dead object.
        connect(m_connection, &QObject::destroyed, this, [this] { m_connection = nullptr; });
    }
}

// One pass; closing holds the character that ends the quoted span being skipped and is null
// outside one. Example: "a = :id AND b = ':x' OR c = :id" gives ["id"], since ':x' is quoted and
// the second :id is a repeat. A doubled quote such as '' closes the span and at once reopens it,
// so it needs no special case.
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
        // A colon is a marker only when no colon precedes it and a name character follows, so
        // "x::int" yields nothing.
        if (ch == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n
            && isNameChar(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!names.contains(name))
                names << name;
            // Continuing after the name keeps its characters from being scanned again.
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
    // Inside an operation a Close is noted only while rows are held or an action is pending; the
    // new-statement flag makes a failing later read close the dataset.
    if (m_updateDepth > 0) {
        // Inside an operation the rows stay shown until the operation reads them again.
        if (m_active || m_pending != Pending::None) {
            m_pending = Pending::Close;
            m_pendingNewStatement = true;
        }
    } else {
        close();
    }
    // A non-empty list for unchanged text is reused; an empty one is always parsed again.
    if (text != m_sql || m_paramOrder.isEmpty()) // a loop that gives the same statement again needs no new parse
        m_paramOrder = markerNames(text);
    m_sql = text;
    // Every parameter goes back to a null QVariant even when the text is unchanged, so values
    // never carry over from the last run.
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
    // Only names found in the statement's markers are accepted; any other throws with the trimmed
    // statement instead of being bound silently.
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
    // Both names are later placed as given into UPDATE and DELETE text, so each goes through
    // checkIdentifier() first.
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
    if (m_updateDepth > 0) {
        m_pending = Pending::Open;
        // Text and parameters are copied now, so setParam() calls later in the operation do not
        // change the pending read.
        m_pendingSql = statementText();
        m_pendingParams = m_params;
        return;
    }
    m_pending = Pending::None;
    // keepKey false: the first row becomes current.
    load(false, statementText(), m_params);
}

// Brings every held-row field back to the closed state; shrink_to_fit() also frees the memory of a
// long key list, and m_readAtWrites returns to -1, meaning no rows are held.
void Dataset::clearHeld()
{
    m_active = false;
    m_rows.clear();
    m_fields.clear();
    m_keys.clear();
    m_keys.shrink_to_fit();
    m_cache.clear();
    m_keyed = false;
    m_keyColumn = -1;
    m_origins.clear();
    m_lastFetched = -1;
    m_ownWrites = 0;
    m_readAtWrites = -1;
    m_current = -1;
    m_eof = m_bof = true;
}

void Dataset::close()
{
    // A put-off read is dropped even when nothing is held.
    m_pending = Pending::None;
    m_pendingNewStatement = false;
    // A dataset already closed returns before any signal, so closing twice emits nothing.
    if (!m_active && m_rows.isEmpty() && m_fields.isEmpty() && m_keys.empty())
        return;
    emit aboutToReset();
    // Taken before clearHeld() sets m_current to -1, so currentChanged(-1) is emitted only when a
    // row was current.
    const bool hadRow = m_current >= 0;
    clearHeld();
    resetDone();
    if (hadRow)
        notifyCurrent();
}

void Dataset::execSql()
{
    if (!m_connection)
        throw Error(QStringLiteral("The dataset has no database connection."));
    // The held rows and current row are left as they are.
    m_connection->run(statementText(), m_params, false, m_subject);
}

void Dataset::refresh()
{
    if (m_updateDepth > 0) {
        // Works out whether rows will be held once the pending action runs: none pending uses
        // m_active, a pending Close means closed, a pending Open or Refresh means open. An open
        // dataset gets a Refresh (keep the current row), a closed one an Open; a pending Open
        // stays an Open, having no current row to keep.
        const bool active = m_pending == Pending::None ? m_active : m_pending != Pending::Close;
        if (m_pending != Pending::Open)
            m_pending = active ? Pending::Refresh : Pending::Open;
        m_pendingSql = statementText();
        m_pendingParams = m_params;
        return;
    }
    m_pending = Pending::None;
    // keepKey is m_active, so refreshing a closed dataset opens it at the first row.
    load(m_active, statementText(), m_params);
}

void Dataset::rereadValues()
{
    // In each of these cases only a full read is right.
    if (m_updateDepth > 0 || m_pending != Pending::None || !m_active || !m_keyed || !m_connection) {
        refresh();
        return;
    }
    // As a refresh that found the same keys: the row cache starts over, the current row stays.
    emit aboutToReset();
    m_cache.clear();
    m_lastFetched = -1;
    m_ownWrites = 0;
    // Stamp, write count and walk base are taken as load() takes them, so rollbacks and walks
    // treat the values as read now.
    m_readStamp = m_connection->nextStamp();
    m_readAtWrites = m_connection->writeCount();
    m_walkWriteCount = writesSeen();
    m_eof = m_bof = m_keys.empty();
    resetDone();
    notifyCurrent();
}

qint64 Dataset::readAtWriteCount() const
{
    // The pending read runs first, so the count given is the one its read recorded.
    settle();
    return m_readAtWrites;
}

void Dataset::performPending()
{
    // State is copied and cleared before the action runs, so the action runs once even when it
    // throws, and a settle() reached from inside it finds nothing pending.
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
            // The current row is kept only when rows are still held; otherwise this is an Open.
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

// A Transaction that began at stamp undid rows. Rows read or written since are read
// again; rows read before hold what the table holds again, but the row cache may hold
// rows read inside the transaction: it starts over. A read pending from an operation
// reads the rows as they now stand anyway. A failing read closes the dataset rather
// than leave it showing rows that are gone (the rollback runs in a destructor: no throw).
void Dataset::afterRollback(quint64 stamp)
{
    // Nothing held, or a pending read that will read the rows as they now stand anyway.
    if (!m_active || m_pending != Pending::None)
        return;
    if (m_readStamp > stamp) {
        try {
            refresh();
        } catch (const Error& e) {
            qWarning().noquote() << e.text();
            close();
        }
        return;
    }
    // A dataset read whole holds its rows as they stood when read and has no cache; an empty cache
    // has nothing to drop.
    if (m_keyed && !m_cache.empty()) {
        emit aboutToReset();
        m_cache.clear();
        m_lastFetched = -1;
        resetDone();
    }
}

void Dataset::beginUpdate()
{
    // Only the outermost call records m_resets, so endUpdate() can tell whether any dataReset came
    // during the whole operation.
    if (m_updateDepth++ == 0)
        m_resetsInUpdate = m_resets;
}

void Dataset::resetDone()
{
    ++m_resets;
    emit dataReset();
}

// The last end reads what is pending. A grid whose rows were read again on the way
// (a read inside the operation) hears of the rows now, once.
void Dataset::endUpdate()
{
    // An endUpdate() without a matching beginUpdate() is ignored; inner ones only count down.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    const int resetsBefore = m_resets;
    const bool readOnTheWay = m_resetsInUpdate != resetsBefore;
    // The guard runs even when performPending() throws. When the pending action emits no reset of
    // its own, a read done inside the operation is announced once more here. Example:
    // m_resetsInUpdate 4, a getter's read made m_resets 5, nothing pending: one extra
    // aboutToReset/dataReset pair, m_resets 6.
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

void Dataset::setCurrent(int row)
{
    // The same row again emits nothing.
    if (row == m_current)
        return;
    m_current = row;
    notifyCurrent();
}

void Dataset::notifyCurrent()
{
    // While controls are disabled the change is only remembered.
    if (m_controlsDisabled > 0)
        m_notifyPending = true;
    else
        emit currentChanged(m_current);
}

int Dataset::recordCount() const
{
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

void Dataset::first()
{
    settle();
    // The walk begins even when there are no rows.
    beginWalk();
    if (heldCount() == 0) {
        m_eof = m_bof = true;
        return;
    }
    // bof() stays true on the first row after first(); a later move clears it.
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
    // At the first row prior() only sets bof; the current row stays.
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
    // At the last row next() sets eof and the current row stays. Example: 3 rows, current 2: eof
    // true, current 2, so a loop of "while (!eof()) { ...; next(); }" handles the last row once.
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
    // With no rows the dataset reads as both eof and bof whatever the flags hold.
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
    // Out-of-range indexes are clamped: 10 on 3 rows gives 2, -5 gives 0.
    setCurrent(qBound(0, index, heldCount() - 1));
}

void Dataset::disableControls()
{
    // Only the outermost disable begins a walk.
    if (m_controlsDisabled++ == 0)
        beginWalk();
}

void Dataset::enableControls()
{
    // An enableControls() without a matching disable is ignored.
    if (m_controlsDisabled == 0)
        return;
    if (--m_controlsDisabled == 0 && m_notifyPending) {
        m_notifyPending = false;
        // Emitted once, with the row current now, however many changes came while disabled.
        emit currentChanged(m_current);
    }
}

// ---------------------------------------------------------------- DatasetUpdate

RefreshOnFailure::RefreshOnFailure(Dataset* dataset)
    : RefreshOnFailure(std::function<void()>([d = QPointer<Dataset>(dataset)] {
          // The QPointer is null when the dataset was destroyed before the scope ended; then there
          // is nothing to repair.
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
    // The repair runs only when more exceptions are in flight than at construction, that is, when
    // this scope is left by a throw; a normal exit, or destruction while an earlier exception
    // unwinds through, does nothing.
    if (std::uncaught_exceptions() <= m_errors || !m_repair)
        return;
    try {
        m_repair();
    } catch (const std::exception& e) {
        qWarning() << "repair after a failed statement failed too:" << e.what();
    }
}

DatasetUpdate::DatasetUpdate(std::initializer_list<Dataset*> datasets)
{
    for (Dataset* ds : datasets) {
        // Null entries are skipped; datasets are kept through QPointer so any destroyed before the
        // end are skipped too.
        if (!ds)
            continue;
        ds->beginUpdate();
        m_datasets.emplace_back(ds);
    }
}

DatasetUpdate::~DatasetUpdate()
{
    // Errors are logged, not thrown. After finish() the list is empty, so nothing is ended twice.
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
    std::vector<QPointer<Dataset>> datasets;
    // Swapping the list out first keeps the destructor from ending these datasets again. Every
    // dataset is ended even after one fails; the first failure's text is thrown at the end.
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
