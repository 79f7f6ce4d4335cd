/*
 * Delivers synthetic input straight to a widget, reads a control's text colour, and queues answers
 * for the scripted dialog layer.
 */
#include "tests/support/ui.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

namespace testsupport {

void sendKey(QWidget* w, QEvent::Type type, int key, const QString& text)
{
    QKeyEvent e(type, key, Qt::NoModifier, text);
    // sendEvent delivers synchronously, so the control has handled the key when the call returns.
    QApplication::sendEvent(w, &e);
}

void sendKeyClick(QWidget* w, int key, const QString& text)
{
    sendKey(w, QEvent::KeyPress, key, text);
    sendKey(w, QEvent::KeyRelease, key, text);
}

void sendFocus(QWidget* w, QEvent::Type type, Qt::FocusReason reason)
{
    QFocusEvent e(type, reason);
    QApplication::sendEvent(w, &e);
}

void clickAtCharacter(QPlainTextEdit* memo, int position, Qt::MouseButton button)
{
    QTextCursor c(memo->document());
    c.setPosition(position);
    // cursorRect is in viewport coordinates, so the click goes to the viewport at the centre of
    // the caret's rectangle.
    QTest::mouseClick(memo->viewport(), button, Qt::NoModifier, memo->cursorRect(c).center());
}

QColor textColor(const QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}

void answerInTurn(platform::ScriptedDialogs& dialogs, const QStringList& yesNo)
{
    // Any other word ends the whole run, after the answers before it were queued.
    for (const QString& a : yesNo) {
        if (a == QLatin1String("yes"))
            dialogs.answerYes();
        else if (a == QLatin1String("no"))
            dialogs.answerNo();
        else
            qFatal("answer neither yes nor no: %s", qPrintable(a));
    }
}

void answerInTurn(platform::ScriptedDialogs& dialogs, const QString& jn)
{
    QStringList yesNo;
    for (const QChar c : jn)
        yesNo << (c == QLatin1Char('j') ? QStringLiteral("yes") : c == QLatin1Char('n') ? QStringLiteral("no") : QString(c));
    answerInTurn(dialogs, yesNo);
}

} // namespace testsupport
