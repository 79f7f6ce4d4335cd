#pragma once
// Scopes that group the statements of one connection.
#include "db/connection.h"

namespace platform {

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

} // namespace platform
