/*
 * Opens the database anew on each call and moves one whole header between the file and a struct.
 */
#include "database/ViewHeaderFile.h"

#include "database/DatabaseFile.h"
#include "database/RecordScan.h"
#include "platform/File.h"

void WriteViewHeaderFile(const std::string& databasePath, const trdb::ViewHeader& header) {
    platform::File database;
    // The WriteOutcome is dropped, so even NotRestored goes unreported.
    if (trdb::OpenOrCreate(database, databasePath)) trdb::WriteHeader(database, header);
}

std::optional<trdb::ViewHeader> ReadViewHeaderFile(const std::string& databasePath) {
    platform::File database;
    if (!trdb::OpenDatabase(database, databasePath, platform::FileAccess::ReadOnly)) return std::nullopt;
    return trdb::ReadHeader(database);
}
