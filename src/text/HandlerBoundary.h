#pragma once
// The boundary that every entry from Qt's event loop runs behind: a handler runs inside
// RunReporting, and an exception that leaves it (a book that cannot be read, a list index
// that does not exist, memory that has run out) is caught there and its text reported. No
// exception crosses Qt's signal, slot and event code, whose frames it must not unwind. The
// reader (ui/CommandBoundary.h) and the editor each report in their own message box.

#include <QString>
#include <functional>

using FailureReport = std::function<void(const QString& text)>;

// Runs handler; true when it ended normally, false when its exception's text was reported:
// the exception's own text, «Недостаточно памяти для этого действия.» for std::bad_alloc,
// «Неизвестная ошибка» for anything else.
bool RunReporting(const std::function<void()>& handler, const FailureReport& report);

// The boundary that a widget below the window runs its own event handlers behind (a resize,
// a timer): the program installs its RunHandler; until then handlers run unguarded.
using EventBoundary = std::function<bool(const std::function<void()>& handler)>;
void SetEventBoundary(EventBoundary boundary);
bool RunInEventBoundary(const std::function<void()>& handler);
