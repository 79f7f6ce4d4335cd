#pragma once
// Every event binding runs its handler through this guard: an error ends the
// running action and shows its text in the error box; the program goes on.
// No exception ever unwinds through Qt's own frames.
#include <QObject>
#include <functional>
#include <utility>

namespace platform {

// Runs f; a platform::Error or any std::exception is shown in the error box.
void guarded(const std::function<void()>& f);

// Binds a signal to a handler of no arguments through the guard.
template <typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection bind(Sender* sender, Signal signal, Receiver* receiver, void (Receiver::*handler)())
{
    return QObject::connect(sender, signal, receiver, [receiver, handler] { guarded([&] { (receiver->*handler)(); }); });
}

// Binds a signal to any callable through the guard; the callable takes the signal's arguments.
template <typename Sender, typename Signal, typename Func>
QMetaObject::Connection bindFn(Sender* sender, Signal signal, QObject* context, Func f)
{
    return QObject::connect(sender, signal, context, [f = std::move(f)](auto&&... args) {
        guarded([&] { f(std::forward<decltype(args)>(args)...); });
    });
}

} // namespace platform
