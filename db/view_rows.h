// The rows a keyed view shows, read in one pass with the view's own statement.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

class Connection;
class Cursor;
class Dataset;

// Reads the shown rows of a view that holds only their keys, in view order, with the
// view's own statement and parameters: the cursor gives the key in column 0 and the
// fields asked for in columns 1 to n. Each row is handed to `row` once.
// False when the view holds no keys only, lacks a field, or its statement no longer gives
// the rows the view holds in the same order (the table changed since the view was read):
// what `row` got is then void and the caller walks the view.
// Run it inside one read transaction, so the rows are read as they stand at one moment.
bool readViewRows(Connection& connection, const Dataset& view, const QString& keyField, const QStringList& fields,
                  const std::function<void(const Cursor&)>& row);

// The same for a view that holds a few of a table's many rows: the rows of the keys the view
// holds are read in one statement by key, in view order, as they stand now (the view's own
// statement is not run again). `table` is the table behind the view, `keyField` its key.
// False when the view holds no keys only, lacks a field, or a held key's row is gone.
bool readHeldRows(Connection& connection, const Dataset& view, const QString& table, const QString& keyField,
                  const QStringList& fields, const std::function<void(const Cursor&)>& row);

} // namespace platform
