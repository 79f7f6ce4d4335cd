/*
 * Sends desktop opening through a replaceable DesktopOpener, so that tests can record what would
 * open instead of launching anything. Also keeps process-wide state for the program folder, the
 * end of the application and the tooltips. The tooltip machinery is installed on the first call of
 * either tooltip setter: an application event filter swallows tooltip events while tooltips are
 * off, and a proxy style supplies the wake-up pause.
 */
#include "widgets/desktop.h"

#include "files/filewriter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <QFileInfo>
#include <QProxyStyle>
#include <QUrl>

namespace platform {
namespace {

class RealDesktop final : public DesktopOpener {
public:
    bool open(const QString& pathOrUrl) override
    {
        // Text that contains "://" is taken as a URL; everything else, relative paths included, is
        // taken as a local file.
        const QUrl url = pathOrUrl.contains(QLatin1String("://")) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
        return QDesktopServices::openUrl(url);
    }
};

RealDesktop g_realDesktop;
DesktopOpener* g_desktop = nullptr;
QString g_programFolder;
bool g_terminated = false;
bool g_hintsEnabled = true;
int g_hintPause = 1000;

// Swallows tooltip events while the tooltips are switched off.
class HintFilter final : public QObject {
public:
    using QObject::QObject;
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
    static bool installed = false;
    // The static flag installs the machinery once per process. Without an application nothing is
    // installed and the flag stays false, so a later call tries again.
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new HintFilter(qApp)); // the application owns it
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
    // The opener that was active before is saved, so nested recorders restore one another when
    // destroyed in reverse order.
    m_previous = g_desktop;
    setDesktop(this);
}

RecordingDesktop::~RecordingDesktop()
{
    setDesktop(m_previous);
}

void processMessages()
{
    QCoreApplication::processEvents();
}

void processMessagesDuringLoop()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void showInFront(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

void focusControl(QWidget* control)
{
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    QWidget* window = control->window();
    // Only a visible window that is not already active is raised and activated.
    if (window->isVisible() && QApplication::activeWindow() != window) {
        window->raise();
        window->activateWindow();
    }
}

QString programFolder()
{
    QString folder = g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
    // The path is made absolute and given native separators and a trailing separator. For example,
    // "/opt/app" becomes "/opt/app/" on Unix.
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
    // The flag stays set after quit, so a caller can check applicationTerminated and skip entering
    // the message loop.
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
    // The filter and style are only installed by these setters; until one of them is called, Qt's
    // own tooltips and pause apply.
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
