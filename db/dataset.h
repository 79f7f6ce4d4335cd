#pragma once
// Datasets over the rows of one statement with a current row.
// Rows as they stood: a loop that changes rows never reads a value written after it
// began. A dataset read whole holds its rows as they stood when it was opened. A
// dataset that holds keys only reads a row's values when the row is first asked for,
// so it cannot give rows the connection changed since as they stood before; instead:
// - A loop that writes reads what it needs (the keys and the columns it uses) in one
//   pass before its first write, walking the dataset or through a Cursor, and then
//   writes by key.
// - The dataset enforces it. A walk begins when the rows are read (open, refresh), when
//   the controls are disabled and at first(); rows the row cache holds from before a
//   write that came since are then dropped, so the walk reads rows as they stand when it
//   begins. While a loop walks the dataset (its controls are disabled, or no grid model
//   is bound to it), a row that has to be read from the table after the connection wrote
//   to the database since the walk began throws platform::Error instead of giving the
//   newer values; rows read before that write keep their values. The dataset's own
//   updateCurrent() and deleteCurrent() change only the row they name and the dataset
//   knows them: the row written shows the values written.
// - The grid's own dataset (a model bound, controls enabled) reads on lazily and shows
//   what the table holds now; it never reads all rows for this.
// Writes are counted on this connection (every statement that changed rows, also
// through db()); another program's writes are not seen here.
#include "db/connection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace platform {

// Getters that run statements: a getter marked "Runs:" below may run a statement and so
// fail (and throw platform::Error) like open(). "Runs: the pending read" is the read an
// operation put off (see beginUpdate()); "Runs: a row read" is the row cache reading the
// row by its key when it does not hold it (a dataset that holds keys only). The getters
// not marked run nothing: connection(), sql(), param(), paramNames(), controlsDisabled(),
// updating(), keysOnly().
// After a Transaction on the connection rolled back rows, a dataset that read its rows or
// wrote a row since the Transaction began reads its rows again (refresh); any other drops
// its row cache, so that no row shows values that are no longer in the table.
class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(Connection* connection, QObject* parent = nullptr);

    Connection* connection() const { return m_connection; }
    // The connection can be given after creation (the main window's query runs on the archive's connection).
    // Closes the dataset when it was open on another connection.
    void setConnection(Connection* connection);

    // The statement. Giving a new statement closes the dataset and makes its
    // parameters from the statement's ":name" markers (values start NULL).
    void setSql(const QString& text);
    void setSqlLines(const QStringList& lines); // run with a line break between the lines
    QString sql() const { return m_sql; }
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    QStringList paramNames() const;

    // The table and key column that updateCurrent/deleteCurrent write to.
    void setUpdateTable(const QString& table, const QString& keyField);
    // What the dataset's rows are, named when another program's lock stops one of its
    // statements outside a group of statements (the archive unless set).
    void setSubject(Subject subject) { m_subject = subject; }
    Subject subject() const { return m_subject; }

    void open();          // runs the statement and holds its rows; current row is the first
    void close();
    // Runs: the pending read.
    bool isActive() const
    {
        settle();
        return m_active;
    }
    void execSql();       // runs a statement that returns no rows; the dataset stays closed
    void refresh();       // runs the statement again, keeping the current row where its key still exists
    // After writes that change no row's place among the statement's rows (only columns it neither
    // filters nor orders by): the same rows in the same order, their values read again when asked
    // for, the current row kept; the grid hears of it as of a refresh. The caller knows that no
    // other write came since the rows were read (see readAtWriteCount()). A dataset read whole,
    // closed, or inside an operation is refreshed instead.
    void rereadValues();
    // The connection's writeCount() when the rows were read (open, refresh, rereadValues), -1 while
    // none are held. Runs: the pending read.
    qint64 readAtWriteCount() const;

    // Navigation over the held rows. first() begins a walk (see the head of this file).
    // Each move runs the pending read first.
    void first();
    void prior();
    void next();
    void last();
    bool eof() const;     // after next() past the last row, or no rows. Runs: the pending read.
    bool bof() const;     // Runs: the pending read.
    int recordCount() const; // Runs: the pending read.
    int recNo() const; // index of the current row, -1 when there is none. Runs: the pending read.
    void setRecNo(int index);

    QStringList fieldNames() const; // Runs: the pending read.
    int fieldIndex(const QString& name) const; // case-insensitive, -1 when absent. Runs: the pending read.
    // The current row's field as text; NULL reads as the empty text. Throws for an unknown field.
    // field(), value() and valueAt() run: the pending read, and a row read.
    QString field(const QString& name) const;
    QVariant value(const QString& name) const;
    QVariant valueAt(int row, int column) const;

    // Makes the first row whose field equals the value (as text, exactly) the current row.
    // Runs: the pending read, a statement that finds the rows holding the value (keys
    // only), and row reads.
    bool locate(const QString& fieldName, const QString& value);

    // Writes values into the current row of the update table (by its key) and into the held row.
    // Throws when no row is current, no update table is set, or the row is no longer in the table.
    void updateCurrent(const QVariantMap& values);
    // Deletes the current row of the update table; the next row becomes current
    // (the new last row when the last one went). No current row: nothing happens.
    void deleteCurrent();

    // While disabled the bound grid does not follow the current row (long loops)
    // and currentChanged is not emitted; the last enableControls() emits it once
    // when the current row or the rows changed meanwhile. The first disableControls()
    // begins a walk (see the head of this file).
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // One reload per operation: between beginUpdate() and the matching endUpdate(),
    // open(), refresh() and a new statement only note that the rows are to be read
    // again; the grid keeps what it shows. The first read of the dataset (a count,
    // a field, a move) or the last endUpdate() reads them, once. endUpdate() throws
    // when that read fails. See DatasetUpdate for the scoped form.
    void beginUpdate();
    void endUpdate();
    bool updating() const { return m_updateDepth > 0; }
    // True while the dataset holds the ordered keys only (a statement over its update
    // table that reads columns of that table, with an integer key).
    bool keysOnly() const { return m_keyed; }

    // The ":name" markers of a statement, each name once, in order of appearance.
    // Text inside '...', "...", `...` and [...] holds no markers, nor does "::".
    static QStringList markerNames(const QString& sql);

signals:
    void aboutToReset();     // rows are about to be replaced (open, refresh, close, deleteCurrent)
    void dataReset();        // rows replaced (open, refresh, close, deleteCurrent)
    void rowChanged(int row); // one held row changed
    void currentChanged(int row);

private:
    friend class DatasetModel;
    enum class Pending { None, Close, Open, Refresh };
    void load(bool keepKey, const QString& sql, const QVariantMap& params);
    void afterRollback(quint64 stamp); // see the head of the class
    void performPending();
    void settle() const { if (m_pending != Pending::None) const_cast<Dataset*>(this)->performPending(); }
    void clearHeld();
    void resetDone(); // emits dataReset
    void setCurrent(int row);
    void notifyCurrent(); // currentChanged now, or once controls are enabled again
    QString statementText() const;
    // The held rows without reading a pending change (the grid's view while an operation runs).
    int heldCount() const { return m_keyed ? int(m_keys.size()) : int(m_rows.size()); }
    int heldFieldIndex(const QString& name) const;
    QVariant heldValue(int row, int column) const;
    // heldValue for a loop's reads: throws for a row read after a write while the dataset is walked.
    QVariant readValue(int row, int column) const;
    bool walked() const { return m_controlsDisabled > 0 || m_gridModels == 0; }
    // The connection's writes other than the dataset's own writes by key, which change no other row.
    qint64 writesSeen() const;
    void beginWalk();
    struct CachedRow;
    const CachedRow* cachedRow(int row) const; // keyed: through the row cache; nullptr out of range
    const QVector<QVariant>* heldRow(int row) const; // nullptr out of range
    void fetchPage(int row) const;
    QVariant keyValue(int row) const;

    Connection* m_connection;
    QString m_sql;
    QStringList m_paramOrder;
    QVariantMap m_params;
    QString m_updateTable;
    Subject m_subject = Subject::Archive;
    QString m_keyField;
    bool m_active = false;
    bool m_eof = true;
    bool m_bof = true;
    int m_current = -1;
    int m_controlsDisabled = 0;
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows; // a statement read whole
    bool m_notifyPending = false; // a change happened while controls were disabled

    // Keys only: the keys in the statement's order, the key's column, the statement
    // that reads one row by its key, and the rows read lately by key.
    bool m_keyed = false;
    std::vector<qint64> m_keys;
    int m_keyColumn = -1;
    QStringList m_origins; // the table's column behind each field
    QString m_rowSql;
    struct CachedRow {
        QVector<QVariant> values;
        qint64 writeCount = 0; // writesSeen() when the row was read
    };
    mutable std::unordered_map<qint64, CachedRow> m_cache;
    qint64 m_walkWriteCount = 0; // writesSeen() when the walk began
    qint64 m_ownWrites = 0;      // rows written by updateCurrent() and deleteCurrent() since the keys were read
    int m_gridModels = 0;        // grid models bound to the dataset
    quint64 m_readStamp = 0;     // the connection's stamp when the rows were read or a row written
    qint64 m_readAtWrites = -1;  // the connection's writeCount() when the rows were read
    mutable int m_lastFetched = -1; // the last row read through the cache: reading on from it reads ahead

    int m_updateDepth = 0;
    int m_resets = 0;          // dataReset signals so far
    int m_resetsInUpdate = 0;  // m_resets when the operation began
    Pending m_pending = Pending::None;
    bool m_pendingNewStatement = false; // a new statement came while rows were held
    QString m_pendingSql;
    QVariantMap m_pendingParams;
};

// The one repair after a failed statement: when the scope is left by an error (a statement
// failed on the way), a grid must show what the table holds now. The dataset is refreshed
// (opened again when the failure closed it), or the given routine runs instead. An error
// of that repair is swallowed: the first failure is the one the user sees.
class RefreshOnFailure {
public:
    explicit RefreshOnFailure(Dataset* dataset);
    explicit RefreshOnFailure(std::function<void()> repair);
    ~RefreshOnFailure();
    RefreshOnFailure(const RefreshOnFailure&) = delete;
    RefreshOnFailure& operator=(const RefreshOnFailure&) = delete;

private:
    std::function<void()> m_repair;
    int m_errors; // errors in flight when the scope began
};

// Scoped beginUpdate()/endUpdate() over several datasets. finish() ends the operation
// and reads what is pending (and throws when that fails); leaving the scope without
// finish() (an error on the way) reads it too, but only warns on a failure.
class DatasetUpdate {
public:
    DatasetUpdate(std::initializer_list<Dataset*> datasets);
    ~DatasetUpdate();
    void finish();
    DatasetUpdate(const DatasetUpdate&) = delete;
    DatasetUpdate& operator=(const DatasetUpdate&) = delete;

private:
    std::vector<QPointer<Dataset>> m_datasets;
};

} // namespace platform
