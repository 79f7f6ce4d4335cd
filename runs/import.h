#pragma once
// The import of registration files into the archive: each file becomes one archive row (title from
// its name, the path, "|OrigRGT|"); then the keys are filled and of rows with equal key the oldest
// stays, so that a file the archive holds already adds no row. The inserts, the keys and the
// removal of duplicates are grouped on the connection (what ran is committed, also after a fault).
// The run ends at the first file whose row cannot be inserted: the rows before it stay, the keys
// are not filled and no duplicate is removed; the result names the file and says so.
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class Connection;
}

namespace runs {

struct ImportResult {
    int before = 0;     // archive rows before the run
    int taken = 0;      // files the run took up, the failing one included
    int entered = 0;    // rows inserted
    int after = 0;      // archive rows at the end
    QStringList failed; // the file whose row could not be inserted (the run ended there)
    QString error;      // the message for it; empty when every file went in
    bool complete() const { return failed.isEmpty(); }
    int alreadyThere() const { return taken - (after - before); } // taken files the archive held already
};

// files: full paths as the file system gave them; each is kept as globl::Pfad_aus_Dateisystem gives
// it (a "\" is a separator only where the platform's own separator is "\").
// progress(done, total) is called after each row inserted (total: the number of files).
// fillKeys fills the key column of the new rows (the caller's refresh of the keys); it runs after
// the inserts and before the duplicates are removed, inside the same group of statements.
ImportResult importRegistrations(platform::Connection& connection, const QStringList& files,
                                 const std::function<void(int done, int total)>& progress = {},
                                 const std::function<void()>& fillKeys = {});

} // namespace runs
