/*
 * Pairs a worker's sleep with the event that ends it, and keeps one such worker in a slot. A wake
 * sent while the worker is busy stays set, so its next waitForWork returns at once.
 */
#include "uploader/poutputthread.h"

#include "base/lockscope.h"

POutputThread::POutputThread(const char* name)
    : FThread(name), wakeEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
}

POutputThread::~POutputThread()
{
    if (wakeEvent)
        CloseHandle(wakeEvent);
}

void POutputThread::wake()
{
    SetEvent(wakeEvent);
}

void POutputThread::waitForWork(DWORD timeoutMs)
{
    WaitForSingleObject(wakeEvent, timeoutMs);
}

void POutputThread::onStopRequested()
{
    SetEvent(wakeEvent);
}

bool POutputThreadSlot::start(std::unique_ptr<POutputThread> started)
{
    LockScope<FLock> scope(lock);
    // The event is checked before the thread starts, as waitForWork could not sleep without it; on
    // refusal the unique_ptr deletes the object.
    if (thread || !started || !started->hasEvent() || !started->start())
        return false;
    thread = started.release();
    return true;
}

bool POutputThreadSlot::stop()
{
    POutputThread* stopping = nullptr;
    {
        LockScope<FLock> scope(lock);
        // Detached under the lock but ended outside it, so wake and isRunning are not held up by
        // terminate.
        stopping = thread;
        thread = nullptr;
    }
    if (!stopping)
        return true;
    if (!stopping->terminate())
        return false; // still running: it keeps its object and its event
    delete stopping;
    return true;
}

bool POutputThreadSlot::isRunning() const
{
    LockScope<FLock> scope(lock);
    return thread != nullptr;
}

void POutputThreadSlot::wake()
{
    LockScope<FLock> scope(lock);
    if (thread)
        thread->wake();
}

void POutputThreadSlot::setPriority(std::int32_t priority)
{
    LockScope<FLock> scope(lock);
    if (thread)
        thread->setPriority(priority);
}
