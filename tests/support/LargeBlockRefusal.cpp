#include "LargeBlockRefusal.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {
// Zero: every block is given. Otherwise the size from which blocks are refused.
std::atomic<std::size_t> refusedFromSize{0};
// Whether blocks are given on the thread that armed the refusal, and which thread that is.
std::atomic<bool> givenToArmingThread{false};
std::atomic<std::thread::id> armingThread{};
}  // namespace

void RefuseBlocksFrom(std::size_t size) {
    givenToArmingThread.store(false, std::memory_order_relaxed);
    refusedFromSize.store(size, std::memory_order_relaxed);
}

void RefuseBlocksOnOtherThreads() {
    armingThread.store(std::this_thread::get_id());
    givenToArmingThread.store(true);
    refusedFromSize.store(1);
}

void* operator new(std::size_t size) {
    const std::size_t refusedFrom = refusedFromSize.load(std::memory_order_relaxed);
    if (refusedFrom != 0 && size >= refusedFrom &&
        !(givenToArmingThread.load(std::memory_order_relaxed) && std::this_thread::get_id() == armingThread.load()))
        throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }
