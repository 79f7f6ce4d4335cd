#pragma once
// The dataset layer: a connection over one SQLite file, datasets over the rows
// of one statement with a current row, and a table model that binds a grid to a
// dataset. Every value enters a statement as a bound named parameter (texts as
// UTF-8, so a text keeps every character, a leading U+FEFF included).
// A dataset over one table with an integer key holds only the ordered keys of its
// rows and reads the rows it is asked for through a small row cache; any other
// statement is read whole. Failures throw platform::Error with a text that names
// the file and the fault.
//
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
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    void setDatabase(const QString& file);
    QString database() const;
    // Opens the file. A missing file is an error: opening never creates a database.
    void open();
    void close();
    bool isOpen() const;

    // Runs one statement; values are bound to their ":name" markers. Returns the rows affected.
    // The keys of params are the marker names, with or without the colon; a marker without
    // a value or a value without a marker throws. An invalid QVariant binds NULL; a null
    // QString binds the empty text.
    int exec(const QString& sql, const QVariantMap& params = {});
    // Runs a statement that returns one value (the first column of the first row), or an invalid QVariant.
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    // Column names of a table, in order; empty when there is no such table.
    QStringList columns(const QString& table);

    // Qt's view of the same connection (same file handle, same transaction).
    QSqlDatabase db() const;

    // Rows this connection has inserted, changed or deleted since it was opened
    // (0 while closed): a dataset notes it when it reads its keys.
    qint64 writeCount() const;

signals:
    // A statement run through exec() or a dataset changed data. Inside a
    // CommitWhatRan batch it goes out once, after the commit.
    void changed();
    // The connection is about to close; the datasets on it close themselves.
    void aboutToClose();

private:
    friend class CommitWhatRan;
    friend class Dataset;
    friend class Statement;
    friend class Cursor;
    friend class RepeatedStatement;
    // Prepares (or takes from the kept statements), binds and runs one statement to its end.
    // strictParams: every marker needs a value and every value a marker.
    // Returns the rows changed, or -1 for a statement that returns rows.
    int run(const QString& sql, const QVariantMap& params, bool strictParams);
    void ensureOpen() const;
    void noteChange();
    void finishTransaction(bool mayThrow); // COMMIT of the outermost CommitWhatRan
    void execPlain(const char* sql);      // BEGIN, COMMIT, ROLLBACK; throws
    QString errorText(const QString& sql) const;
    void finalizeAll();

    QString m_connectionName;
    QString m_file;
    sqlite3* m_handle = nullptr;  // the open file, shared with db()
    int m_transactionDepth = 0;   // living CommitWhatRan objects
    bool m_inTransaction = false; // a BEGIN ran and awaits its COMMIT
    bool m_changePending = false; // changed() waits for the commit
    // Statements kept prepared by their text: a loop that runs one statement many
    // times (an import, a playlist load, the rows of a grid) prepares it once.
    struct Kept {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
        std::vector<QString> markers; // the parameters' names without their colon, found once
    };
    std::map<QString, Kept> m_kept;
    int m_generation = 0; // counts the finalizing of all kept statements (close)
};

// A forward-only read of one statement for loops over many rows: nothing is held
// but the current row. It holds the file's read lock until its rows end or it goes
// out of scope; let it end before a statement that changes the tables it reads.
class Cursor {
public:
    Cursor(Connection& c, const QString& sql, const QVariantMap& params = {});
    ~Cursor();
    bool next(); // steps to the next row; false after the last. Throws on a failure.
    int columnCount() const;
    QVariant value(int column) const;
    QString text(int column) const; // NULL reads as the empty text
    qint64 number(int column) const;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

private:
    std::unique_ptr<class Statement> m_statement;
    bool m_done = false;
};

// One statement run many times in a loop (the rows of a load): prepared once, its markers
// found by name once. Each run binds texts to the names given at construction, in their
// order (a null text is the empty text, as with exec()), and runs the statement to its end.
// Every marker of the statement needs a name and every name a marker.
class RepeatedStatement {
public:
    RepeatedStatement(Connection& c, const QString& sql, const QStringList& names);
    ~RepeatedStatement();
    // Returns the rows changed. Throws with file, fault and statement.
    int run(const QStringView* texts, qsizetype count);
    RepeatedStatement(const RepeatedStatement&) = delete;
    RepeatedStatement& operator=(const RepeatedStatement&) = delete;

private:
    Connection& m_connection;
    std::unique_ptr<class Statement> m_statement;
    std::vector<int> m_index; // the statement's parameter number of each name
    QByteArray m_buffer;      // the texts as UTF-8 while the statement runs
};

// Groups the writes of one long loop for speed, NOT all-or-nothing: begins at construction
// and commits what ran at the end of its scope, also when a statement failed on the way
// (each statement stands alone: what ran before the failure stays, as the program's runs
// expect).
// Nested objects on one connection join the outermost one. commit() throws when the
// COMMIT fails; the destructor cannot, so it only warns: call commit() at the end of
// the normal path to have a failing COMMIT reported.
class CommitWhatRan {
public:
    explicit CommitWhatRan(Connection& c);
    ~CommitWhatRan();
    void commit();
    CommitWhatRan(const CommitWhatRan&) = delete;
    CommitWhatRan& operator=(const CommitWhatRan&) = delete;

private:
    Connection& m_connection;
    bool m_active = false;
};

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

    void open();          // runs the statement and holds its rows; current row is the first
    void close();
    bool isActive() const
    {
        settle();
        return m_active;
    }
    void execSql();       // runs a statement that returns no rows; the dataset stays closed
    void refresh();       // runs the statement again, keeping the current row where its key still exists

    // Navigation over the held rows. first() begins a walk (see the head of this file).
    void first();
    void prior();
    void next();
    void last();
    bool eof() const;     // after next() past the last row, or no rows
    bool bof() const;
    int recordCount() const;
    int recNo() const; // index of the current row, -1 when there is none
    void setRecNo(int index);

    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // case-insensitive, -1 when absent
    // The current row's field as text; NULL reads as the empty text. Throws for an unknown field.
    QString field(const QString& name) const;
    QVariant value(const QString& name) const;
    QVariant valueAt(int row, int column) const;

    // Makes the first row whose field equals the value (as text, exactly) the current row.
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
