#pragma once
// The tag column of the archive (AF1 of PL_Tab): every statement that reads or writes it.
// A tag list is "|"-framed ("|a|b|"); the formatting of such lists lies in formats/globl_tags.h.
// Row ids come as the program passes them (one id, or ids joined by ","), and enter a statement
// only as the bound JSON array of store::idArray. The edits that run several statements group
// them in one commit-what-ran batch (see platform::CommitWhatRan): what ran before a failing
// statement stays. Failures throw platform::Error.
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace platform {
class Connection;
class Dataset;
}

namespace store::fundus {

// ---------------------------------------------------------------- adding tags

// Appends the tag list (normalised, "|a|b|") to the tag lists of the rows named, as they stand:
// no sort, no merge. Separators are cleaned up in every row after.
void Kuerzel_an_Zeilen_anhaengen(platform::Connection& verbindung, const QString& kuerzel, const QString& ids);
// Adds the tag list (normalised) to one row: appended, separators cleaned up in every row, the
// row's tags sorted, then every row that shares its file with others gets the union of their
// tags. An empty id names no row (the clean-up and the merge run all the same).
// ZQuery_fund is the work dataset the rows are walked with; it is left open on all rows in path order.
void Kuerzel_in_Zeile_eintragen(platform::Connection& verbindung, platform::Dataset& ZQuery_fund,
                                const QString& kuerzel, const QString& id);

// ---------------------------------------------------------------- deleting a tag

// Deletes the tag list text (normalised, "|a|") from the tag lists of the rows named, or of every
// row for the id text "a", and from every row whose file path is pfad (the current row's; the
// empty text names the rows whose path is the empty text). Matched as text: case counts, "%"
// and "_" are no wildcards. Separators are cleaned up in every row after.
void Kuerzel_loeschen(platform::Connection& verbindung, const QString& kuerzel, const QString& ids,
                      const QString& pfad);

// ---------------------------------------------------------------- clearing and setting tag lists

// Empties the tag lists of the rows named (ids) or of every row (Kuerzel_aller_Zeilen_leeren);
// separators are cleaned up in every row after.
void Kuerzel_in_Zeilen_leeren(platform::Connection& verbindung, const QString& ids);
void Kuerzel_aller_Zeilen_leeren(platform::Connection& verbindung);
// Sets the tag list of the rows named to the text as it stands (no clean-up).
void Kuerzelliste_in_Zeilen_setzen(platform::Connection& verbindung, const QString& af1, const QString& ids);

// The number of archive rows, and of those whose tag list is not empty.
struct Kuerzelbestand {
    qlonglong zeilen = 0;
    qlonglong mit_kuerzeln = 0;
};
Kuerzelbestand Kuerzelbestand_zaehlen(platform::Connection& verbindung);

// ---------------------------------------------------------------- clean-up, sort, merge

// Collapses separator runs and blanks beside separators in the tag list of every row (one pass
// of each replacement: "|||" leaves "||"); a list of one separator becomes the empty text.
void Trennzeichen_bereinigen(platform::Connection& verbindung);

// Opens ZQuery_fund on the rows named (every row for the empty text), by title, for the sort
// below, and returns their number.
int Zeilen_fuer_Sortierung_oeffnen(platform::Dataset& ZQuery_fund, const QString& ids);
// Sorts the tags inside every tag list of two or more tags among the rows ZQuery_fund holds
// (see globl::Tags_sortieren_mit_Trenner); every row is read before the first write, only
// changed lists are written, in one batch. ZQuery_fund is refreshed after.
void Tags_in_Zeilen_sortieren(platform::Connection& verbindung, platform::Dataset& ZQuery_fund);

// Gives every archive row that shares its file path with others the union of their tag lists
// (the rows read as they stood before, the list normalised and filtered to tag characters; a
// NULL path shares with none). Only rows whose list changes are written. ZQuery_fund is left
// open on all rows in path order, as they now stand.
void Gleiche_Pfade_zusammenfuehren(platform::Connection& verbindung, platform::Dataset& ZQuery_fund);
// The same merge without the work dataset.
void Gleiche_Pfade_zusammenfuehren(platform::Connection& verbindung);
// The duplicate removal of the archive (store::fundus::removeDuplicates, which throws when it
// fails) and then the merge above over the rows that stayed, both read in one pass where the file
// allows it. A failing merge undoes its own writes; its failure is returned (nothing when it
// went through).
std::optional<QString> Doppelte_entfernen_und_Pfade_zusammenfuehren(platform::Connection& verbindung);
// Writes each new tag list by row key (the writes of the merge above).
void Zusammengefuehrte_Listen_schreiben(platform::Connection& verbindung,
                                        const std::vector<std::pair<qint64, QString>>& neu);

// ---------------------------------------------------------------- rows by id and the all-tags list

// Sets the statement of the dataset to the rows named (not opened): as the table gives them,
// or by title.
void Zeilen_nach_Ids_waehlen(platform::Dataset& ansicht, const QString& ids);
void Zeilen_nach_Ids_nach_Titel_waehlen(platform::Dataset& ansicht, const QString& ids);

// Every tag of the archive as one list.
struct AlleKuerzel {
    // Each tag once, filtered to the characters a tag may hold, sorted and framed ("|a|b|");
    // the empty text when no row holds a tag.
    QString liste;
    // The UTF-8 length of the list after the normaliser's first run; the list window takes its
    // size from it. (The list itself is normalised a second time: the first run collapses blanks
    // beside separators only after it sorted.)
    qsizetype bytes_erster_lauf = 0;
};
AlleKuerzel Alle_Kuerzel_lesen(platform::Connection& verbindung);

} // namespace store::fundus
