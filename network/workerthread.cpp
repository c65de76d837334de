#include "network/workerthread.h"

#include "base/lockscope.h"

WorkerThread::WorkerThread(const char* name, std::int32_t priority)
    : FThread(name ? name : "Worker Thread"), startPriority(priority)
{
    setPriority(priority);
}

WorkerThread::~WorkerThread() = default;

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
    wakeEvent.signal();
    resumeEvent.signal();
    if (!notStarted)
        waitForEnd(-1);
    delete this;
}
