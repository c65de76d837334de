#pragma once

// MultiWorkerPool: runs queued jobs on a small, self-sizing set of threads
// named "MultiWorkerThread #%d". Workers appear as jobs arrive, up to the
// maximum, and end themselves after the idle time-out without work; a job
// that finds every worker busy waits in the queue. The HTTP server hands
// each accepted connection to a pool.
//
// A job may carry an owner (counted while the job waits and runs); an owner
// has at most one waiting job. A job queued when every worker is busy and
// no more may be made takes the worker of a running job that gives it up
// (IPoolJob::offerWorker).
//
// Destruction stops every worker: it sets the worker's stop flag, cancels
// its running job (IPoolJob::cancel, which must make run return soon) and
// waits for the thread; threads are never killed. Jobs still waiting are
// finished unrun.
//
// Threads: addJob and the queue operations from any thread; workers run
// jobs concurrently.

#include "base/flock.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

class FUnknown;
class MultiWorkerThread;

// What a pool runs.
class IPoolJob
{
public:
    // Runs the job with its argument.
    virtual void run(std::int32_t argument) = 0;
    // Called once after run, or instead of it when the job is given up; the
    // job lets go of itself here.
    virtual void finish() = 0;
    // Asks a running job to end soon (any thread).
    virtual void cancel() = 0;
    // A job queued while every worker is busy asks the running ones, one by
    // one, for their worker: a job that only waits (for a client that may
    // send more, say) answers true and returns from run soon; one that works
    // answers false. Any thread, while run runs.
    virtual bool offerWorker() { return false; }

protected:
    ~IPoolJob() = default;
};

class MultiWorkerPool
{
public:
    static constexpr std::int32_t kDefaultIdleTimeout = 10000;

    // priority: FThread's scale, given to every worker.
    MultiWorkerPool(std::int32_t maxThreads, std::int32_t priority);
    MultiWorkerPool(const MultiWorkerPool&) = delete;
    MultiWorkerPool& operator=(const MultiWorkerPool&) = delete;
    ~MultiWorkerPool();

    // Queues the job and wakes or makes a worker. False (the job untouched)
    // when the owner already has a waiting job.
    bool addJob(IPoolJob* job, std::int32_t argument, FUnknown* owner = nullptr);

    // Milliseconds; negative waits without limit.
    void setIdleTimeout(std::int32_t milliseconds) { idleTimeout = milliseconds; }
    std::int32_t getIdleTimeout() const { return idleTimeout; }
    std::int32_t getMaxThreads() const { return maxThreads; }
    void setMaxThreads(std::int32_t count) { maxThreads = count < 1 ? 1 : count; }
    std::int32_t getWorkerCount();
    void setPriority(std::int32_t priority);

    // The owner's waiting job goes first; false when it has none.
    bool moveJobToFront(FUnknown* owner);
    // Finishes the owner's waiting job unrun; false when it has none.
    bool removeJob(FUnknown* owner);
    void clearJobs();
    std::int32_t getQueuedJobCount();

private:
    friend class MultiWorkerThread;

    struct Job
    {
        IPoolJob* job = nullptr;
        std::int32_t argument = 0;
        FUnknown* owner = nullptr;
    };

    // The next waiting job; false when none waits.
    bool takeJob(Job& job);
    // A worker that ends on its own leaves the list; answers whether it was
    // still in it (the pool then no longer waits for it).
    bool workerEnded(MultiWorkerThread* worker);
    static void dispose(Job& job);

    FLock workersLock;
    std::vector<MultiWorkerThread*> workers;
    std::int32_t workersMade = 0;
    FLock queueLock;
    std::deque<Job> queue;
    std::atomic<std::int32_t> maxThreads;
    std::atomic<std::int32_t> idleTimeout{kDefaultIdleTimeout};
    std::atomic<std::int32_t> priority;
};
