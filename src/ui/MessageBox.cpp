/*
 * Shows a modal message box, or passes its text, caption and icon to an installed handler instead.
 */
#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MessageBoxHandler& Handler() {
    // Built at the first call, so a handler can be set even while other static objects are being
    // initialised.
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
    if (Handler()) {
        Handler()(text, caption, icon);
        return;
    }
    QMessageBox::Icon boxIcon = QMessageBox::Information;
    if (icon == MessageIcon::Warning) boxIcon = QMessageBox::Warning;
    if (icon == MessageIcon::Error) boxIcon = QMessageBox::Critical;
    // With no active window the box simply has no parent.
    QMessageBox box(boxIcon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);  // paths in messages are shown as they are, never as markup
    box.exec();
}
