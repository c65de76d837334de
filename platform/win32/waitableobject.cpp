#include "platform/win32/waitableobject.h"

#include "platform/win32/kernel32sync.h"
#include "platform/win32/kernel32thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace win32
{

// One thread's wait, registered with every object it waits for. Lives on the
// waiting thread's stack; whoever satisfies it does so under the lock and
// removes it from all objects before the waiter can return.
struct Waiter
{
    WaitableObject* const* objects;
    DWORD count;
    bool waitAll;
    DWORD threadId;
    std::condition_variable wakeUp;
    bool satisfied = false;
    DWORD result = WAIT_TIMEOUT;

    bool trySatisfy()
    {
        if (waitAll)
        {
            for (DWORD i = 0; i < count; ++i)
                if (!objects[i]->isSignalledFor(threadId))
                    return false;
            for (DWORD i = 0; i < count; ++i)
                objects[i]->acquireFor(threadId);
            result = WAIT_OBJECT_0;
        }
        else
        {
            DWORD i = 0;
            while (i < count && !objects[i]->isSignalledFor(threadId))
                ++i;
            if (i == count)
                return false;
            objects[i]->acquireFor(threadId);
            result = WAIT_OBJECT_0 + i;
        }
        satisfied = true;
        return true;
    }

    void enlist()
    {
        for (DWORD i = 0; i < count; ++i)
            objects[i]->waiters.push_back(this);
    }

    void withdraw()
    {
        for (DWORD i = 0; i < count; ++i)
            std::erase(objects[i]->waiters, this);
    }
};

std::mutex& dispatcherLock()
{
    // Never destroyed: detached threads may still signal objects while the process exits.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

void WaitableObject::releaseWaiters()
{
    // Walked in place, without a copy (setting an event is on the data path):
    // a satisfied waiter leaves this list (every entry of it: an object listed
    // twice in one wait registers the waiter twice), so the next waiter then
    // stands where it stood.
    for (size_t i = 0; i < waiters.size();)
    {
        Waiter* waiter = waiters[i];
        if (waiter->satisfied || !waiter->trySatisfy())
        {
            ++i;
            continue;
        }
        waiter->withdraw();
        waiter->wakeUp.notify_one();
    }
}

DWORD waitForObjects(WaitableObject* const* objects, DWORD count, bool waitAll, DWORD milliseconds)
{
    Waiter waiter{objects, count, waitAll, GetCurrentThreadId(), {}};
    std::unique_lock lock(dispatcherLock());
    if (waiter.trySatisfy())
        return waiter.result;
    if (milliseconds == 0)
        return WAIT_TIMEOUT;

    waiter.enlist();
    const auto done = [&waiter] { return waiter.satisfied; };
    if (milliseconds == INFINITE)
        waiter.wakeUp.wait(lock, done);
    else
        waiter.wakeUp.wait_for(lock, std::chrono::milliseconds(milliseconds), done);
    if (!waiter.satisfied)
        waiter.withdraw();
    return waiter.result;
}

} // namespace win32
