/*
 * Keeps the title in a function-local static and, when it changes, passes it on to the TApp
 * windows that already exist.
 */
#include "ui/ApplicationTitle.h"

#include <QApplication>

#include "ui/MainWindow.h"

namespace {
QString& Title() {
    static QString title;
    return title;
}
}  // namespace

void SetApplicationTitle(const QString& title) {
    Title() = title;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TApp*>(window)) window->setWindowIconText(title);
}

QString ApplicationTitle() { return Title(); }
