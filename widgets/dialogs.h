#pragma once
// One door for every modal interaction. The program uses the Qt dialogs;
// tests install ScriptedDialogs, which answers from a queue.
#include <QPointer>
#include <QString>

class QWidget;

namespace platform {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A plain message with an OK button.
    virtual void message(const QString& text) = 0;
    // The error box that ends an action which failed.
    virtual void error(const QString& text) = 0;
    // A yes/no box with a question icon; true only on Yes.
    virtual bool yesNo(const QString& text, const QString& caption) = 0;
    // File and folder choosers; the empty text means cancelled.
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& folder, const QString& fileName,
                             const QString& filter) = 0;
    virtual QString chooseFolder(const QString& title, const QString& folder) = 0;
    // A text input box; false when cancelled (value then unchanged).
    virtual bool inputText(const QString& caption, const QString& prompt, QString& value) = 0;
};

// The dialogs in use. Setting nullptr goes back to the Qt dialogs.
Dialogs& dialogs();
void setDialogs(Dialogs* d);

// The window the Qt dialogs opened meanwhile belong to: they show over it, and the window system
// brings it to the front with them. Without one, a dialog belongs to the active window. A routine
// that brings another window to the front before it asks opens its dialogs under one of these.
class DialogOwner {
public:
    explicit DialogOwner(QWidget* window);
    ~DialogOwner();
    DialogOwner(const DialogOwner&) = delete;
    DialogOwner& operator=(const DialogOwner&) = delete;

private:
    QPointer<QWidget> m_previous;
};

// Shorthands used throughout the windows.
inline void ShowMessage(const QString& text) { dialogs().message(text); }
// The confirmation dialog: caption "Sicherheitsabfrage", question icon, Yes and No.
bool Sicherheitsabfrage(const QString& text);

} // namespace platform
