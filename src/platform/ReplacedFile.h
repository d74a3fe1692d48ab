#pragma once
// Whole small files beside another file: read in one go, replaced by writing a new file and
// renaming it into place (a reader sees the old bytes or the new, never a mix), and a
// damaged one set aside as "<file>.bad" before it is made anew.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class WholeRead { Read, Missing, Failed };

// Reads the regular file at path whole, up to maxBytes (a longer file reads as Failed).
WholeRead ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes);
// Writes all size bytes at data to the descriptor, through short writes and interruptions.
bool WriteEvery(int fd, const void* data, size_t size);
// Writes bytes to a new file beside path with the permissions mode, flushes it and renames
// it over path. False, with path as it was, when any step fails.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes, unsigned mode);
// Renames the file at path to "<path>.bad", over an earlier copy of that name.
bool SetAsideAsBad(const std::string& path);

}  // namespace platform
