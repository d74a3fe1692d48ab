#pragma once
// What the user is told when a file named as the database is not one
// (trdb::IsDatabaseFile): which file and why.

#include <optional>
#include <string>

// What the file was named for.
enum class DatabaseRole {
    InUse,  // the database in use (the command line, «Открыть БД закладок»): nothing is read
            // from it or written into it until another one is chosen
    New,    // the name chosen with «Новая БД закладок», which is then asked for again
};

// The message when a file stands at path and is not a database; nothing otherwise.
std::optional<std::string> NotADatabaseMessage(const std::string& path, DatabaseRole role);
