#pragma once
// The main window's life: what its creation, its first showing and its closing do.

#include "logic/ReaderState.h"
#include "logic/ReaderWindow.h"
#include "logic/settings/SettingsStore.h"

// At the main window's creation: the .trdb type registered when missing, the database in
// use taken from the command line (or the user's own one), the open book "noname.txt".
void StartUp(ReaderState& state, ReaderWindow& window);
// At its first showing: the options into the options dialog's boxes, then the look of the
// database's header.
void ShowUp(ReaderState& state, ReaderWindow& window, OptionBoxes& options);
// At its closing: the look written into the database's header.
void ShutDown(ReaderState& state, ReaderWindow& window);
