#pragma once
// Work spread over the cores this process may use: a pool of threads that lives only as
// long as the work it is made for, so that no thread outlives the call that needs it.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// The number of cores the process may run on: its CPU affinity (as taskset sets it), at least 1.
int UsableCoreCount();

// threads - 1 worker threads besides the calling thread, which works along; fewer when the
// system starts no more. The destructor waits for the workers to end.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads that run the work, the calling thread included.
    int Size() const { return static_cast<int>(workers_.size()) + 1; }
    // Runs task(worker) on every thread at once, worker 0 on the calling thread, and
    // returns once all have returned. A thread that gets to the task only after the
    // calling thread is done with it leaves it out. The first exception thrown on any of
    // them (a std::bad_alloc, say) is thrown here.
    void RunOnEach(const std::function<void(int worker)>& task);
    // Runs part(i) for every i in [0, count) on the pool's threads and returns when all have
    // run. The first exception a part throws is thrown here once the parts under way are
    // done; the parts not yet started are then left out.
    void Run(int count, const std::function<void(int)>& part);

private:
    void Serve(int worker);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable started_;   // a task, or the end
    std::condition_variable finished_;  // the last thread done with the task
    const std::function<void(int)>* task_ = nullptr;
    uint64_t generation_ = 0;  // tasks given so far
    bool open_ = false;        // whether the calling thread is still on the task
    int running_ = 0;          // other threads on the task
    std::exception_ptr failure_;
    bool stopping_ = false;
};

}  // namespace platform
