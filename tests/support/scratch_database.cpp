#include "tests/support/scratch_database.h"

#include "tests/support/testdb.h"

namespace testsupport {

// Makes the file in dir, which is declared before file and so exists first, then opens the
// connection on it.
ScratchDatabase::ScratchDatabase() : file(makeDatabase(dir.filePath(QStringLiteral("PL_2.sqlite"))))
{
    connection.setDatabase(file);
    connection.open();
}

} // namespace testsupport
