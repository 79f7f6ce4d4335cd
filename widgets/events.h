#pragma once
// Event filters that hand a window's events to its handlers: the handlers run
// through the guard, a handler that takes a key as a variable consumes it by
// setting it to 0, and the window drops its filters before its children go.
#include <QObject>

#include <functional>

class QEvent;
class QKeyEvent;
class QWidget;

namespace platform {

// Hands the key (its Qt key code) to a handler that takes it as a variable, through the guard;
// true when the handler set it to 0, i.e. consumed the key.
bool handleKey(const QKeyEvent* event, const std::function<void(int& key)>& handler);

// A focus event of a move between the window's controls; a window or a popup coming and going
// (the main window is often brought to the front) neither enters nor leaves a field.
bool focusMovedBetweenControls(const QEvent* event);

// Marks an event filter that calls a window's members and is a child of that window.
void markWindowFilter(QObject* filter);
// Deletes the window's marked filters. A window calls it first thing in its destructor: the
// destruction of its children still sends them events when the window's own part is already gone.
void dropWindowFilters(QObject* window);

// Hands the events of the objects it watches to a handler, through the guard; the handler's true
// consumes the event. It lives as long as its parent.
class EventHandler final : public QObject {
public:
    using Handler = std::function<bool(QObject* watched, QEvent* event)>;

    EventHandler(QObject* parent, Handler handler);
    // Watches target too; returns this.
    EventHandler* watch(QObject* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};

// An event handler of the one object target, owned by it.
EventHandler* onEvents(QObject* target, const std::function<bool(QEvent* event)>& handler);

// The mouse of a control as the windows' handlers take it. Each handler that is set runs on its own
// through the guard; the events go on to the control.
struct MouseHandlers {
    std::function<void()> down = {};  // a button pressed
    std::function<void()> click = {}; // the left button released over the control
    std::function<void()> up = {};    // any button released, after the click
};
void onMouse(QWidget* control, MouseHandlers handlers);

} // namespace platform
