#pragma once
// Work handed to programs outside this one: the read-me file in the desktop's text viewer,
// the open book in the companion editor, the program's web site in the browser. Each starts
// the other program and returns at once.

#include <QString>

#include "logic/ReaderState.h"
#include "logic/ReaderWindow.h"

// Opens ReadMe.txt beside the executable; a message box when nothing can open it.
void OpenReadMe(ReaderWindow& window);
// Starts the editor beside this program with the open book; a message box when it cannot.
void OpenInEditor(const ReaderState& state, ReaderWindow& window);

// The web site's address: the value "Сайт" of the settings key when it holds an http or
// https address, else the built-in one.
QString WebSiteAddress(platform::RegistryRoot root);
// Opens WebSiteAddress() in the browser; nothing is reported when that fails.
void OpenWebSite(platform::RegistryRoot root);
