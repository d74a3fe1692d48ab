#pragma once
// A modal dialog shown through its command, as the user opens it.

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Shows a modal dialog through its command, and runs the steps in it while it is shown.
inline void InDialog(QAction* command, const std::function<void()>& steps) {
    QTimer::singleShot(0, [&] {
        steps();
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    command->trigger();
}
