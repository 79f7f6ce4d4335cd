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

} // namespace platform
