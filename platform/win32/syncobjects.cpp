/*
 * Changes events, semaphores and mutexes under the one dispatcher lock and calls releaseWaiters
 * once a waiter may proceed. The acquireFor methods take no lock themselves, so their caller must
 * hold it.
 */
#include "platform/win32/syncobjects.h"

namespace win32
{

void Event::set()
{
    std::lock_guard guard(dispatcherLock());
    signalled = true;
    releaseWaiters();
}

void Event::reset()
{
    std::lock_guard guard(dispatcherLock());
    signalled = false;
}

void Event::pulse()
{
    std::lock_guard guard(dispatcherLock());
    signalled = true;
    releaseWaiters();
    signalled = false;
}

void Event::acquireFor(DWORD)
{
    if (!manualReset)
        signalled = false;
}

bool Semaphore::addUnits(LONG units, LONG* previousCount)
{
    std::lock_guard guard(dispatcherLock());
    // Compared by subtraction, as count + units could overflow. With 3 of 5, adding 2 passes and 3
    // fails.
    if (units > maximum - count)
        return false;
    if (previousCount)
        *previousCount = count;
    count += units;
    releaseWaiters();
    return true;
}

Mutex::Mutex(DWORD initialOwner) : owner(initialOwner), depth(initialOwner ? 1 : 0) {}

bool Mutex::releaseBy(DWORD threadId)
{
    std::lock_guard guard(dispatcherLock());
    if (owner != threadId || owner == 0)
        return false;
    // A mutex taken twice becomes free at the second release.
    if (--depth == 0)
    {
        owner = 0;
        releaseWaiters();
    }
    return true;
}

void Mutex::acquireFor(DWORD threadId)
{
    owner = threadId;
    ++depth;
}

} // namespace win32
