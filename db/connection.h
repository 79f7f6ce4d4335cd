#pragma once
// The connection over one SQLite file and the runner of its statements: every value
// enters a statement as a bound named parameter; statements run many times are kept
// prepared by their text.
#include "db/errors.h"

#include <QByteArray>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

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
    // How long a statement, BEGIN or COMMIT waits for a lock that another program holds before
    // it fails (5 s unless set); taken over at once when the file is open.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // Runs one statement; values are bound to their ":name" markers. Returns the rows affected.
    // The keys of params are the marker names, with or without the colon; a marker without
    // a value or a value without a marker throws. An invalid QVariant binds NULL; a null
    // QString binds the empty text. subject: what the statement works on, named when another
    // program's lock stops it outside a group of statements (inside one, the group's counts).
    int exec(const QString& sql, const QVariantMap& params = {}, Subject subject = Subject::Archive);
    // Runs a statement that returns one value (the first column of the first row), or an invalid QVariant.
    QVariant scalar(const QString& sql, const QVariantMap& params = {}, Subject subject = Subject::Archive);
    // Column names of a table, in order; empty when there is no such table.
    QStringList columns(const QString& table);

    // Qt's view of the same connection (same file handle, same transaction).
    QSqlDatabase db() const;

    // Rows this connection has inserted, changed or deleted since it was opened, the rows
    // a Transaction's rollback gave back their former values counted too (0 while closed):
    // a dataset notes it when it reads its keys.
    qint64 writeCount() const;

signals:
    // A statement run through exec() or a dataset changed data. Inside a
    // CommitWhatRan batch it goes out once, after the commit.
    void changed();
    // The connection is about to close; the datasets on it close themselves.
    void aboutToClose();
    // A Transaction that began at stamp undid rows it had changed; the datasets on the
    // connection drop what they read since (see Dataset).
    void rolledBack(quint64 stamp);

private:
    friend class CommitWhatRan;
    friend class ReadSnapshot;
    friend class Transaction;
    friend class Dataset;
    friend class Statement;
    friend class Cursor;
    friend class RepeatedStatement;
    // Prepares (or takes from the kept statements), binds and runs one statement to its end.
    // strictParams: every marker needs a value and every value a marker.
    // Returns the rows changed, or -1 for a statement that returns rows.
    int run(const QString& sql, const QVariantMap& params, bool strictParams, Subject subject = Subject::Archive);
    void ensureOpen() const;
    void noteChange();
    // The scopes of CommitWhatRan, Transaction and ReadSnapshot objects, counted alike: the
    // outermost one runs BEGIN (and returns true); the scope that ends the count returns true.
    // A writing scope begins with BEGIN IMMEDIATE, which waits for another program's write
    // lock like any statement does; a read snapshot with a plain BEGIN. A writing scope inside
    // a read snapshot is refused: it could not wait for the lock.
    bool beginScope(Subject subject, bool writes);
    bool endScope();
    // COMMIT of the outermost scope. When it fails, or SQLite had ended the transaction
    // itself after a fault, nothing of the transaction is in the file and the error says why.
    void finishTransaction(bool mayThrow);
    // ROLLBACK of the whole transaction, or ROLLBACK TO the savepoint given, then
    // rowsUndone(); warns on a failure.
    void rollBack(const QByteArray& savepoint, qint64 changesAtBegin, quint64 stamp);
    // Counts the rows changed since changesAtBegin as written again and tells the datasets.
    void rowsUndone(qint64 changesAtBegin, quint64 stamp);
    qint64 changes() const; // the handle's own count of rows changed
    quint64 nextStamp() { return ++m_stamp; }
    void execPlain(const char* sql);      // BEGIN, SAVEPOINT, RELEASE; throws
    // The error of the last call on the handle for sql: another program's lock past the wait
    // becomes Error::busy() for the subject of the work.
    Error errorFor(const QString& sql, Subject subject) const;
    // errorFor() for the subject of the running transaction, else for the statement's own
    // subject, and what the failure did to the transaction: when SQLite ended it (a full disk,
    // a failed write) or another program's lock stopped a statement inside it, the whole
    // transaction is rolled back; the scopes still open run no further writing statement and
    // their commit throws this first error.
    Error failed(const QString& sql, Subject statementSubject = Subject::Archive);
    // Throws the first error of a transaction that is gone (see failed()).
    void refuseWriteWhenLost() const
    {
        if (m_lost)
            throw *m_lost;
    }
    void finalizeAll();

    QString m_connectionName;
    QString m_file;
    sqlite3* m_handle = nullptr;  // the open file, shared with db()
    int m_transactionDepth = 0;   // living CommitWhatRan and Transaction objects
    bool m_inTransaction = false; // a BEGIN ran and awaits its COMMIT
    bool m_allOrNothing = false;  // the outermost scope is a Transaction: a close rolls back
    bool m_writing = false;       // the outermost scope holds the write lock (BEGIN IMMEDIATE)
    Subject m_subject = Subject::Archive; // what the running transaction works on
    std::optional<Error> m_lost;  // the transaction ended by this failure; its writes are gone
    qint64 m_changesAtBegin = 0;  // rows the handle had changed at the outermost BEGIN
    quint64 m_stampAtBegin = 0;   // the outermost BEGIN, ordered with the datasets' reads
    int m_busyTimeoutMs = 5000;
    std::vector<QByteArray> m_savepoints; // of the living nested Transactions, outermost first
    bool m_changePending = false; // changed() waits for the commit
    qint64 m_undoneWrites = 0;    // rows a rollback gave back their values, since the file was opened
    quint64 m_stamp = 0;          // orders the begin of a Transaction and the reads of the datasets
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

} // namespace platform
