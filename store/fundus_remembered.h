#pragma once
// The remembered selection of the archive: the rows of the ids the user remembered
// (F9), shown again (F10).
#include <QString>

namespace platform {
class Dataset;
}

namespace store::fundus {

// Sets and opens the view on the archive rows of the remembered ids (ids joined by ",";
// parts that are no numbers are passed over), ordered by title without regard to case.
// The ids are bound as one JSON array.
void showRememberedRows(platform::Dataset& view, const QString& ids);

} // namespace store::fundus
