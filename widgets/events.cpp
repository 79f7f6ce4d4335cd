/*
 * Routes Qt events to the program's handlers, each call wrapped in guarded. onEvents and onMouse
 * create an EventHandler that is parented to the object it watches. markWindowFilter tags a filter
 * by its object name, so that dropWindowFilters, called first in a window's destructor, can find
 * and delete it.
 */
#include "widgets/events.h"

#include "widgets/guard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace platform {

namespace {
const QLatin1String kWindowFilterName("Ereignisfilter");
}

bool handleKey(const QKeyEvent* event, const std::function<void(int& key)>& handler)
{
    int key = event->key();
    // If the handler throws before setting key to 0, the key is not consumed.
    guarded([&] { handler(key); });
    return key == 0;
}

bool focusMovedBetweenControls(const QEvent* event)
{
    // Precondition: event must be a focus event, because the type is not checked before the cast.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void markWindowFilter(QObject* filter)
{
    filter->setObjectName(kWindowFilterName);
}

void dropWindowFilters(QObject* window)
{
    // Iterates over a copy, since each delete removes that child from the window's own list.
    const QObjectList children = window->children();
    for (QObject* child : children)
        if (!child->isWidgetType() && child->objectName() == kWindowFilterName)
            delete child;
}

EventHandler::EventHandler(QObject* parent, Handler handler) : QObject(parent), m_handler(std::move(handler)) {}

EventHandler* EventHandler::watch(QObject* target)
{
    target->installEventFilter(this);
    return this;
}

bool EventHandler::eventFilter(QObject* watched, QEvent* event)
{
    bool consumed = false;
    guarded([&] { consumed = m_handler(watched, event); });
    // A throwing handler leaves consumed false, so the event still reaches its target.
    return consumed || QObject::eventFilter(watched, event);
}

EventHandler* onEvents(QObject* target, const std::function<bool(QEvent* event)>& handler)
{
    return (new EventHandler(target, [handler](QObject*, QEvent* event) { return handler(event); }))->watch(target);
}

void onMouse(QWidget* control, MouseHandlers handlers)
{
    onEvents(control, [control, h = std::move(handlers)](QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress && h.down) {
            guarded(h.down);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            // A press dragged off the control and released outside it runs up but not click.
            if (h.click && mouse->button() == Qt::LeftButton && control->rect().contains(mouse->position().toPoint()))
                guarded(h.click);
            if (h.up)
                guarded(h.up);
        }
        return false;
    });
}

} // namespace platform
