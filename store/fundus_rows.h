#pragma once
// New archive rows: the insert of one row through a dataset (whose statement it replaces), and
// the same insert prepared once for a run that adds many rows.
#include <QString>

#include <memory>

namespace platform {
class Connection;
class Dataset;
class RepeatedStatement;
} // namespace platform

namespace store::fundus {

// The values of a new archive row; PLId comes from the database, AF5 from the next key refresh.
// A null text is stored as the empty text.
struct NewRow {
    QString titel; // ATitel
    QString pfad;  // APfad
    QString reg;   // AReg
    QString open;  // AOpen
    QString af1;
    QString af2;
    QString af3;
    QString af4;
};

// Inserts one row with the values bound by name through the dataset; the dataset stays closed.
void insertRow(platform::Dataset& query, const NewRow& row);

// The insert of many rows on one connection, prepared once.
class RowInserter {
public:
    explicit RowInserter(platform::Connection& connection);
    ~RowInserter();
    // Throws a platform::Error with the database's reason when the row cannot be inserted.
    void insert(const NewRow& row);
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

private:
    std::unique_ptr<platform::RepeatedStatement> m_insert;
};

} // namespace store::fundus
