/*
 * Gives each test function a fresh database file in a temporary folder of its own, with a
 * connection open on it.
 */
#include "tests/data/support/scratch_database.h"

#include "tests/data/support/testdb.h"

namespace testsupport {

ScratchDatabase::ScratchDatabase() : file(makeDatabase(dir.filePath(QStringLiteral("PL_2.sqlite"))))
{
    connection.setDatabase(file);
    connection.open();
}

} // namespace testsupport

namespace testsupport {

void ScratchDatabaseTest::init()
{
    m_scratch = std::make_unique<ScratchDatabase>();
    m_file = m_scratch->file;
    m_db = &m_scratch->connection;
}

void ScratchDatabaseTest::cleanup()
{
    // m_db is cleared first because it points into m_scratch.
    m_db = nullptr;
    m_scratch.reset();
}

} // namespace testsupport
