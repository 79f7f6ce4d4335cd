#pragma once
// The dataset layer: a connection over one SQLite file, datasets that hold the
// rows of one statement with a current row, and a table model that binds a grid
// to a dataset. Every value enters a statement as a bound named parameter.
// Failures throw platform::Error with a text that names the file and the fault.
#include <QAbstractTableModel>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <map>

class QSqlQuery;
class QTableView;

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

    QSqlDatabase db() const;

signals:
    // A statement run through exec() or a dataset changed data. Inside a
    // Transaction it goes out once, after the commit.
    void changed();
    // The connection is about to close; the datasets on it close themselves.
    void aboutToClose();

private:
    friend class Transaction;
    friend class Dataset;
    // Prepares, binds and runs one statement; throws with file, driver text and statement.
    // strictParams: every marker needs a value and every value a marker.
    // A statement that returns no rows is kept prepared for its next run; the query
    // returned for it is then empty, and rowsAffected (when given) receives its count.
    QSqlQuery run(const QString& sql, const QVariantMap& params, bool strictParams, int* rowsAffected = nullptr);
    void ensureOpen() const;
    void noteChange();
    void finishTransaction(bool mayThrow); // COMMIT of the outermost Transaction

    QString m_connectionName;
    QString m_file;
    int m_transactionDepth = 0;   // living Transaction objects
    bool m_inTransaction = false; // a BEGIN ran and awaits its COMMIT
    bool m_changePending = false; // changed() waits for the commit
    // Statements that change data, kept prepared by their text: a loop that runs one
    // statement many times (an import, a playlist load) prepares it once.
    struct Prepared {
        QSqlQuery query;
        QStringList markers;     // the statement's parameter names, found once
        QStringList placeholders; // the same with their colon, as they are bound
    };
    std::map<QString, Prepared> m_prepared;
};

// Groups the writes of one long loop: begins at construction, commits at the
// end of its scope (also when a statement failed on the way: what ran before it stays).
// Nested objects on one connection join the outermost one. commit() throws when the
// COMMIT fails; the destructor cannot, so it only warns: call commit() at the end of
// the normal path to have a failing COMMIT reported.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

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
    bool isActive() const { return m_active; }
    void execSql();       // runs a statement that returns no rows; the dataset stays closed
    void refresh();       // runs the statement again, keeping the current row where its key still exists

    // Navigation over the held rows.
    void first();
    void prior();
    void next();
    void last();
    bool eof() const;     // after next() past the last row, or no rows
    bool bof() const;
    int recordCount() const { return m_rows.size(); }
    int recNo() const { return m_current; } // index of the current row, -1 when there is none
    void setRecNo(int index);

    QStringList fieldNames() const { return m_fields; }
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
    // when the current row or the rows changed meanwhile.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // The ":name" markers of a statement, each name once, in order of appearance.
    // Text inside '...', "...", `...` and [...] holds no markers, nor does "::".
    static QStringList markerNames(const QString& sql);

signals:
    void aboutToReset();     // rows are about to be replaced (open, refresh, close, deleteCurrent)
    void dataReset();        // rows replaced (open, refresh, close, deleteCurrent)
    void rowChanged(int row); // one held row changed
    void currentChanged(int row);

private:
    void load(int keepKey);
    void setCurrent(int row);
    void notifyCurrent(); // currentChanged now, or once controls are enabled again
    QString statementText() const;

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
    QVector<QVector<QVariant>> m_rows;
    bool m_notifyPending = false; // a change happened while controls were disabled
};

// One column of a grid bound to a dataset.
struct GridColumn {
    QString field;
    QString title;
    int width = 64;
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Binds a QTableView to a dataset: shows the columns, keeps the view's current
// row and the dataset's current row in step. Read-only.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetModel(Dataset* dataset, const QVector<GridColumn>& columns, QObject* parent = nullptr);

    // Sets the model on the view, the column widths and hidden columns, and follows the current row.
    void bindTo(QTableView* view);
    QVector<GridColumn>& columns() { return m_columns; }
    // Widths and hidden flags onto the bound view; after an edit of columns() also the
    // new titles and fields (the number of columns stays as constructed).
    void applyColumns();
    Dataset* dataset() const { return m_dataset; }
    // Makes the column the bound view's current column, now in the current row or, with no row, once rows come.
    void setCurrentColumn(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void resolveFields();
    void followCurrent();
    void viewCurrentChanged(const QModelIndex& current);

    Dataset* m_dataset;
    QVector<GridColumn> m_columns;
    QTableView* m_view = nullptr;
    bool m_syncing = false;
    bool m_resetting = false;
    int m_column = -1;         // the view's current column, kept across a reset of the rows
    QVector<int> m_fieldIndex; // dataset column of each grid column, -1 when absent
};

} // namespace platform
