#pragma once
// The rows of the playlist table PL1: the insert of playlist lines, the edit of one
// row by its key, a value into every row, the replace within one column, the path
// marker, the titles and sort numbers written by key, the count and the clear.
// Every value is bound; the statement texts live in store/playlist_rows.cpp.
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace platform {
class Connection;
}
namespace playlist {
class Playlistzeilen;
}

namespace store::playlist {

// ---- inserting rows. Each row gets the sort number it is given (five digits), every TAB, CR and
// LF inside a value a blank; XX3 (the duplicate key) stays empty. Title, registration and viewer
// are trimmed; so is a line's path field as a whole, but the four parts of a path are kept as they
// stand (a blank at the start of a folder's or file's name belongs to it), so that they join to
// the path again.

// One row from its seven values.
void insertRow(platform::Connection& c, int number, const QString& titel, const QString& laufw,
               const QString& pfad, const QString& regbk, const QString& filename, const QString& reg,
               const QString& open);
// One row from a playlist line (title TAB path TAB registration TAB viewer); the title keeps
// only the tag characters.
void insertLine(platform::Connection& c, int number, const QString& line);

// Many rows through one prepared statement (the caller groups them, or not).
class RowInserter {
public:
    explicit RowInserter(platform::Connection& c);
    ~RowInserter();
    // The row of the line title TAB path TAB registration TAB viewer, without making that line.
    void insertFields(int number, const QString& titel, const QString& pfad, const QString& reg,
                      const QString& open);
    // The row of one playlist line, as insertLine.
    void insertLine(int number, const QString& line);
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

// The lines from index from on, numbered on from number (the last number used is left in it),
// as one group of statements that keeps what ran. progress(i, lines.size()) after every tenth
// line index i.
void insertLines(platform::Connection& c, const QStringList& lines, int from, int& number,
                 const std::function<void(int done, int total)>& progress = {});
// The same for the lines of a playlist file as read.
void insertLines(platform::Connection& c, const ::playlist::Playlistzeilen& lines, int from, int& number,
                 const std::function<void(int done, int total)>& progress = {});

// ---- changing rows

// The columns of one row as the edit fields give them.
struct RowValues {
    QString titel, laufw, pfad, regbk, filename, reg, open, key; // key: XX3
};
// Writes the values into the row with the key id.
void updateRow(platform::Connection& c, const QString& id, const RowValues& v);

// Writes value into the column of every row. column: BLaufw, BREG, BPFAD, BRegBk or BOPEN
// (store/columns.h); any other throws a platform::Error.
void setInAllRows(platform::Connection& c, QLatin1StringView column, const QString& value);

// Replaces every from in the column of every row with to (both as they stand: quotes, "%" or a
// column's name are plain text). column: BTITEL, BPFAD, BRegBk or BFileName.
void replaceInColumn(platform::Connection& c, QLatin1StringView column, const QString& from, const QString& to);

// Puts marker in front of the folder of every row (an empty or NULL folder reads the marker alone).
void prefixFolders(platform::Connection& c, const QString& marker);

// ---- by key

// A row's key and title.
struct KeyedTitle {
    qint64 id = 0;
    QString titel;
};
// Writes each title into the row of its key, as one group of statements that keeps what ran.
void writeTitles(platform::Connection& c, const QVector<KeyedTitle>& titles);
// Reads the titles of every row of the table, in the table's own order: the rows of every view
// of the grid, without sorting them first (the titles are written by key, so the order of the walk
// changes nothing). Writes the titles neu changes. progress(n, 0) after every tenth row read.
// Returns the number of rows read.
int rewriteAllTitles(platform::Connection& c, const std::function<QString(const QString&)>& neu,
                     const std::function<void(int done, int total)>& progress = {});

// The sort numbers 1, 2, 3 ... (five digits) in the order of view; the keys are read first.
// progress(n, count) after every tenth row written. Returns the number of rows.
int renumberInOrder(platform::Connection& c, const QString& view,
                    const std::function<void(int done, int total)>& progress = {});
// Sets the sort numbers of two rows (as one group).
void setSortNumbers(platform::Connection& c, const QString& id1, const QString& number1, const QString& id2,
                    const QString& number2);

// ---- the whole table

// Deletes every row.
void clear(platform::Connection& c);
// The number of rows in the table.
int count(platform::Connection& c);
// The highest sort number of the table's rows (0 when it has none, or none is a number).
int highestSortNumber(platform::Connection& c);

} // namespace store::playlist
