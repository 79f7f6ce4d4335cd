#pragma once
// Statements for loops over many rows: a forward-only read (Cursor) and one statement
// run again and again (RepeatedStatement).
#include "db/connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

class Statement;

// A forward-only read of one statement for loops over many rows: nothing is held
// but the current row. It holds the file's read lock until its rows end or it goes
// out of scope; let it end before a statement that changes the tables it reads.
class Cursor {
public:
    Cursor(Connection& c, const QString& sql, const QVariantMap& params = {});
    ~Cursor();
    bool next(); // steps to the next row; false after the last. Throws on a failure.
    int columnCount() const;
    QVariant value(int column) const;
    QString text(int column) const; // NULL reads as the empty text
    qint64 number(int column) const;
    // The kind of a column's value in the current row, and the bytes of a text (UTF-8) or blob,
    // valid until the next step: for a pass that groups rows by their stored bytes.
    enum class Kind { Null, Integer, Float, Text, Blob };
    Kind kind(int column) const;
    QByteArrayView bytes(int column) const;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

private:
    std::unique_ptr<class Statement> m_statement;
    bool m_done = false;
};

// One statement run many times in a loop (the rows of a load): prepared once, its markers
// found by name once. Each run binds texts to the names given at construction, in their
// order (a null text is the empty text, as with exec()), and runs the statement to its end.
// Every marker of the statement needs a name and every name a marker.
class RepeatedStatement {
public:
    RepeatedStatement(Connection& c, const QString& sql, const QStringList& names);
    ~RepeatedStatement();
    // Returns the rows changed. Throws with file, fault and statement.
    int run(const QStringView* texts, qsizetype count);
    RepeatedStatement(const RepeatedStatement&) = delete;
    RepeatedStatement& operator=(const RepeatedStatement&) = delete;

private:
    Connection& m_connection;
    std::unique_ptr<class Statement> m_statement;
    std::vector<int> m_index; // the statement's parameter number of each name
    QByteArray m_buffer;      // the texts as UTF-8 while the statement runs
};

} // namespace platform
