#pragma once
// Working the windows as a user does: controls by name, keys and focus sent to a
// control, a click on a character of a memo, and the answers to the questions to come.
#include "widgets/scripted_dialogs.h"

#include <QColor>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QPlainTextEdit;
class QWidget;

namespace testsupport {

// The child of that name; ends the test run when there is none (a renamed control).
template <typename T>
T* child(const QObject* parent, const char* name)
{
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no component %s", name);
    return w;
}

// A key event sent straight to the control, as the keyboard sends it to the focus widget.
void sendKey(QWidget* w, QEvent::Type type, int key, const QString& text = {});
// A key pressed and released.
void sendKeyClick(QWidget* w, int key, const QString& text = {});
// The focus event a change of focus sends, without moving the focus.
void sendFocus(QWidget* w, QEvent::Type type, Qt::FocusReason reason = Qt::TabFocusReason);

// Clicks into the memo at a caret position (counted in characters from 0).
void clickAtCharacter(QPlainTextEdit* memo, int position, Qt::MouseButton button = Qt::LeftButton);

// The colour the control's text is painted in.
QColor textColor(const QWidget* w);

// Queues the answers to the yes/no questions to come, in turn: "yes" or "no" each ...
void answerInTurn(platform::ScriptedDialogs& dialogs, const QStringList& yesNo);
// ... or one letter each: 'j' Yes, 'n' No.
void answerInTurn(platform::ScriptedDialogs& dialogs, const QString& jn);

} // namespace testsupport
