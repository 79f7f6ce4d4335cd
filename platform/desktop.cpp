/*
 * Provides process-wide desktop services: opening a path or URL through a replaceable
 * DesktopOpener, replacing a file so that a failed copy leaves the old destination in place,
 * running pending events, the program folder with an override, a termination flag, and switching
 * tooltips and their delay. Each service keeps its state in file-local globals. The tooltip
 * settings take effect through an application-wide event filter and a proxy style, which are
 * installed on the first call to setHintsEnabled or setHintPause; the getters install nothing.
 * RecordingDesktop makes itself the opener for its lifetime and puts the previous one back when it
 * is destroyed.
 */
#include "platform/desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProxyStyle>
#include <QUrl>

namespace platform {
namespace {

class RealDesktop final : public DesktopOpener {
public:
    bool open(const QString& pathOrUrl) override
    {
        // A string that contains "://" is used as a URL as it stands; any other string, such as
        // /home/a/x.txt, becomes a file URL.
        const QUrl url = pathOrUrl.contains(QLatin1String("://")) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
        return QDesktopServices::openUrl(url);
    }
};

RealDesktop g_realDesktop;
// While this is null, desktop() hands out g_realDesktop.
DesktopOpener* g_desktop = nullptr;
QString g_programFolder;
bool g_terminated = false;
bool g_hintsEnabled = true;
int g_hintPause = 1000;

// Swallows tooltip events while the tooltips are switched off.
class HintFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!g_hintsEnabled && event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Gives the tooltip pause set by the program.
class HintStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return g_hintPause;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void installHintMachinery()
{
    // Installs at most once per process; when no application object exists yet, nothing is
    // installed and a later call tries again.
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new HintFilter);
    // The proxy style needs a QApplication; under a plain QCoreApplication only the filter is
    // installed.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyle(new HintStyle);
}

} // namespace

DesktopOpener& desktop()
{
    return g_desktop ? *g_desktop : g_realDesktop;
}

void setDesktop(DesktopOpener* d)
{
    g_desktop = d;
}

RecordingDesktop::RecordingDesktop()
{
    // Keeps the earlier opener, which may be null; destroying recorders in the reverse order of
    // their creation puts each earlier opener back.
    m_previous = g_desktop;
    setDesktop(this);
}

RecordingDesktop::~RecordingDesktop()
{
    setDesktop(m_previous);
}

bool copyFile(const QString& source, const QString& destination)
{
    QFileInfo src(source);
    // A missing source, a source that is not a regular file, or a destination that is a folder
    // fails at once.
    if (!src.exists() || !src.isFile() || QFileInfo(destination).isDir())
        return false;
    // Copying a file onto itself counts as success and changes nothing.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(destination).absoluteFilePath())
        return true;
    // Copy beside the destination first, so that a failed copy leaves the old destination whole.
    const QString temp = destination + QStringLiteral(".kadenzo-part");
    // A temporary file left over from an earlier run would make QFile::copy fail, because it does
    // not overwrite.
    QFile::remove(temp);
    if (!QFile::copy(source, temp))
        return false;
    // Move the old destination aside, put the copy in its place, and only then drop the old one;
    // when the copy cannot take its place the old destination comes back.
    const QString aside = destination + QStringLiteral(".kadenzo-old");
    const bool hadDestination = QFileInfo::exists(destination);
    if (hadDestination) {
        QFile::remove(aside);
        if (!QFile::rename(destination, aside)) {
            QFile::remove(temp);
            return false;
        }
    }
    if (!QFile::rename(temp, destination)) {
        QFile::remove(temp);
        if (hadDestination)
            QFile::rename(aside, destination);
        return false;
    }
    if (hadDestination)
        QFile::remove(aside);
    // QFile::copy keeps the source's permissions; a copy of a read-only file must stay writable.
    QFile::setPermissions(destination, QFile::permissions(destination) | QFileDevice::WriteOwner);
    return true;
}

void processMessages()
{
    QCoreApplication::processEvents();
}

void processMessagesDuringLoop()
{
    // Unlike processMessages, user input stays queued, so clicks and keys are not handled while a
    // loop runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString programFolder()
{
    // The override "/opt/app" gives "/opt/app/" on Unix; on Windows "C:/app" gives "C:\app\".
    QString folder = g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
    folder = QDir::toNativeSeparators(QDir(folder).absolutePath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

void setProgramFolderOverride(const QString& folder)
{
    g_programFolder = folder;
}

void terminateApplication()
{
    // The flag is set before quit, so applicationTerminated reports true even before the event
    // loop has returned.
    g_terminated = true;
    QCoreApplication::quit();
}

bool applicationTerminated()
{
    return g_terminated;
}

void resetTerminated()
{
    g_terminated = false;
}

void setHintsEnabled(bool on)
{
    // The filter and the style are installed here, in the setter, so they are in place once a
    // value has been set.
    installHintMachinery();
    g_hintsEnabled = on;
}

bool hintsEnabled()
{
    return g_hintsEnabled;
}

void setHintPause(int ms)
{
    installHintMachinery();
    g_hintPause = ms;
}

int hintPause()
{
    return g_hintPause;
}

} // namespace platform
