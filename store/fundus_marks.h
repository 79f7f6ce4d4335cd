#pragma once
// The two selection marks kept in the archive table itself: "k" in AF2 marks the free
// selection (built word by word from the tag lists), "k" in AF3 the result of the logical
// search (up to three words). A word matches anywhere inside a tag list (AF1): it is bound
// as "%" + word + "%", so "%" and "_" in it stay wildcards and nothing else in it is read as
// statement text. A NULL tag list matches no word.
#include <QString>

namespace platform {
class Connection;
class Dataset;
} // namespace platform

namespace store::fundus {

enum class Mark {
    FreeSelection, // AF2
    LogicalSearch, // AF3
};

// The five combinations of the logical search over the words A, B and C.
enum class Logic {
    OrOr,   // A or B or C
    AndOr,  // (A and B) or C
    AndAnd, // A and B and C
    OrNot,  // (A or B) and not C
    Not,    // A and not C (B is not used)
};

// The column that holds the mark.
QLatin1StringView markColumn(Mark mark);

// The rows that bear the mark, by title; the caller opens the dataset.
void showMarked(platform::Dataset& dataset, Mark mark);
// Empties the mark's column in every row.
void clearMark(platform::Connection& connection, Mark mark);

// The free selection. Or: marks the rows whose tags hold the word. And: keeps marked only
// the marked rows whose tags hold it (they bear "m" for a moment, in one batch of writes).
// Not: unmarks the marked rows whose tags hold it.
void addToFreeSelection(platform::Connection& connection, const QString& word);
void keepInFreeSelection(platform::Connection& connection, const QString& word);
void removeFromFreeSelection(platform::Connection& connection, const QString& word);

// The logical search: empties AF3 in every row, then marks the rows the combination of the
// three words picks, in one batch of writes. Every word is bound as given: an empty word
// matches every tag list that is not NULL, so a caller that means "no word" passes a word
// that no tag list holds.
void markLogicalSearch(platform::Connection& connection, Logic logic, const QString& a, const QString& b,
                       const QString& c);

} // namespace store::fundus
