/*
 * Checks that the pool runs work on several threads at the same moment, passes exceptions back to
 * the caller and sizes itself by the cores allowed. Overlap is proved by a rendezvous: callbacks
 * block in Meeting::Join until enough distinct threads have entered, which a thread running its
 * parts one after another cannot bring about. Results go through atomics, because callbacks write
 * them from several threads, and are read after the pool's call has returned.
 */
#include "platform/WorkerPool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace {

using platform::UsableCoreCount;
using platform::WorkerPool;

// Waits until as many threads as wanted have come, or for a few seconds: whether they all came.
class Meeting {
public:
    explicit Meeting(size_t wanted) : wanted_(wanted) {}
    // A thread inside Join cannot take another part, so the set grows only when other threads
    // arrive; one joining twice counts once. The lock is dropped between polls to let them in. Ids
    // are never removed, so latecomers to a full meeting return at once.
    bool Join() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            threads_.insert(std::this_thread::get_id());
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (threads_.size() >= wanted_) return true;
            }
            std::this_thread::yield();
        }
        return false;
    }

private:
    const size_t wanted_;
    std::mutex mutex_;
    std::set<std::thread::id> threads_;
};

TEST(WorkerPool, RunsEveryPartOnceOnSeveralThreadsAtOnce) {
    for (const int threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        ASSERT_EQ(pool.Size(), threads);
        for (const int count : {0, 1, 3, 1000}) {
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            // With fewer parts than threads, only that many can meet: 4 threads and 3 parts wait
            // for 3. For 1000 parts, just parts 0 to 3 join.
            Meeting meeting(static_cast<size_t>(std::min(threads, count)));
            std::atomic<bool> met{true};
            pool.Run(count, [&](int i) {
                if (i < threads && !meeting.Join()) met = false;
                ++runs[static_cast<size_t>(i)];
            });
            EXPECT_TRUE(met) << "the parts did not run at once on all threads";
            for (const std::atomic<int>& run : runs) EXPECT_EQ(run, 1);
        }
    }
}

TEST(WorkerPool, AnExceptionOfAWorkerReachesTheCaller) {
    WorkerPool pool(2);
    const std::thread::id caller = std::this_thread::get_id();
    Meeting meeting(2);
    EXPECT_THROW(pool.Run(2,
                          [&](int) {
                              // Holds both parts until two threads are here. Otherwise the caller
                              // could run both itself and nothing would throw.
                              meeting.Join();
                              if (std::this_thread::get_id() != caller) throw std::bad_alloc();
                          }),
                 std::bad_alloc);
    // The pool works on after it.
    std::atomic<int> runs{0};
    pool.Run(10, [&](int) { ++runs; });
    EXPECT_EQ(runs, 10);
}

TEST(WorkerPool, RunsATaskOnEveryThreadAtOnceTheCallerFirst) {
    WorkerPool pool(4);
    ASSERT_EQ(pool.Size(), 4);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::atomic<int>> runs(4);
    Meeting meeting(4);
    std::atomic<bool> met{true};
    std::atomic<bool> callerIsFirst{false};
    pool.RunOnEach([&](int worker) {
        if (!meeting.Join()) met = false;
        // Only worker 0 writes this flag, so it stays false if index 0 runs on another thread.
        if (worker == 0) callerIsFirst = std::this_thread::get_id() == caller;
        ++runs[static_cast<size_t>(worker)];
    });
    EXPECT_TRUE(met) << "the task did not run at once on all threads";
    EXPECT_TRUE(callerIsFirst);
    for (const std::atomic<int>& run : runs) EXPECT_EQ(run, 1);

    // Memory refused on another thread reaches the caller, and the pool works on.
    Meeting again(4);
    EXPECT_THROW(pool.RunOnEach([&](int worker) {
        again.Join();
        if (worker == 2) throw std::bad_alloc();
    }),
                 std::bad_alloc);
    std::atomic<int> after{0};
    Meeting last(4);
    pool.RunOnEach([&](int) {
        last.Join();
        ++after;
    });
    EXPECT_EQ(after, 4);
}

// As taskset sets it: the cores the process may use, not those the machine has.
TEST(WorkerPool, TheUsableCoresAreThoseOfTheAffinity) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(UsableCoreCount(), CPU_COUNT(&all));
    cpu_set_t some;
    CPU_ZERO(&some);
    int taken = 0;
    for (int core = 0; core < CPU_SETSIZE && taken < 2; ++core)
        if (CPU_ISSET(core, &all)) CPU_SET(core, &some), ++taken;
    // The masks are built from at most two cores that were allowed at the start, so with a single
    // usable core only a count of 1 is tried.
    for (int wanted = 1; wanted <= taken; ++wanted) {
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        for (int core = 0, n = 0; core < CPU_SETSIZE && n < wanted; ++core)
            if (CPU_ISSET(core, &some)) CPU_SET(core, &chosen), ++n;
        ASSERT_EQ(sched_setaffinity(0, sizeof(chosen), &chosen), 0);
        EXPECT_EQ(UsableCoreCount(), wanted);
    }
    // Gives the thread its first mask back, so that later tests in this process are not confined
    // to the chosen cores.
    ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
}

}  // namespace
