#pragma once
// One archive row made from a registration file, and the insert of one archive
// row. No window is needed here: the insert runs through the query it is given
// (the archive's grid query), whose statement it replaces.
#include "store/fundus_rows.h"

#include <QString>

namespace platform {
class Dataset;
}

namespace globl {

// Inserts one row into PL_Tab with the values bound by name; PLId comes from the
// database, AF5 from the next key refresh. The query stays closed afterwards.
void Fundus_Zeile_einfuegen(platform::Dataset& query, const QString& ATi, const QString& APf, const QString& ARg,
                            const QString& AOp, const QString& AAF1, const QString& AAF2, const QString& AAF3,
                            const QString& AAF4);

// The title of a registration file: its file name without ".rgt" and ".RGT",
// only the title characters kept, without icon suffix and leading numbering.
QString RGT_Titel_aus_Pfad(const QString& pfad);

// The current local time as "yymmdd_hhmm".
QString Fundus_Zeitstempel();

// The archive row of one registration file (path with forward slashes):
// its title, the path unchanged, "0", "OFF", the tags "|OrigRGT|", marker "k", the time.
store::fundus::NewRow RGT_Fundus_Zeile(const QString& pfad);

// Inserts the archive row of one registration file (path with forward slashes):
// its title, the path unchanged, "0", "OFF", the tags "|OrigRGT|", marker "k", the time.
void RGT_Datei_in_Fundus_eintragen(platform::Dataset& query, const QString& pfad);

} // namespace globl
