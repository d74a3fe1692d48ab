#pragma once
// Every message box of the program goes through ShowMessage, so that tests can record the
// exact texts instead of showing a box.

#include <QString>
#include <functional>

#include "logic/ReaderWindow.h"  // MessageIcon

// A modal box with the single button OK, owned by the active window; returns when closed.
void ShowMessage(const QString& text, const QString& caption, MessageIcon icon);

// Tests install a recorder; an empty handler brings the real box back.
using MessageBoxHandler = std::function<void(const QString& text, const QString& caption, MessageIcon icon)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
