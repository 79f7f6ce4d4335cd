#pragma once
// The orderings of the playlist table the main window's grid shows. Each sets the
// statement of the dataset it is given; the caller opens (or refreshes) it.
#include <QString>
#include <QStringList>

namespace platform {
class Dataset;
}

namespace store::playlist {

// Every row by title, with PL1 as the table the dataset's row edits go to (key PL1_Id).
void showAllByTitle(platform::Dataset& view);

// direction 1 ascending, any other value descending.
void orderByNumber(platform::Dataset& view, int direction);  // sort number
void orderByTitle(platform::Dataset& view, int direction);   // title
void orderByRegBank(platform::Dataset& view, int direction); // registration-bank folder, then title

// The statements themselves (lines of one statement).
QStringList byNumber(int direction);
// The direction (1, 2) of a view's statement that is byNumber's, joined by line ends; 0 for any other.
int numberOrderOf(const QString& sql);
QStringList byTitle(int direction);
QStringList byRegBank(int direction);

} // namespace store::playlist
