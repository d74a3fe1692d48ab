#pragma once
// Threads that run one task on all of them at once, the calling thread among them, for as
// long as the pool lives: a layout runs its passes on it one after another, and none of
// its threads outlives it.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
public:
    // Starts workers - 1 threads (as many as the system gives, maybe none).
    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The workers, the calling thread included.
    int Size() const { return static_cast<int>(threads_.size()) + 1; }
    // Runs task(worker) for every worker from 0 to Size() - 1 at once, 0 on the calling
    // thread, and returns once all have returned; an exception that one of them threw
    // (the first) is thrown on here.
    void Run(const std::function<void(int worker)>& task);

private:
    void Serve(int worker);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable started_;   // a task, or the end
    std::condition_variable finished_;  // the last thread done with the task
    const std::function<void(int)>* task_ = nullptr;
    uint64_t generation_ = 0;  // tasks given so far
    int running_ = 0;          // threads still on the task
    std::exception_ptr failure_;
    bool stopping_ = false;
};
