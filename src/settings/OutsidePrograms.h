#pragma once
// Work handed to programs outside this one: the read-me file in the desktop's text viewer,
// the program's web site in the browser. (The companion editor is the main window's
// command OpEdittt.) Each starts the other program and returns at once.

#include <QString>

// Opens ReadMe.txt beside the executable; a message box when nothing can open it.
void OpenReadMe();

// The web site's address: the value "Сайт" of the settings key when it holds an http or
// https address, else the built-in one.
QString WebSiteAddress();
// Opens WebSiteAddress() in the browser; nothing is reported when that fails.
void OpenWebSite();
