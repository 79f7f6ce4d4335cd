#pragma once
// What the archive grid shows: the statements of its datasets over PL_Tab (all rows in
// the three orders, the rows with and without tags, the searches by title, path and tag
// word, the row of one path) and the count of all rows. Each function that takes a dataset
// gives it its statement and binds the values; the caller opens it (or refreshes) and
// shows it. Search texts enter only as bound values.
#include <QString>

namespace platform {
class Connection;
class Dataset;
} // namespace platform

namespace store::fundus {

enum class Direction { Ascending, Descending };
// A search shows the rows that match, or (the window's NICHT box) those that do not.
// A row whose field is NULL shows in neither.
enum class Match { Matching, NotMatching };

// A new dataset over the archive: its update table (PL_Tab by PLId) and the first statement,
// all rows by title.
void prepareArchiveDataset(platform::Dataset& dataset);

// All rows by title (case ignored for A-Z only, as UPPER does), ascending or descending.
void showAllByTitle(platform::Dataset& dataset, Direction direction = Direction::Ascending);
// All rows by path, then by title.
void showAllByPath(platform::Dataset& dataset, Direction direction = Direction::Ascending);
// All rows by the time they were added (AF4), newest first, then by title.
void showAllByAge(platform::Dataset& dataset);

// The rows whose tag list is not empty, or empty (NULL is neither), by title.
void showTagged(platform::Dataset& dataset);
void showUntagged(platform::Dataset& dataset);

// The rows whose title (or path) matches the LIKE pattern, or does not, by title. The
// pattern is bound as given: "%" and "_" in it are wildcards.
void searchTitle(platform::Dataset& dataset, const QString& pattern, Match match = Match::Matching);
void searchPath(platform::Dataset& dataset, const QString& pattern, Match match = Match::Matching);
// The rows whose title begins as the pattern says (the search field on entering it), by title.
void searchTitleStart(platform::Dataset& dataset, const QString& pattern);

// The rows whose tag list holds the word anywhere (bound as "%" + word + "%", so "%" and "_"
// in the word stay wildcards), by title: the word search of the tag window.
void searchTagWord(platform::Dataset& dataset, const QString& word);
// The same test for the quick search, which can also show the rows without the word.
void quickSearchTags(platform::Dataset& dataset, const QString& word, Match match);

// The rows whose path is exactly this text, by title.
void findByPath(platform::Dataset& dataset, const QString& path);

// The number of rows in the archive, counted by the database (no row is read).
qint64 countRows(platform::Connection& connection);

// "%" + word + "%": a word anywhere in a field.
QString anywhere(const QString& word);

} // namespace store::fundus
