#pragma once
// Lists of row ids travel into a statement as one bound JSON array, never as statement text:
// "... WHERE PLId in (SELECT value FROM json_each(:ids))" with idArray(...) bound to :ids.
#include <QString>
#include <QtGlobal>

#include <vector>

// The rows named by the bound JSON array :ids, as a piece of statement text.
#define KADENZO_STORE_IDS "(SELECT value FROM json_each(:ids))"

namespace store {

// An id argument (one id, or ids separated by ",") as a JSON array for json_each.
// Only integer keys pass (anything else throws a platform::Error that names it); the
// empty text names no row.
QString idArray(const QString& ids);
// Ids already read as numbers, as a JSON array for json_each.
QString idArray(const std::vector<qint64>& ids);

} // namespace store
