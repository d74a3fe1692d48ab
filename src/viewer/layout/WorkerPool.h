#pragma once
// Threads that run one task at once, the calling thread among them, for as long as the
// pool lives: a layout runs its passes on it one after another, and none of its threads
// outlives it. A thread that gets to a task only once the calling thread is done with its
// own part (a busy machine has not run it yet) leaves that task out, so that the calling
// thread never waits for a thread that has not started.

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
    // Runs task(0) on the calling thread and task(worker) on each other worker (1 to
    // Size() - 1) that starts it before task(0) returns, and returns once all of them have
    // returned; an exception that one of them threw (the first) is thrown on here.
    void Run(const std::function<void(int worker)>& task);

private:
    void Serve(int worker);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable started_;   // a task, or the end
    std::condition_variable finished_;  // the last thread done with the task
    const std::function<void(int)>* task_ = nullptr;
    uint64_t generation_ = 0;  // tasks given so far
    bool open_ = false;        // whether threads may still start the task
    int running_ = 0;          // threads on the task
    std::exception_ptr failure_;
    bool stopping_ = false;
};
