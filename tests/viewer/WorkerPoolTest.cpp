// The threads a layout runs on: a task runs on all of them, and memory that runs out on one
// of them is thrown to the calling thread once all are done, after which the pool works on.

#include "viewer/layout/WorkerPool.h"

#include <atomic>
#include <gtest/gtest.h>
#include <new>
#include <thread>
#include <vector>

#include "LargeBlockRefusal.h"

namespace {

constexpr int kWorkers = 4;

// Runs task(worker) on every worker of pool: the calling thread's part waits until all
// have started it, so that none leaves it out.
void RunOnAll(WorkerPool& pool, const std::function<void(int)>& task) {
    std::atomic<int> started{0};
    pool.Run([&](int worker) {
        ++started;
        while (started < pool.Size()) std::this_thread::yield();
        task(worker);
    });
}

TEST(WorkerPoolTest, AnAllocationRefusedOnAThreadIsThrownToTheCallerAndThePoolWorksOn) {
    WorkerPool pool(kWorkers);
    ASSERT_EQ(pool.Size(), kWorkers);
    std::atomic<int> allocated{0};
    const auto allocate = [&](int) {
        std::vector<char> block(4096);
        ++allocated;
    };

    RefuseBlocksOnOtherThreads();
    bool refused = false;
    try {
        RunOnAll(pool, allocate);
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    RefuseBlocksFrom(0);
    EXPECT_TRUE(refused);
    EXPECT_EQ(allocated, 1) << "only the calling thread was given its block";

    allocated = 0;
    RunOnAll(pool, allocate);
    EXPECT_EQ(allocated, kWorkers);
}

}  // namespace
