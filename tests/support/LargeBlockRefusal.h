#pragma once
// A heap that has run out, for the tests of what the program does without memory: while
// armed, the program's operator new refuses every block from the given size on (as an
// exhausted heap refuses a big book's blocks) and gives the small ones. The test program
// that links this file gets its operator new from it.

#include <cstddef>

// From now on blocks of size bytes or more are refused; 0 gives every block again.
void RefuseBlocksFrom(std::size_t size);
