#pragma once
// Helpers of the fuzz targets: a scratch folder of this process (on a memory file system
// when there is one, as the targets write a file at every run), whole-file reads and
// writes, and a check that aborts so that the fuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <string>

// A folder of this process, created at the first call and removed at exit.
const std::string& ScratchFolder();
void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size);
std::string ReadWholeFile(const std::string& path);

[[noreturn]] void FuzzFailure(const char* condition, const char* file, int line);
#define FUZZ_REQUIRE(condition) ((condition) ? void(0) : FuzzFailure(#condition, __FILE__, __LINE__))
