#pragma once
// The main window's life: what its creation, its first showing and its closing do.

#include <optional>
#include <string>

#include "logic/ReaderState.h"
#include "logic/ReaderWindow.h"
#include "logic/settings/SettingsStore.h"

// At the main window's creation: the .trdb type registered when missing, the database in
// use taken from the command line (or the user's own one), the open book "noname.txt".
// A file on the command line that is no database by the rule (a book opened with the
// program from a file manager, say) is the book to open once the window shows: it is
// returned, and the database is the user's own one.
std::optional<std::string> StartUp(ReaderState& state, ReaderWindow& window);
// At its first showing: the options into the options dialog's boxes, then the look of the
// database's header.
void ShowUp(ReaderState& state, ReaderWindow& window, OptionBoxes& options);
// At its closing: the look written into the database's header.
void ShutDown(ReaderState& state, ReaderWindow& window);
