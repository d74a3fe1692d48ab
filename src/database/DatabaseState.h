#pragma once
// The process-wide state of the bookmark database: the database in use and the open book.

#include <string>

#include "database/TrdbLayout.h"

// The path of the database in use, whole: it is never stored in a record, so nothing cuts
// it, and no other file than the one named is ever opened, created or written.
extern std::string DatabasePath;
// The open book: "noname.txt" at line 0 until a book is opened.
extern trdb::BookRecord CurrentBook;
