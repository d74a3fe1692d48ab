#include "LargeBlockRefusal.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Zero: every block is given. Otherwise the size from which blocks are refused.
std::atomic<std::size_t> refusedFromSize{0};
}  // namespace

void RefuseBlocksFrom(std::size_t size) { refusedFromSize.store(size, std::memory_order_relaxed); }

void* operator new(std::size_t size) {
    const std::size_t refusedFrom = refusedFromSize.load(std::memory_order_relaxed);
    if (refusedFrom != 0 && size >= refusedFrom) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }
