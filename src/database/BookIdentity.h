#pragma once
// The identity of a book file for its anchors: its length and a hash of its first and last
// 64 KB, read without holding the file.

#include <optional>
#include <string>

#include "database/AnchorFile.h"

namespace anchors {

constexpr int64_t kIdentityBlock = 64 * 1024;

std::optional<BookIdentity> BookIdentityOf(const std::string& pathBytes);

// FNV-1a 64 over bytes, continued from hash.
uint64_t Fnv1a(const uint8_t* bytes, size_t size, uint64_t hash = 14695981039346656037ULL);

}  // namespace anchors
