#pragma once
// Work spread over the cores this process may use. The threads are the process's own,
// started when a pool first needs them and kept, idle, for the next: starting and ending
// a dozen threads costs milliseconds, more than a short book takes to lay out. One pool
// at a time has them; a pool made while another holds them, or on a thread of theirs, is
// the calling thread alone.

#include <functional>

namespace platform {

// The number of cores the process may run on: its CPU affinity (as taskset sets it), at least 1.
int UsableCoreCount();

class WorkerPool {
public:
    // threads - 1 of the process's worker threads besides the calling thread, which works
    // along; fewer when the system starts no more.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads that run the work, the calling thread included.
    int Size() const { return size_; }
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
    int size_ = 1;
    bool holdsThreads_ = false;
};

}  // namespace platform
