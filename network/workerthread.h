#pragma once

// WorkerThread: runs queued jobs one after another on its own thread, so that
// the main thread or a network thread can hand off slow work (name lookups,
// remote calls) and go on at once. Jobs run in arrival order; an urgent job
// goes before the waiting ones. The thread starts with the first job, so a
// worker that never got one has no thread.
//
// PreferWorkerThread: the same with an owner beside each job (counted while
// the job waits and runs): an owner has at most one waiting job, and prefer
// moves an owner's job to the front.
//
// A worker is not counted: its owner ends it with stop, which deletes it.
// stop cancels the running job (IWorkerJob::cancel) and discards the waiting
// ones (cancel, then destroy), then waits for the thread to end: a thread is
// never killed, because it may hold locks or be half-way through changing
// shared data, so a job must return soon after cancel.
//
// Threads: any thread may queue, pause, resume or stop; run is called
// without the queue lock, so a job may queue further jobs on its own worker;
// cancel may be called from another thread while run is under way.

#include "base/flock.h"
#include "base/fsyncevent.h"
#include "base/fthread.h"

#include <atomic>
#include <cstdint>
#include <deque>

class FUnknown;

// A job of a worker thread: a plain object, not counted.
class IWorkerJob
{
public:
    // Runs the job with the value it was queued with.
    virtual void run(std::int32_t value) = 0;
    // The job deletes itself (called after run, or for a discarded job).
    virtual void destroy() = 0;
    // Asks the job to give up (also called for jobs discarded unrun).
    virtual void cancel() = 0;

protected:
    ~IWorkerJob() = default;
};

class IWorkerThread
{
public:
    // Queues the job; true.
    virtual bool addJob(IWorkerJob* job, std::int32_t value) = 0;
    // Ends the worker and deletes it.
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;

protected:
    ~IWorkerThread() = default;
};

class WorkerThread : public FThread, public IWorkerThread
{
public:
    // A null name gives "Worker Thread"; priority 0..5 of FThread's scale.
    explicit WorkerThread(const char* name = nullptr, std::int32_t priority = 0);
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    bool addJob(IWorkerJob* job, std::int32_t value) override;
    // As addJob, at the front of the queue.
    virtual bool addUrgentJob(IWorkerJob* job, std::int32_t value);
    void stop() override;
    void pause() override;
    void resume() override;
    // Cancels the running job; with discard it is destroyed, otherwise it
    // goes back to the front of the queue (it runs again from the start).
    void cancelCurrent(bool discard);

    // Jobs waiting (not the running one).
    std::int32_t getQueuedJobCount();
    bool hasThread() const { return !notStarted; }

protected:
    ~WorkerThread() override;
    std::int32_t run() override;

private:
    struct Record
    {
        IWorkerJob* job;
        std::int32_t value;
    };

    bool queue(IWorkerJob* job, std::int32_t value, bool front);

    FSyncEvent wakeEvent;
    FSyncEvent resumeEvent;
    FLock queueLock;
    std::deque<Record> jobs;
    std::atomic<bool> notStarted{true};
    std::atomic<bool> stopping{false};
    std::atomic<bool> paused{false};
    std::int32_t startPriority;
    // The running job; under queueLock.
    Record* current = nullptr;
    Record currentRecord{};
    // The running job was cancelled for good while it ran.
    bool discardCurrent = false;
};

class PreferWorkerThread : public FThread, public IWorkerThread
{
public:
    // A null name gives "Prefer Worker Thread"; priority 0.
    explicit PreferWorkerThread(const char* name = nullptr);
    PreferWorkerThread(const PreferWorkerThread&) = delete;
    PreferWorkerThread& operator=(const PreferWorkerThread&) = delete;

    bool addJob(IWorkerJob* job, std::int32_t value) override { return addJobFor(job, nullptr, value); }
    // False (the job untouched) when the owner already has a waiting job.
    bool addJobFor(IWorkerJob* job, FUnknown* owner, std::int32_t value);
    // True when the owner's job runs now or is (now) the first waiting one;
    // false when the owner has no job.
    bool prefer(FUnknown* owner);
    // Cancels the running job and holds the queue until resume.
    void pause() override;
    void resume() override;
    // Cancels the running job and discards the waiting ones.
    virtual void clearJobs();
    void stop() override;

    std::int32_t getQueuedJobCount();

protected:
    ~PreferWorkerThread() override;
    std::int32_t run() override;

private:
    struct Record
    {
        IWorkerJob* job;
        std::int32_t value;
        FUnknown* owner;
    };
    static void discard(const Record& record);

    FSyncEvent wakeEvent;
    FLock queueLock;
    std::deque<Record> jobs;
    std::atomic<bool> notStarted{true};
    std::atomic<bool> stopping{false};
    std::atomic<bool> paused{false};
    // The running job and its owner; under queueLock.
    IWorkerJob* currentJob = nullptr;
    FUnknown* currentOwner = nullptr;
};
