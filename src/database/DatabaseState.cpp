/*
 * Defines the two globals through which commands share the current database and book.
 */
#include "database/DatabaseState.h"

std::string DatabasePath;
trdb::BookRecord CurrentBook{"noname.txt", 0, 0};
