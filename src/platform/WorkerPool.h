#pragma once
// Work spread over the cores this process may use: a pool of threads that lives only as
// long as the work it is made for, so that no thread outlives the call that needs it.

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// The number of cores the process may run on: its CPU affinity (as taskset sets it), at least 1.
int UsableCoreCount();

// threads - 1 worker threads besides the calling thread, which works along in Run; fewer
// when the system starts no more. The destructor waits for the workers to end.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads that run the parts, the calling thread included.
    int Size() const { return static_cast<int>(workers_.size()) + 1; }
    // Runs part(i) for every i in [0, count) on the pool's threads and returns when all have
    // run. The first exception a part throws (a std::bad_alloc, say) is thrown here once the
    // parts under way are done; the parts not yet started are then left out.
    void Run(int count, const std::function<void(int)>& part);

private:
    void Work();
    void RunParts();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable finished_;
    const std::function<void(int)>* part_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    int done_ = 0;           // the parts of the run that have run
    int activeWorkers_ = 0;  // the workers taking parts of the run
    unsigned run_ = 0;       // counts the calls of Run, for the workers to tell a new one
    bool stopping_ = false;
    std::exception_ptr error_;
};

}  // namespace platform
