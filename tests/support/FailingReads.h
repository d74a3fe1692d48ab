#pragma once
// A disk that fails, for the tests of what the program does when a file cannot be read:
// while armed, every positioned read (pread) that reaches the given offset of a file fails
// with the given error, as a bad sector fails every read that touches it. The test program
// that links this file gets its pread from it.

#include <cstdint>

// From now on reads that reach offset fail with error; a negative offset reads all again.
void FailReadsFrom(int64_t offset, int error);
