#pragma once
// The upkeep of the archive file "PL_2.sqlite": the checks that it is an archive at all, the
// one-time upgrade of an older file, the start-up clean-ups, compacting, backups and the
// replacement by a saved file, deleting rows and counting them. Every function throws a
// platform::Error that says what went wrong (with the file) when a statement fails.
#include <QString>

namespace platform {
class Connection;
class Dataset;
} // namespace platform

namespace store::fundus {

// Both tables must be there, each with the columns the program reads and writes: nothing here
// ever creates one (the two late columns of PL_Tab are added by addLateColumns). Throws with the
// file and what is missing; the file is not changed.
void requireTables(platform::Connection& connection);

// Opens the file on a connection of its own to see that it can serve as the archive (both
// tables, the file not damaged inside). Returns the fault, or the empty text.
QString archiveFileFault(const QString& file);

// Copies the older archive file to the new name ("PL_1.sqlite" to "PL_2.sqlite"); throws with
// both names when the copy fails (the older file stays as it was).
void copyOlderArchive(const QString& older, const QString& file);

// The one-time upgrade of the tag lists of an older file: the old separators become "|", every
// non-empty list is closed by "|" and loses its blanks, and the separators are cleaned up.
// The rows to close are read before the first of them is written.
void upgradeOlderTagLists(platform::Connection& connection);

// Rebuilds the file without its unused pages.
void compact(platform::Connection& connection);

// The start-up clean-ups: AF4 gets the stamp where it is NULL, AF1 to AF3 the empty text.
void fillMissingValues(platform::Connection& connection, const QString& stamp);
// Adds the late columns ATag and ARes where they are missing (a column already there stays as it
// is) and gives them the empty text where they are NULL. A column that cannot be added throws.
void addLateColumns(platform::Connection& connection);

// Sets the view to the rows of the example archive that bring a notice and opens it.
void showExampleNoticeRows(platform::Dataset& view);

// Copies the archive file (with the changes another program left in its WAL file) to target. A failed
// copy throws "... konnte NICHT gesichert werden! ..." with the target, the reason and then
// consequence, the sentence that says what did not happen because of it (may be empty).
void backupArchive(platform::Connection& connection, const QString& file, const QString& target,
                   const QString& consequence);

// Replaces the archive file (file) by a copy of the chosen one while the connection is closed, and
// opens the connection on the archive file again (compacted when the copy went through). Returns
// whether the copy went through; when it did not, reason says why and the archive is unchanged.
bool replaceArchiveFile(platform::Connection& connection, const QString& chosen, const QString& file,
                        QString* reason);

// Deletes every archive row.
void deleteAllRows(platform::Connection& connection);
// Deletes the archive rows with these ids (one id, or ids separated by ","; an id no row has is
// passed over); returns the rows deleted. Anything else than an integer id throws, nothing deleted.
int deleteRows(platform::Connection& connection, const QString& ids);
// Of all archive rows with equal key AF5 the one with the lowest PLId stays.
void removeDuplicateRows(platform::Connection& connection);

// Sets the view to the row with the highest PLId and opens it.
void showNewestRow(platform::Dataset& view);


} // namespace store::fundus
