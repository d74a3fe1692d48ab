#pragma once
// The two commands that change the database in use, and the status panel that names it.

#include "logic/ReaderState.h"
#include "logic/ReaderWindow.h"

// «Новая БД закладок»: a new database chosen (asked again while the name is a file that is
// not a database), the look saved into the old one, the viewer emptied; the command ends
// only once a book is open against the new database.
void ChooseNewDatabase(ReaderState& state, ReaderWindow& window);
// «Открыть БД закладок»: another database chosen, the look saved into the old one and the
// new one's look applied.
void ChooseExistingDatabase(ReaderState& state, ReaderWindow& window);
// Status panel 2: "База данных [" + the database path + "]".
void ShowDatabaseInStatusBar(const ReaderState& state, ReaderWindow& window);
