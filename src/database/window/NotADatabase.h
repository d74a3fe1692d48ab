#pragma once
// Telling the user that a file named as the database is not one (trdb::IsDatabaseFile):
// which file and why, in the error box.

#include <string>

// For the database in use (named on the command line or chosen with «Открыть БД
// закладок»): nothing is read from it or written into it until another one is chosen.
// True when the file is not a database and the user was told.
bool TellWhenNotADatabase(const std::string& path);
// For the name chosen with «Новая БД закладок», which is then asked for again.
bool TellWhenNotANewDatabase(const std::string& path);
