#pragma once
// The one boundary of every command, dialog and event handler of the windows. A handler runs
// inside RunHandler: an exception that leaves it is caught there, inside the slot or event
// handler, and shown as the application's error report (error icon, caption the application
// title); the handler ends and the program runs on (see text/HandlerBoundary.h).

#include <functional>

// Runs handler; true when it ended normally, false when its exception was reported.
bool RunHandler(const std::function<void()>& handler);

// The slot to connect a signal to: object's handler run through RunHandler with the
// signal's leading arguments.
template <typename Object, typename... Arguments>
auto Guarded(Object* object, void (Object::*handler)(Arguments...)) {
    return [object, handler](Arguments... arguments) { RunHandler([&] { (object->*handler)(arguments...); }); };
}
