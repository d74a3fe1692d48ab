#pragma once
// Memory that the program has freed, given back to the system. The allocator keeps freed
// blocks for its next allocations, each thread's in an arena of its own, so that they still
// count towards the process's resident memory.

namespace platform {

// Gives back the whole pages that freed blocks leave in every arena.
void ReturnFreedMemory();

}  // namespace platform
