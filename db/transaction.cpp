#include "db/transaction.h"

namespace platform {

// ---------------------------------------------------------------- CommitWhatRan

CommitWhatRan::CommitWhatRan(Connection& c) : m_connection(c)
{
    if (c.m_transactionDepth == 0 && !c.m_inTransaction) {
        c.execPlain("BEGIN");
        c.m_inTransaction = true;
    }
    ++c.m_transactionDepth;
    m_active = true;
}

CommitWhatRan::~CommitWhatRan()
{
    if (!m_active)
        return;
    m_active = false;
    if (--m_connection.m_transactionDepth == 0)
        m_connection.finishTransaction(false);
}

void CommitWhatRan::commit()
{
    if (!m_active)
        return;
    m_active = false;
    if (--m_connection.m_transactionDepth == 0)
        m_connection.finishTransaction(true);
}

} // namespace platform
