#pragma once
// Tag lists: the one text form every set of tags takes ("|a|b|", the empty
// list is the empty text), its normaliser and the clean-ups of the tag column.
#include <QString>
#include <QStringList>

namespace platform {
class Connection;
class Dataset;
}

namespace globl {

// Collapses doubled separators and one blank on either side of a separator.
QString Trennzeichen_zusammenfassen(const QString& text);
// Drops one trailing and one leading occurrence of the character, then trims.
QString Randzeichen_entfernen(const QString& text, QChar zeichen);
// Sorts the tags (locale order, case ignored; tags equal in it by case, then by code units),
// drops exact duplicates, frames with "|". A sorted list sorts to itself.
QString Kuerzel_sortieren_eindeutig(const QString& text);
// Sorts single tags in that order.
void Kuerzel_sortieren(QStringList& tags);
// Trims and frames the text with "|"; the empty text and "|" give the empty text.
QString Trennzeichen_einrahmen(const QString& text);
// The normalised tag list of whatever was typed, pasted or merged.
QString Kuerzel_bereinigen(const QString& text);
// The tags sorted, without exact duplicates, each trimmed, joined with the separator.
QString Tags_sortieren_mit_Trenner(const QString& text, const QString& trenner);

// The clean-ups of the tag column: the statements of store/fundus_tags.h, then a refresh of the
// grid's dataset when it is given and open.
// Collapses separators in the tag column of every archive row; refreshes the grid's dataset when given.
void AF1_Trennzeichen_bereinigen(platform::Connection& verbindung, platform::Dataset* ZQuery1 = nullptr);
// Gives every archive row that shares its file path with others the union of their tag lists.
// ZQuery_fund is the work dataset the rows are walked with; it is left open.
void AF1_gleicher_Pfad_zusammenfuehren(platform::Connection& verbindung, platform::Dataset& ZQuery_fund,
                                       platform::Dataset* ZQuery1 = nullptr);

} // namespace globl
