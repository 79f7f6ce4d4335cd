#pragma once
// A window's key preview: every key press meant for the window or for any
// control inside it goes to a handler first, before the focused control sees it.
#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace platform {

class KeyPreview final : public QObject {
public:
    // Returns true when it has consumed the key; the control then never sees it.
    using Handler = std::function<bool(QObject* sender, QKeyEvent* event)>;

    // Watches the key presses of window (a top-level widget); lives as long as the window.
    KeyPreview(QWidget* window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    Handler m_handler;
    // A key that the focused control leaves alone travels on to its parents as the same
    // event; the handler has seen it already at its first stop.
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
    int m_lastKey = 0;
    quint64 m_lastTimestamp = 0;
};

// A key preview that hands every key to keyDown (the receiver, the Qt key code as a variable, the
// modifiers) through the guard; a key that keyDown sets to 0 is consumed.
KeyPreview* previewKeys(QWidget* window,
                        std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers modifiers)> keyDown);

} // namespace platform
