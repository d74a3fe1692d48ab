#pragma once
// The process-wide state of the bookmark database: the database in use and the open book.

#include <cstddef>
#include <string>

#include "database/TrdbLayout.h"

// The path of the database in use, at most kDatabasePathLength characters (it is never
// stored in a record, so a Cyrillic path keeps them all).
constexpr size_t kDatabasePathLength = 222;
extern std::string DatabasePath;
// The open book: "noname.txt" at line 0 until a book is opened.
extern trdb::BookRecord CurrentBook;
