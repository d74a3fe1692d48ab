/*
 * Turns a handler's exception into a reported text and a false result, and keeps one boundary for
 * the whole process.
 */
#include "text/HandlerBoundary.h"

#include <exception>
#include <new>

namespace {
EventBoundary& InstalledBoundary() {
    // Built at first use, so it can be set during static initialisation too.
    static EventBoundary boundary;
    return boundary;
}
}  // namespace

bool RunReporting(const std::function<void()>& handler, const FailureReport& report) {
    QString text;
    try {
        handler();
        return true;
    } catch (const std::bad_alloc&) {
        // Must stand before std::exception, its base class.
        text = QStringLiteral("Недостаточно памяти для этого действия.");
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
        text = QStringLiteral("Неизвестная ошибка");
    }
    // The report (a box with its own event loop) runs after the catch block has ended.
    report(text);
    // An exception from report itself is not caught here.
    return false;
}

void SetEventBoundary(EventBoundary boundary) { InstalledBoundary() = std::move(boundary); }

bool RunInEventBoundary(const std::function<void()>& handler) {
    if (InstalledBoundary()) return InstalledBoundary()(handler);
    handler();
    return true;
}
