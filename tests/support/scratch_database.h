#pragma once
// A database of the test's own for the dataset layer: a fresh file from the
// shipped schema in a folder of its own, with a connection open on it. A file
// that cannot be made fails the running test.
#include "platform/database.h"

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

struct ScratchDatabase {
    ScratchDatabase();

    QTemporaryDir dir;
    QString file; // "PL_2.sqlite" in dir
    platform::Connection connection;
};

} // namespace testsupport
