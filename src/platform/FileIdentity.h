#pragma once
// Which file a path leads to, so that two names can be told apart by the files they name
// rather than by their spelling (two names that differ only in letter case are two files
// on most file systems of this platform, one on others).

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The file that path leads to (symbolic links followed), or nothing when none stands there.
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace platform
