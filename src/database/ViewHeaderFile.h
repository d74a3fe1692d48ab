#pragma once
// Reading and writing the 104-byte view header of a database file, byte level.

#include <optional>
#include <string>

#include "database/TrdbLayout.h"

// Writes the header at offset 0, creating the file when it is missing; silent on failure.
void WriteViewHeaderFile(const std::string& databasePath, const trdb::ViewHeader& header);
// The header, or nothing when the file cannot be opened or holds fewer than 104 bytes.
std::optional<trdb::ViewHeader> ReadViewHeaderFile(const std::string& databasePath);
