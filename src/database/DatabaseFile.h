#pragma once
// Which files are taken as a bookmark database, and the one way to open one. A database
// has no signature, so the rule goes by name, length and content: a file is a database
// when it is empty, when its name ends in ".trdb" (in any letter case), or when it is
// 104 + 228·n bytes long and its header and records are ones a writer of the format could
// have written (Maximized and FontBold 0 or 1, a font name of at most 64 bytes, every
// record's name of at most 222 bytes and its InUse 0 or 1). Any other file, such as a book
// named in the database's place, is never read or written as a database. A path where
// nothing stands yet can become one. A symbolic link is judged by the file it leads to:
// its name and its content.

#include <string>

#include "platform/File.h"

namespace trdb {

constexpr char kDatabaseExtension[] = ".trdb";

// Whether the regular file at path is taken as a database.
bool IsDatabaseFile(const std::string& path);
// True when a regular file stands at path and the rule does not take it as a database.
bool IsForeignFile(const std::string& path);

// Opens the existing database at path exclusively. While another handle holds it, the open
// is tried again after short pauses for up to 3 s before it fails. A file that is not a
// database is closed again at once: the open fails as for a file that cannot be opened.
bool OpenDatabase(platform::File& database, const std::string& path, platform::FileAccess access);
// Opens the database for reading and writing; where that is refused for want of
// permission or on a read-only file system, for reading only (read-only is enough to read).
bool OpenDatabaseAtLeastToRead(platform::File& database, const std::string& path);
// Opens the database for reading and writing, or creates it empty when nothing stands at
// the path.
bool OpenOrCreate(platform::File& database, const std::string& path);

}  // namespace trdb
