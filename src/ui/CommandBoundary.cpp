/*
 * Runs a handler through RunReporting, with a callback that shows the error text in a message box.
 */
#include "ui/CommandBoundary.h"

#include "text/HandlerBoundary.h"
#include "ui/ApplicationTitle.h"
#include "ui/MessageBox.h"

bool RunHandler(const std::function<void()>& handler) {
    return RunReporting(handler,
                        [](const QString& text) { ShowMessage(text, ApplicationTitle(), MessageIcon::Error); });
}
