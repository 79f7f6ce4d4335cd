/*
 * Sets up a program folder in a temporary directory, points the platform's program-folder override
 * at it and drives the program's windows from there. The constructor prepares files and global
 * settings, start and openArchive create the windows, and stop frees them. The destructor runs
 * stop before it clears the override.
 */
#include "tests/support/program_fixture.h"

#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "app/program.h"
#include "db/database.h"
#include "tests/support/screen.h"
#include "tests/data/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace testsupport {

namespace {
// Before the test's application starts: the windows on a screen as large as they are laid out for.
const bool g_standardScreen = [] {
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        useOffscreenScreen("1920x1080");
    return true;
}();
} // namespace

ProgramFixture::ProgramFixture() : ProgramFixture(Options{}) {}

ProgramFixture::ProgramFixture(const Options& options)
{
    // Both folders exist even without a database, so makeDatabase and the program find their
    // place.
    QDir(m_dir.path()).mkpath(QStringLiteral("Meine_Playlists"));
    QDir(m_dir.path()).mkpath(QStringLiteral("Kadenzo_Fundus"));
    if (options.utTxt)
        QFile::copy(QStringLiteral(KADENZO_UT_TXT), path(QStringLiteral("ut.txt")));
    if (options.database)
        makeDatabase(databasePath());
    platform::setProgramFolderOverride(m_dir.path());
    // The pause after the icon clean-up only lets a user see the load's colours.
    Key2::Ikonangabe_Pause_ms = 0;
}

ProgramFixture::~ProgramFixture()
{
    // stop runs first, while the override still names the temporary folder.
    stop();
    platform::setProgramFolderOverride(QString());
    Key2::Ikonangabe_Pause_ms = 800;
}

bool ProgramFixture::start()
{
    // Set before creation so that stop frees whatever was made even when Fenster_erzeugen returns
    // false.
    m_started = true;
    return Fenster_erzeugen();
}

bool ProgramFixture::openArchive()
{
    if (!start())
        return false;
    FKey2->Bt_PlayList_keine_laden->click();
    return Form_Playlist_Fundus && Form_Playlist_Fundus->ZConnection1->isOpen();
}

bool ProgramFixture::openArchive(const std::function<void(const QString& db)>& fill)
{
    // fill writes into the file before any window opens it.
    fill(databasePath());
    return openArchive();
}

void ProgramFixture::stop()
{
    // A second call, such as the destructor's after an explicit stop, does nothing.
    if (!m_started)
        return;
    m_started = false;
    Fenster_freigeben();
    Modulwerte_zuruecksetzen();
}

QString ProgramFixture::folder() const
{
    // The trailing separator lets path() append a relative name directly.
    return QDir(m_dir.path()).absolutePath() + QLatin1Char('/');
}

QStringList ProgramFixture::archiveFolderFiles(const QString& pattern) const
{
    return QDir(path(QStringLiteral("Kadenzo_Fundus"))).entryList({pattern}, QDir::Files);
}

QString ProgramFixture::problems() const
{
    return (dialogs.unexpected() + dialogs.errors()).join(QLatin1Char('\n'));
}

} // namespace testsupport
