#pragma once
// A database of the test's own for the dataset layer: a fresh file from the
// shipped schema in a folder of its own, with a connection open on it. A file
// that cannot be made fails the running test.
#include "db/database.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

struct ScratchDatabase {
    ScratchDatabase();

    QTemporaryDir dir;
    QString file; // "PL_2.sqlite" in dir
    platform::Connection connection;
};

// A test class whose every test function gets a scratch database of its own:
// m_file, and the connection m_db open on it.
class ScratchDatabaseTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<ScratchDatabase> m_scratch;
    QString m_file;
    platform::Connection* m_db = nullptr;

private slots:
    void init();
    void cleanup();
};

} // namespace testsupport
