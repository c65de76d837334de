/*
 * Runs queued jobs one after another on a thread of their own, in two variants. Adding a job
 * starts the thread on first use and wakes its loop, which takes the front job under queueLock,
 * runs it without the lock and destroys it. WorkerThread can put a cancelled job back;
 * PreferWorkerThread keeps one waiting job per owner and can move it to the front. Both end
 * through stop, which deletes the object, so nobody may use it afterwards.
 */
#include "network/workerthread.h"

#include "base/funknown.h"
#include "base/lockscope.h"

#include <algorithm>

WorkerThread::WorkerThread(const char* name, std::int32_t priority)
    : FThread(name ? name : "Worker Thread"), startPriority(priority)
{
    setPriority(priority);
}

WorkerThread::~WorkerThread() = default;

// Takes over the job: one that comes after stop has begun is cancelled and destroyed here. Urgent
// jobs run in reverse order of arrival: adding A, then B, while both wait gives B, A.
bool WorkerThread::queue(IWorkerJob* job, std::int32_t value, bool front)
{
    if (!job)
        return false;
    {
        LockScope scope(queueLock);
        if (stopping)
        {
            job->cancel();
            job->destroy();
            return false;
        }
        if (front)
            jobs.push_front({job, value});
        else
            jobs.push_back({job, value});
        if (notStarted.exchange(false))
        {
            start();
            setPriority(startPriority);
        }
    }
    wakeEvent.signal();
    return true;
}

bool WorkerThread::addJob(IWorkerJob* job, std::int32_t value)
{
    return queue(job, value, false);
}

bool WorkerThread::addUrgentJob(IWorkerJob* job, std::int32_t value)
{
    return queue(job, value, true);
}

void WorkerThread::pause()
{
    // Takes effect between jobs; the running one is not cancelled.
    if (!paused.exchange(true))
        resumeEvent.reset();
}

void WorkerThread::resume()
{
    if (paused.exchange(false))
        resumeEvent.signal();
}

std::int32_t WorkerThread::getQueuedJobCount()
{
    LockScope scope(queueLock);
    return static_cast<std::int32_t>(jobs.size());
}

// Works on the job that is running. The lock keeps that job alive meanwhile, since run destroys it
// under the same lock. Without discard it goes to the front of the queue and runs again after its
// present run returns.
void WorkerThread::cancelCurrent(bool discard)
{
    LockScope scope(queueLock);
    if (!current)
        return;
    current->job->cancel();
    if (!discard)
        jobs.push_front(*current);
    // The loop destroys a discarded job once its run returns and leaves a job
    // that went back to the queue alone.
    discardCurrent = discard;
    current = nullptr;
}

std::int32_t WorkerThread::run()
{
    while (!stopping)
    {
        if (paused)
            resumeEvent.wait();
        if (stopping)
            break;
        IWorkerJob* job = nullptr;
        std::int32_t value = 0;
        {
            LockScope scope(queueLock);
            if (!jobs.empty())
            {
                // Copied to a member, because current must stay valid after the pop.
                currentRecord = jobs.front();
                jobs.pop_front();
                current = &currentRecord;
                job = currentRecord.job;
                value = currentRecord.value;
                discardCurrent = false;
            }
        }
        if (!job)
        {
            wakeEvent.wait();
            continue;
        }
        job->run(value);
        {
            LockScope scope(queueLock);
            // Still current, or cancelled with discard: the job is done with.
            if (current == &currentRecord || discardCurrent)
                job->destroy();
            current = nullptr;
            discardCurrent = false;
        }
    }
    return 0;
}

void WorkerThread::stop()
{
    {
        // With stopping set under the lock, a job is either already in the queue for the loop
        // below or refused by queue.
        LockScope scope(queueLock);
        stopping = true;
        paused = false;
        if (current)
            current->job->cancel();
        for (const Record& record : jobs)
        {
            record.job->cancel();
            record.job->destroy();
        }
        jobs.clear();
    }
    // The loop may be waiting on either event, and it tests stopping again after both.
    wakeEvent.signal();
    resumeEvent.signal();
    // Without a first job no thread was started, and there is nothing to wait for.
    if (!notStarted)
        waitForEnd(-1);
    delete this;
}

PreferWorkerThread::PreferWorkerThread(const char* name) : FThread(name ? name : "Prefer Worker Thread")
{
    setPriority(0);
}

PreferWorkerThread::~PreferWorkerThread() = default;

// Calls into the job and the owner, whose last reference this may release, so the callers use it
// after leaving queueLock.
void PreferWorkerThread::discard(const Record& record)
{
    record.job->cancel();
    record.job->destroy();
    if (record.owner)
        record.owner->release();
}

bool PreferWorkerThread::addJobFor(IWorkerJob* job, FUnknown* owner, std::int32_t value)
{
    if (!job)
        return false;
    {
        LockScope scope(queueLock);
        if (stopping)
            return false;
        // One waiting job per owner. A running job has left the queue, so its owner may add
        // another; jobs without an owner are not limited.
        if (owner && std::any_of(jobs.begin(), jobs.end(), [owner](const Record& r) { return r.owner == owner; }))
            return false;
        if (owner)
            owner->addRef();
        jobs.push_back({job, value, owner});
        if (notStarted.exchange(false))
        {
            start();
            setPriority(0);
        }
    }
    // While paused, a wake would only send the loop back to waiting; resume signals instead.
    if (!paused)
        wakeEvent.signal();
    return true;
}

// True also when the owner's job is already running. With jobs waiting for A, B and C, prefer(C)
// gives C, A, B; the owner's reference moves with the record.
bool PreferWorkerThread::prefer(FUnknown* owner)
{
    LockScope scope(queueLock);
    if (owner && currentOwner == owner)
        return true;
    auto found = std::find_if(jobs.begin(), jobs.end(), [owner](const Record& r) { return r.owner == owner; });
    if (!owner || found == jobs.end())
        return false;
    const Record record = *found;
    jobs.erase(found);
    jobs.push_front(record);
    return true;
}

// Unlike WorkerThread::pause, this also cancels the running job, which is not put back in the
// queue.
void PreferWorkerThread::pause()
{
    LockScope scope(queueLock);
    if (currentJob)
        currentJob->cancel();
    paused = true;
}

void PreferWorkerThread::resume()
{
    if (paused.exchange(false))
        wakeEvent.signal();
}

void PreferWorkerThread::clearJobs()
{
    paused = false;
    std::deque<Record> dropped;
    {
        LockScope scope(queueLock);
        if (currentJob)
            currentJob->cancel();
        dropped.swap(jobs);
    }
    for (const Record& record : dropped)
        discard(record);
    wakeEvent.signal();
}

std::int32_t PreferWorkerThread::getQueuedJobCount()
{
    LockScope scope(queueLock);
    return static_cast<std::int32_t>(jobs.size());
}

std::int32_t PreferWorkerThread::run()
{
    while (!stopping)
    {
        // One event serves both the pause and the empty queue, so after each wake the loop checks
        // everything from the top.
        if (paused)
        {
            wakeEvent.wait();
            continue;
        }
        Record record{};
        {
            LockScope scope(queueLock);
            if (!jobs.empty())
            {
                record = jobs.front();
                jobs.pop_front();
                currentJob = record.job;
                currentOwner = record.owner;
            }
        }
        // addJobFor refuses null jobs, so a null one here means that the queue was empty.
        if (!record.job)
        {
            wakeEvent.wait();
            continue;
        }
        record.job->run(record.value);
        record.job->destroy();
        {
            LockScope scope(queueLock);
            currentJob = nullptr;
            currentOwner = nullptr;
        }
        if (record.owner)
            record.owner->release();
    }
    return 0;
}

void PreferWorkerThread::stop()
{
    std::deque<Record> dropped;
    {
        LockScope scope(queueLock);
        stopping = true;
        paused = false;
        if (currentJob)
            currentJob->cancel();
        dropped.swap(jobs);
    }
    for (const Record& record : dropped)
        discard(record);
    wakeEvent.signal();
    if (!notStarted)
        waitForEnd(-1);
    delete this;
}
