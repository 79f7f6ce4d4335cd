#pragma once
// The desktop around the program: default handlers, file copies, the program
// folder, pending messages, the end of the application and its tooltips.
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// Opens a file, folder or web address with the desktop's default handler.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    virtual bool open(const QString& pathOrUrl) = 0;
};
DesktopOpener& desktop();
void setDesktop(DesktopOpener* d); // nullptr: the real desktop

// Test double: records what would have been opened.
class RecordingDesktop final : public DesktopOpener {
public:
    RecordingDesktop();
    ~RecordingDesktop() override;
    bool open(const QString& pathOrUrl) override
    {
        opened << pathOrUrl;
        return true;
    }
    QStringList opened;

private:
    DesktopOpener* m_previous = nullptr;
};


// Lets the window messages that are waiting through, once.
void processMessages();
// The same inside a long loop: what the user types or clicks meanwhile waits until the loop has ended,
// so the running operation is never entered a second time.
void processMessagesDuringLoop();

// Shows the window in front of the others and makes it the active one; nothing for no window.
void showInFront(QWidget* window);
// Gives the control the keyboard focus as a click into it would: when another window has the keys,
// the control's window comes to the front and becomes the active one, so that typing reaches it.
void focusControl(QWidget* control);

// The folder of the program file, ending with the platform's separator.
// Tests point it at a temporary program folder.
QString programFolder();
void setProgramFolderOverride(const QString& folder); // empty: back to the real one

// Ends the application: the message loop stops (or is never entered).
void terminateApplication();
bool applicationTerminated();
void resetTerminated(); // for tests that start the program several times

// Application-wide tooltips and their pause.
void setHintsEnabled(bool on);
bool hintsEnabled();
void setHintPause(int ms);
int hintPause();

} // namespace platform
