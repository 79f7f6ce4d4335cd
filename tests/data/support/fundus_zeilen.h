#pragma once
// A scratch archive at a realistic size for the data tests of the tag column, and the rows as
// they stand, read all at once, to compute an edit's end state from.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>

namespace platform {
class Connection;
}

namespace testsupport {

// One archive row as the file holds it (NULL as a null QVariant).
struct FundusZeile {
    QVariant titel;
    QVariant pfad;
    QVariant af1;
};
// Every row of PL_Tab by key.
using FundusZeilen = std::map<qint64, FundusZeile>;

FundusZeilen fundusZeilenLesen(platform::Connection& verbindung);

// Fills the archive with zeilen rows (inserted in a shuffled order: the keys follow neither the
// paths nor the titles). In path order the rows form groups of one to four rows that share a
// path, with two longer groups over rows 64 and 576 of that order (the dataset's page
// boundaries); a few rows have no path (NULL) and a few paths differ from others in case only.
// The titles ("Titel 00042", some in small letters) are distinct. The tag lists are made of the
// words of kuerzelVorrat() with the mess users leave: doubled and missing separators, blanks
// beside them, lists without frame, empty lists and NULL.
void grossesFundusFuellen(platform::Connection& verbindung, int zeilen, quint32 seed);

// The tags the lists above are made of; some hold characters no tag may hold.
QStringList kuerzelVorrat();

} // namespace testsupport
