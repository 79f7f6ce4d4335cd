#pragma once
// A complete program folder in a temporary directory, with the program's
// windows started from it, the dialogs scripted and the desktop recorded.
#include "widgets/desktop.h"
#include "widgets/scripted_dialogs.h"
#include "tests/data/support/test_files.h" // testsupport::writeFile, readFile

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace testsupport {

class ProgramFixture {
public:
    struct Options {
        bool utTxt = true;    // copy the shipped "ut.txt"
        bool database = true; // make "Kadenzo_Fundus/PL_2.sqlite" from the schema
    };
    ProgramFixture();
    explicit ProgramFixture(const Options& options);
    ~ProgramFixture();

    // Creates the windows as the program body does; false when the program ended during start-up.
    bool start();
    // Starts the program and chooses "Keine Playliste laden", which shows the archive window for the
    // first time; true when its database is open.
    bool openArchive();
    // The same over an archive that fill puts into the database file first.
    bool openArchive(const std::function<void(const QString& db)>& fill);
    // Frees the windows and resets the shared state the program body sets.
    void stop();

    QString folder() const; // the program folder, ending with the separator
    QString path(const QString& relative) const { return folder() + relative; }
    QString databasePath() const { return path(QStringLiteral("Kadenzo_Fundus/PL_2.sqlite")); }
    // Files of the archive folder whose names match the pattern (backups, exports).
    QStringList archiveFolderFiles(const QString& pattern) const;

    // Problems the dialog layer met: dialogs without an answer, error boxes; one a line.
    QString problems() const;

    platform::ScriptedDialogs dialogs;
    platform::RecordingDesktop desktop;

private:
    QTemporaryDir m_dir;
    bool m_started = false;
};

} // namespace testsupport
