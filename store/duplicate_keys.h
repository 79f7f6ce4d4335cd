#pragma once
// The duplicate keys of both tables and the removal of duplicate rows. A key joins a
// row's data columns into one text (XX3 of PL1, AF5 of PL_Tab); a NULL column counts
// as the empty text, so rows that a database file brings with NULLs keep keys of
// their own. Of the rows that share a key, the one with the smallest id stays.
#include <QtGlobal>

#include <vector>

namespace platform {
class Connection;
}

namespace store::playlist {

// XX3 of every playlist row made anew; a row is written only when its stored key differs.
void refreshDuplicateKeys(platform::Connection& verbindung);
// Every playlist row whose XX3 an older row has goes.
void removeDuplicates(platform::Connection& verbindung);

} // namespace store::playlist

namespace store::fundus {

// AF5 of every archive row made anew; a row is written only when its stored key differs.
void refreshDuplicateKeys(platform::Connection& verbindung);
// Every archive row whose AF5 an older row has goes.
void removeDuplicates(platform::Connection& verbindung);
// The archive rows of these ids go (the duplicates found by a pass of the caller's).
void removeDuplicateIds(platform::Connection& verbindung, const std::vector<qint64>& ids);

// True when the archive's texts compare as their stored bytes do: the file's texts are UTF-8
// and PL_Tab names no collation of its own. Then two texts are equal exactly when their bytes
// are, for a GROUP BY and for an ORDER BY alike.
bool archiveComparesBytes(platform::Connection& verbindung);

} // namespace store::fundus
