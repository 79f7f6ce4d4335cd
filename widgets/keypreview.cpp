/*
 * Previews a window's key presses through an application-wide event filter that keeps only the
 * presses aimed at widgets of that window. A press that the focused control ignores is sent on to
 * its parents. eventFilter recognises those repeats and lets them pass, so the handler sees each
 * press once.
 */
#include "widgets/keypreview.h"

#include "widgets/events.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

KeyPreview::KeyPreview(QWidget* window, Handler handler) : QObject(window), m_window(window), m_handler(std::move(handler))
{
    // Tagged so that the window's dropWindowFilters deletes this preview before its controls are
    // destroyed.
    markWindowFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    // Skips the removal when no application object exists any more.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Once a key is released its press has travelled as far as it goes.
    if (event->type() == QEvent::KeyRelease)
        m_lastEvent = nullptr;
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* empfaenger = static_cast<QWidget*>(watched);
    if (empfaenger->window() != m_window)
        return false;
    auto* taste = static_cast<QKeyEvent*>(event);
    // A repeat is the same event object, with the same key and timestamp, now reaching an ancestor
    // of the widget that had it last.
    const bool weitergereicht = event == m_lastEvent && m_lastReceiver && taste->key() == m_lastKey
        && taste->timestamp() == m_lastTimestamp && empfaenger != m_lastReceiver && empfaenger->isAncestorOf(m_lastReceiver);
    if (weitergereicht)
        return false;
    m_lastEvent = event;
    m_lastReceiver = empfaenger;
    m_lastKey = taste->key();
    m_lastTimestamp = taste->timestamp();
    return m_handler(watched, taste);
}

KeyPreview* previewKeys(QWidget* window,
                        std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers modifiers)> keyDown)
{
    return new KeyPreview(window, [keyDown = std::move(keyDown)](QObject* sender, QKeyEvent* event) {
        return handleKey(event, [&](int& key) { keyDown(sender, key, event->modifiers()); });
    });
}

} // namespace platform
