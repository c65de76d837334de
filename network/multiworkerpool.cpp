/*
 * Runs queued jobs on worker threads made as jobs arrive. addJob queues the job first, then wakes
 * an idle worker, makes a new one or asks the busy ones to give way; workers pull from the shared
 * queue, so a wake-up carries no job. The idle flag links both sides: a worker sets it before a
 * last look at the queue, addJob clears it on the worker it picks, and workerEnded keeps a worker
 * whose flag was cleared. Where both locks are held at once, workersLock is taken before
 * queueLock.
 */
#include "network/multiworkerpool.h"

#include "base/fsyncevent.h"
#include "base/fthread.h"
#include "base/funknown.h"
#include "base/lockscope.h"

#include <algorithm>
#include <string>

// One worker of a pool. It deletes itself when it ends on its own (idle
// time-out); a worker stopped by the pool's destructor is deleted there.
class MultiWorkerThread : public FThread
{
public:
    MultiWorkerThread(MultiWorkerPool* pool, const std::string& name) : FThread(name.c_str()), pool(pool) {}

    void wake() { event.signal(); }
    // Whether the running job gives its worker up for a waiting one.
    bool offerWorker()
    {
        // run clears current under this lock before it disposes of the job, so the job cannot be
        // finished during this call.
        LockScope scope(jobLock);
        return current.job && current.job->offerWorker();
    }
    bool isIdle() const { return idle; }
    void setIdle(bool value) { idle = value; }

    // Stops the thread and waits for it (called by the pool's destructor).
    void stopAndWait()
    {
        {
            // run stores current under the same lock and tests stop afterwards: either the job is
            // seen here and cancelled, or run sees stop and skips it.
            LockScope scope(jobLock);
            stop = true;
            if (current.job)
                current.job->cancel();
        }
        // Ends an idle wait; a worker without a time-out would otherwise sleep on and waitForEnd
        // would not return.
        event.signal();
        waitForEnd(-1);
    }

protected:
    std::int32_t run() override
    {
        while (!stop)
        {
            MultiWorkerPool::Job job;
            if (pool->takeJob(job))
            {
                idle = false;
                {
                    LockScope scope(jobLock);
                    current = job;
                }
                // A job skipped here still reaches dispose, so finish and the owner's release
                // happen either way.
                if (!stop)
                    job.job->run(job.argument);
                {
                    LockScope scope(jobLock);
                    current = {};
                }
                MultiWorkerPool::dispose(job);
                continue;
            }
            idle = true;
            // A job queued while this worker was not yet idle found no one
            // to wake.
            if (pool->getQueuedJobCount() > 0)
            {
                idle = false;
                continue;
            }
            const std::int32_t timeout = pool->getIdleTimeout();
            if (timeout >= 0)
            {
                if (!event.waitTimeout(timeout))
                {
                    // Timed out: leave the pool, unless a job slipped in
                    // between (addJob saw this worker idle and woke it).
                    if (pool->workerEnded(this))
                    {
                        // The worker is out of the pool's list by now, so the pool's destructor
                        // will not delete it too. No member may be touched after this.
                        delete this;
                        return 0;
                    }
                }
            }
            else
            {
                event.wait();
            }
            idle = false;
        }
        return 0;
    }

private:
    MultiWorkerPool* pool;
    FSyncEvent event;
    std::atomic<bool> stop{false};
    std::atomic<bool> idle{false};
    FLock jobLock;
    MultiWorkerPool::Job current;
};

MultiWorkerPool::MultiWorkerPool(std::int32_t maxThreads, std::int32_t priority)
    : workersLock("FLock"), queueLock("FLock"), maxThreads(maxThreads < 1 ? 1 : maxThreads), priority(priority)
{
}

MultiWorkerPool::~MultiWorkerPool()
{
    std::vector<MultiWorkerThread*> stopping;
    {
        LockScope scope(workersLock);
        // With the list emptied, a worker that times out now is not found by workerEnded and stays
        // for the loop below to delete. Waiting with workersLock held would block such a worker
        // for good.
        stopping.swap(workers);
    }
    for (MultiWorkerThread* worker : stopping)
    {
        worker->stopAndWait();
        delete worker;
    }
    clearJobs();
}

// finish comes before the release, so the pool's reference still holds the owner while the job
// lets go of itself.
void MultiWorkerPool::dispose(Job& job)
{
    if (job.job)
        job.job->finish();
    if (job.owner)
        job.owner->release();
    job = {};
}

bool MultiWorkerPool::addJob(IPoolJob* job, std::int32_t argument, FUnknown* owner)
{
    if (!job)
        return false;
    {
        LockScope scope(queueLock);
        // Jobs without an owner are exempt, so any number of them may wait.
        if (owner && std::any_of(queue.begin(), queue.end(), [owner](const Job& j) { return j.owner == owner; }))
            return false;
        if (owner)
            owner->addRef();
        queue.push_back({job, argument, owner});
    }
    LockScope scope(workersLock);
    for (MultiWorkerThread* worker : workers)
        if (worker->isIdle())
        {
            // Cleared at once, so a second addJob right behind this one picks another idle worker,
            // and this one cannot leave through workerEnded.
            worker->setIdle(false);
            worker->wake();
            return true;
        }
    if (static_cast<std::int32_t>(workers.size()) < maxThreads)
    {
        // The number is the current list size, so names can recur: after #0 of two workers ends,
        // the next is #1 again.
        auto* worker = new MultiWorkerThread(this, "MultiWorkerThread #" + std::to_string(workers.size()));
        workers.push_back(worker);
        ++workersMade;
        worker->start();
        worker->setPriority(priority);
        return true;
    }
    // The first worker that gives way is enough; if none does, the job waits until some worker
    // comes back to takeJob.
    for (MultiWorkerThread* worker : workers)
        if (worker->offerWorker())
            break;
    return true;
}

bool MultiWorkerPool::takeJob(Job& job)
{
    LockScope scope(queueLock);
    if (queue.empty())
        return false;
    // The owner's reference moves along with the copy. Since the entry leaves the queue, the owner
    // can queue its next job while this one runs.
    job = queue.front();
    queue.pop_front();
    return true;
}

bool MultiWorkerPool::workerEnded(MultiWorkerThread* worker)
{
    LockScope scope(workersLock);
    // A worker that addJob picked meanwhile stays.
    if (!worker->isIdle())
        return false;
    {
        // addJob may have queued a job and still be waiting for workersLock, so a filled queue
        // keeps the worker.
        LockScope queueScope(queueLock);
        if (!queue.empty())
            return false;
    }
    auto found = std::find(workers.begin(), workers.end(), worker);
    if (found == workers.end())
        return false;
    workers.erase(found);
    return true;
}

std::int32_t MultiWorkerPool::getWorkerCount()
{
    LockScope scope(workersLock);
    return static_cast<std::int32_t>(workers.size());
}

void MultiWorkerPool::setPriority(std::int32_t newPriority)
{
    // The new value is stored before the lock is taken, so a worker that addJob makes meanwhile
    // already starts with it.
    if (newPriority == priority.exchange(newPriority))
        return;
    LockScope scope(workersLock);
    for (MultiWorkerThread* worker : workers)
        worker->setPriority(newPriority);
}

bool MultiWorkerPool::moveJobToFront(FUnknown* owner)
{
    LockScope scope(queueLock);
    auto found = std::find_if(queue.begin(), queue.end(), [owner](const Job& j) { return j.owner == owner; });
    // A null owner would match the first job without one, so it is refused here.
    if (!owner || found == queue.end())
        return false;
    Job job = *found;
    queue.erase(found);
    queue.push_front(job);
    return true;
}

bool MultiWorkerPool::removeJob(FUnknown* owner)
{
    Job job;
    {
        LockScope scope(queueLock);
        auto found = std::find_if(queue.begin(), queue.end(), [owner](const Job& j) { return j.owner == owner; });
        if (!owner || found == queue.end())
            return false;
        job = *found;
        queue.erase(found);
    }
    // Runs after queueLock is released, so the job's finish may call back into the queue.
    dispose(job);
    return true;
}

void MultiWorkerPool::clearJobs()
{
    std::deque<Job> dropped;
    {
        LockScope scope(queueLock);
        dropped.swap(queue);
    }
    for (Job& job : dropped)
        dispose(job);
}

std::int32_t MultiWorkerPool::getQueuedJobCount()
{
    LockScope scope(queueLock);
    return static_cast<std::int32_t>(queue.size());
}
