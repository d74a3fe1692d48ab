/*
 * Hands one task at a time to waiting threads while the calling thread does share 0 of it. Run
 * publishes the task under a new generation number and wakes the threads; Serve, each thread's
 * loop, joins while the task is open and counts itself in running_. Run then closes the task and
 * waits for that count to reach 0. The task's state changes under mutex_, but the task itself runs
 * unlocked.
 */
#include "viewer/layout/WorkerPool.h"

#include <algorithm>
#include <system_error>

WorkerPool::WorkerPool(int workers) {
    threads_.reserve(static_cast<size_t>(std::max(workers - 1, 0)));
    for (int worker = 1; worker < workers; ++worker) {
        try {
            threads_.emplace_back([this, worker] { Serve(worker); });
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
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Run(const std::function<void(int worker)>& task) {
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
    // Serve joins under this same lock, so from here on running_ can only fall and the wait below
    // ends with the last thread that joined.
    open_ = false;
    // The threads on the task use what it refers to until they are done.
    finished_.wait(lock, [this] { return running_ == 0; });
    task_ = nullptr;
    if (own) std::rethrow_exception(own);
    if (failure_) std::rethrow_exception(failure_);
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
            // Woken too late: done already holds this generation, so the thread sleeps until the
            // next one and never touches a task that Run may have let go.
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
