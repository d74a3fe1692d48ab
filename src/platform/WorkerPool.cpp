#include "platform/WorkerPool.h"

#include <sched.h>
#include <algorithm>
#include <atomic>
#include <system_error>

namespace platform {

int UsableCoreCount() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof(cores), &cores) != 0) return 1;
    return CPU_COUNT(&cores) > 0 ? CPU_COUNT(&cores) : 1;
}

WorkerPool::WorkerPool(int threads) {
    workers_.reserve(static_cast<size_t>(std::max(threads - 1, 0)));
    for (int worker = 1; worker < threads; ++worker) {
        try {
            workers_.emplace_back([this, worker] { Serve(worker); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the work is shared among fewer
        }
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

void WorkerPool::RunOnEach(const std::function<void(int worker)>& task) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        failure_ = nullptr;
        open_ = true;
        ++generation_;
    }
    started_.notify_all();
    std::exception_ptr own;
    try {
        task(0);
    } catch (...) {
        own = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    open_ = false;
    // The threads on the task use what it refers to until they are done.
    finished_.wait(lock, [this] { return running_ == 0; });
    task_ = nullptr;
    if (own) std::rethrow_exception(own);
    if (failure_) std::rethrow_exception(failure_);
}

void WorkerPool::Run(int count, const std::function<void(int)>& part) {
    if (workers_.empty() || count <= 1) {
        for (int i = 0; i < count; ++i) part(i);
        return;
    }
    std::atomic<int> next{0};
    RunOnEach([&](int) {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            try {
                part(i);
            } catch (...) {
                next.store(count);  // the parts not yet taken are left out
                throw;
            }
        }
    });
}

void WorkerPool::Serve(int worker) {
    uint64_t done = 0;
    for (;;) {
        const std::function<void(int)>* task = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            started_.wait(lock, [&] { return stopping_ || generation_ != done; });
            if (stopping_) return;
            done = generation_;
            if (!open_) continue;
            task = task_;
            ++running_;
        }
        std::exception_ptr failure;
        try {
            (*task)(worker);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        if (failure && !failure_) failure_ = failure;
        if (--running_ == 0) finished_.notify_one();
    }
}

}  // namespace platform
