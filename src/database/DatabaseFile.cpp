#include "database/DatabaseFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "database/TrdbLayout.h"

namespace trdb {

namespace {

bool EndsWithExtension(const std::string& path) {
    const size_t length = std::strlen(kDatabaseExtension);
    if (path.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = path[path.size() - length + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kDatabaseExtension[i]) return false;
    }
    return true;
}

}  // namespace

bool IsDatabaseFile(const std::string& path, int64_t length) {
    return length == 0 || EndsWithExtension(path) ||
           (length >= kHeaderSize && (length - kHeaderSize) % kRecordSize == 0);
}

bool IsForeignFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error)) return false;
    const std::uintmax_t length = std::filesystem::file_size(file, error);
    return !error && !IsDatabaseFile(path, static_cast<int64_t>(length));
}

bool OpenDatabase(platform::File& database, const std::string& path, platform::FileAccess access) {
    if (!database.OpenExisting(path, access)) return false;
    if (IsDatabaseFile(path, database.Size())) return true;
    database.Close();
    return false;
}

bool OpenOrCreate(platform::File& database, const std::string& path) {
    return OpenDatabase(database, path, platform::FileAccess::ReadWrite) || database.CreateNew(path);
}

}  // namespace trdb
