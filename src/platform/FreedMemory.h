#pragma once
// Memory that the program is done with, given back to the system at once. The allocator
// keeps freed blocks for its next allocations, each thread's in an arena of its own, so that
// they still count towards the process's resident memory.

#include <cstddef>

namespace platform {

// Gives back the whole pages within size bytes from data, a block about to be freed: what
// they held is lost, the block itself stays the allocator's.
void ReturnPages(void* data, size_t size);

}  // namespace platform
