#pragma once
// Scopes that group the statements of one connection.
#include "db/connection.h"

#include <QByteArray>

namespace platform {

// Every writing scope begins by taking the file's write lock (BEGIN IMMEDIATE): while
// another program holds it, the constructor waits as long as a statement waits (the
// connection's busy timeout) and then throws Error::busy() for the scope's subject, the
// file unchanged. Nested scopes join the outermost one, whose subject counts.
// Whatever way the outermost scope fails to keep its work, none of it stays: a COMMIT that
// fails is rolled back, and when a statement fails in a way that ends the transaction
// (SQLite ended it after a full disk or a failed write, or another program's lock stopped
// it), the whole transaction is rolled back at once, later writing statements in the
// scopes throw that first error instead of running on their own, and commit() throws it.

// Groups the writes of one long loop for speed, NOT all-or-nothing: begins at construction
// and commits what ran at the end of its scope, also when a statement failed on the way
// (each statement stands alone: what ran before the failure stays, as the program's runs
// expect), unless the failure ended the transaction (see above).
// Nested objects on one connection join the outermost scope (a CommitWhatRan or a
// Transaction, see there). commit() throws when the
// COMMIT fails, and then nothing of the scope's work is in the file; the destructor cannot
// throw, so it only warns: call commit() at the end of the normal path to have a failing
// COMMIT reported.
class CommitWhatRan {
public:
    explicit CommitWhatRan(Connection& c, Subject subject = Subject::Archive);
    ~CommitWhatRan();
    void commit();
    CommitWhatRan(const CommitWhatRan&) = delete;
    CommitWhatRan& operator=(const CommitWhatRan&) = delete;

private:
    Connection& m_connection;
    bool m_active = false;
};

// All or nothing: begins at construction; commit() keeps the work of its scope; leaving
// the scope without commit() (an error on the way) undoes every change since it began.
// After a rollback that undid rows, the connection's datasets keep no row as it stood
// inside the transaction: a dataset that read its rows or wrote a row since the
// transaction began reads its rows again (refresh, keeping its current row), every other
// one drops its row cache (see Dataset). changed() goes out for a commit, not for work
// that was undone.
// Nesting on one connection, one rule: the outermost scope (a Transaction or a
// CommitWhatRan) runs BEGIN and ends the transaction by its own rule, and a Transaction
// inside another scope is a SAVEPOINT:
// - its commit() hands its work to the scope around it; nothing is committed before the
//   outermost scope ends, and when that is a Transaction which rolls back, everything goes;
// - leaving it without commit() undoes its own work only, at once; the scope around it goes
//   on (a CommitWhatRan around it commits what ran before and after, never a part of the
//   failed Transaction's work);
// - a CommitWhatRan inside a Transaction joins it: its work stays or goes with the
//   Transaction's, whatever its own commit() did.
// Closing the connection while a Transaction lives undoes that Transaction's work (all
// of it when the outermost scope is a Transaction). commit() throws when the COMMIT or
// RELEASE fails (the work is then undone) or the connection was closed meanwhile.
class Transaction {
public:
    explicit Transaction(Connection& c, Subject subject = Subject::Archive);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    bool leave(); // ends the scope's count; false when a close ended the transaction meanwhile

    Connection& m_connection;
    bool m_active = false;
    bool m_outermost = false;     // ran BEGIN; else a SAVEPOINT of that name
    QByteArray m_savepoint;
    bool m_changePending = false; // the outer scope's pending changed() at the savepoint
    int m_generation = 0;         // the connection's at the begin: a close since ended the transaction
    qint64 m_changes = 0;         // rows the connection had changed at the begin
    quint64 m_stamp = 0;          // the begin, ordered with the datasets' reads
};

// Reads of one pass under one read lock, as the rows stand at one moment: a plain BEGIN,
// which takes no write lock and so neither waits for nor blocks another program's writes.
// commit() (or the end of the scope) ends the read. Inside a writing scope it joins it;
// a writing scope cannot begin inside it (its constructor throws).
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection& c, Subject subject = Subject::Archive);
    ~ReadSnapshot();
    void commit();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Connection& m_connection;
    bool m_active = false;
};

} // namespace platform
