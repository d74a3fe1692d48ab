#include "ui/ApplicationTitle.h"

#include "ui/MainWindow.h"

namespace {
QString& Title() {
    static QString title;
    return title;
}
}  // namespace

void SetApplicationTitle(const QString& title) {
    Title() = title;
    if (App) App->setWindowIconText(title);
}

QString ApplicationTitle() { return Title(); }
