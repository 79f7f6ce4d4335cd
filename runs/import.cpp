/*
 * Imports registration files as archive rows inside one CommitWhatRan group. The row count is
 * taken first. Then each file's path is converted and its row inserted through one RowInserter.
 * Only when every insert succeeded do fillKeys and the duplicate removal run. The group then
 * commits and the count is taken again, which lets alreadyThere be derived.
 */
#include "runs/import.h"

#include "db/database.h"
#include "db/errors.h"
#include "formats/globl.h"
#include "runs/globl_import.h"
#include "store/fundus_rows.h"
#include "store/fundus_upkeep.h"
#include "store/fundus_views.h"

namespace runs {

ImportResult importRegistrations(platform::Connection& connection, const QStringList& files,
                                 const std::function<void(int done, int total)>& progress,
                                 const std::function<void()>& fillKeys)
{
    ImportResult ergebnis;
    platform::CommitWhatRan gruppe(connection);
    ergebnis.before = store::fundus::countRows(connection);
    const int anzahl = files.size();
    // An empty list makes no inserter; complete() still holds, so keys and duplicate removal run
    // all the same.
    if (anzahl > 0) {
        store::fundus::RowInserter zeilen(connection);
        for (int i = 0; i < anzahl; ++i) {
            ++ergebnis.taken;
            const QString pfad = globl::Pfad_aus_Dateisystem(files.at(i));
            try {
                zeilen.insert(globl::RGT_Fundus_Zeile(pfad));
            } catch (const platform::Error& fehler) {
                ergebnis.failed << pfad;
                ergebnis.error =
                    QStringLiteral("Die Registration \"%1\" konnte nicht in den Fundus eingetragen werden.\r\n"
                                   "Die %2 zuvor eingetragenen bleiben im Fundus; der Vorgang endet hier.\r\n\r\n%3")
                        .arg(pfad)
                        .arg(ergebnis.entered)
                        .arg(fehler.text());
                // The failing file counts in taken but not in entered: with three files and the
                // second failing, taken is 2 and entered is 1.
                break;
            }
            ++ergebnis.entered;
            if (progress)
                progress(ergebnis.entered, anzahl);
        }
    }
    if (ergebnis.complete()) {
        if (fillKeys)
            fillKeys();
        store::fundus::removeDuplicateRows(connection);
    }
    gruppe.commit();
    // Counted after the commit and the duplicate removal: 10 before, 5 taken and 12 after give
    // alreadyThere 3.
    ergebnis.after = store::fundus::countRows(connection);
    return ergebnis;
}

} // namespace runs
