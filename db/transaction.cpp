/*
 * Scopes over the connection's transaction: each type opens one through beginScope and closes it
 * through endScope, with ReadSnapshot passing false where the others pass true. CommitWhatRan and
 * ReadSnapshot finish the transaction only when endScope returns true. Transaction nests: the
 * outermost finishes the transaction, and each inner one works through its own savepoint. A scope
 * destroyed without commit finishes with false or rolls back.
 */
#include "db/transaction.h"

#include "db/errors.h"

#include <QDir>

namespace platform {

// ---------------------------------------------------------------- CommitWhatRan

CommitWhatRan::CommitWhatRan(Connection& c, Subject subject) : m_connection(c)
{
    c.beginScope(subject, true);
    m_active = true;
}

CommitWhatRan::~CommitWhatRan()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_connection.endScope())
        m_connection.finishTransaction(false);
}

void CommitWhatRan::commit()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_connection.endScope())
        m_connection.finishTransaction(true);
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& c, Subject subject) : m_connection(c)
{
    m_outermost = c.beginScope(subject, true);
    if (m_outermost) {
        c.m_allOrNothing = true;
    } else {
        // The savepoint is named after the depth, for example kadenzo_savepoint_2, so each nested
        // level releases or rolls back to its own savepoint.
        m_savepoint = "kadenzo_savepoint_" + QByteArray::number(c.m_transactionDepth);
        try {
            c.execPlain(("SAVEPOINT " + m_savepoint).constData());
        } catch (...) {
            c.endScope();
            throw;
        }
        c.m_savepoints.push_back(m_savepoint);
        // This is kept so that rolling back this level restores the connection's pending-change
        // flag as it was here.
        m_changePending = c.m_changePending;
    }
    m_generation = c.m_generation;
    m_changes = c.changes();
    m_stamp = c.nextStamp();
    m_active = true;
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    m_active = false;
    // leave returns false when the connection closed meanwhile, and then nothing is rolled back.
    if (leave()) {
        m_connection.rollBack(m_savepoint, m_changes, m_stamp);
        if (!m_outermost)
            m_connection.m_changePending = m_changePending;
    }
}

bool Transaction::leave()
{
    Connection& c = m_connection;
    c.endScope();
    if (c.m_generation != m_generation)
        return false; // the connection closed meanwhile and ended the transaction
    if (m_outermost)
        c.m_allOrNothing = false;
    else if (!c.m_savepoints.empty() && c.m_savepoints.back() == m_savepoint)
        c.m_savepoints.pop_back();
    return true;
}

void Transaction::commit()
{
    if (!m_active)
        return;
    m_active = false;
    Connection& c = m_connection;
    if (!leave())
        throw Error(QStringLiteral("The database \"%1\" was closed before the commit; nothing of the transaction was kept.")
                        .arg(QDir::toNativeSeparators(c.database())));
    if (m_outermost) {
        c.finishTransaction(true); // a failing COMMIT rolls back
        return;
    }
    try {
        // A failed RELEASE rolls back to this savepoint and restores the flag before the error
        // goes on, so the level leaves nothing behind.
        c.execPlain(("RELEASE " + m_savepoint).constData());
    } catch (const Error&) {
        c.rollBack(m_savepoint, m_changes, m_stamp);
        c.m_changePending = m_changePending;
        throw;
    }
}

// ---------------------------------------------------------------- ReadSnapshot

ReadSnapshot::ReadSnapshot(Connection& c, Subject subject) : m_connection(c)
{
    c.beginScope(subject, false);
    m_active = true;
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_connection.endScope())
        m_connection.finishTransaction(false);
}

void ReadSnapshot::commit()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_connection.endScope())
        m_connection.finishTransaction(true);
}

} // namespace platform
