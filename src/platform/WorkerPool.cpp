#include "platform/WorkerPool.h"

#include <sched.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// The process's worker threads, numbered from 1, started as pools ask for them and ended
// when the process ends.
class WorkerThreads {
public:
    static WorkerThreads& Instance() {
        static WorkerThreads threads;
        return threads;
    }

    ~WorkerThreads() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        started_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    // Starts threads until there are count of them, as far as the system gives them; how
    // many there are. Only the pool that holds the threads calls it.
    int Provide(int count) {
        while (static_cast<int>(workers_.size()) < count) {
            const int worker = static_cast<int>(workers_.size()) + 1;
            try {
                workers_.emplace_back([this, worker] { Serve(worker); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the work is shared among fewer
            }
        }
        return static_cast<int>(workers_.size());
    }

    // Takes the threads for a pool; false when another pool has them or this is one of them.
    bool Take() {
        if (isWorker_) return false;
        bool free = false;
        return held_.compare_exchange_strong(free, true);
    }
    void Give() { held_.store(false); }

    // Runs task(worker) on the calling thread as 0 and on threads 1 to workers - 1.
    void RunOnEach(const std::function<void(int)>& task, int workers) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            task_ = &task;
            taskWorkers_ = workers;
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

private:
    WorkerThreads() = default;

    void Serve(int worker) {
        isWorker_ = true;
        uint64_t done = 0;
        for (;;) {
            const std::function<void(int)>* task = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                started_.wait(lock, [&] { return stopping_ || generation_ != done; });
                if (stopping_) return;
                done = generation_;
                if (!open_ || worker >= taskWorkers_) continue;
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

    static thread_local bool isWorker_;
    std::atomic<bool> held_{false};
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable started_;   // a task, or the end
    std::condition_variable finished_;  // the last thread done with the task
    const std::function<void(int)>* task_ = nullptr;
    int taskWorkers_ = 0;      // the task's threads, the calling thread included
    uint64_t generation_ = 0;  // tasks given so far
    bool open_ = false;        // whether the calling thread is still on the task
    int running_ = 0;          // other threads on the task
    std::exception_ptr failure_;
    bool stopping_ = false;
};

thread_local bool WorkerThreads::isWorker_ = false;

}  // namespace

int UsableCoreCount() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof(cores), &cores) != 0) return 1;
    return CPU_COUNT(&cores) > 0 ? CPU_COUNT(&cores) : 1;
}

WorkerPool::WorkerPool(int threads) {
    if (threads < 2 || !WorkerThreads::Instance().Take()) return;
    holdsThreads_ = true;
    size_ = 1 + WorkerThreads::Instance().Provide(threads - 1);
    size_ = std::min(size_, threads);
}

WorkerPool::~WorkerPool() {
    if (holdsThreads_) WorkerThreads::Instance().Give();
}

void WorkerPool::RunOnEach(const std::function<void(int worker)>& task) {
    if (size_ == 1) {
        task(0);
        return;
    }
    WorkerThreads::Instance().RunOnEach(task, size_);
}

void WorkerPool::Run(int count, const std::function<void(int)>& part) {
    if (size_ == 1 || count <= 1) {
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

}  // namespace platform
