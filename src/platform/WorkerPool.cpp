#include "platform/WorkerPool.h"

#include <sched.h>
#include <algorithm>
#include <system_error>
#include <utility>

namespace platform {

int UsableCoreCount() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof(cores), &cores) != 0) return 1;
    return CPU_COUNT(&cores) > 0 ? CPU_COUNT(&cores) : 1;
}

WorkerPool::WorkerPool(int threads) {
    workers_.reserve(static_cast<size_t>(std::max(threads - 1, 0)));
    try {
        for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // The threads started so far do the work.
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    started_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::Run(int count, const std::function<void(int)>& part) {
    if (workers_.empty() || count <= 1) {
        for (int i = 0; i < count; ++i) part(i);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        part_ = &part;
        count_ = count;
        next_.store(0);
        done_ = 0;
        ++run_;
    }
    started_.notify_all();
    RunParts();
    // A worker that wakes only when every part is taken is not waited for.
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return done_ == count_ && activeWorkers_ == 0; });
    part_ = nullptr;
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void WorkerPool::Work() {
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            started_.wait(lock, [&] { return stopping_ || run_ != seen; });
            if (stopping_) return;
            seen = run_;
            if (next_.load() >= count_) continue;
            ++activeWorkers_;
        }
        RunParts();
        const std::lock_guard<std::mutex> lock(mutex_);
        --activeWorkers_;
        if (done_ == count_ && activeWorkers_ == 0) finished_.notify_one();
    }
}

void WorkerPool::RunParts() {
    int ran = 0;
    for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1), ++ran) {
        try {
            (*part_)(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!error_) error_ = std::current_exception();
            // The parts not yet taken count as done, and are left out.
            done_ += count_ - std::min(next_.exchange(count_), count_);
        }
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ += ran;
    if (done_ == count_ && activeWorkers_ == 0) finished_.notify_one();
}

}  // namespace platform
