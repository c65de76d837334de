/*
 * Guards each list operation with a scoped lock. Pairing append with takeFirst serves items in
 * order of arrival; add with takeFirst serves the newest first.
 */
#include "files/lockedpointerlist.h"

#include "base/lockscope.h"

bool LockedPointerList::add(void* item)
{
    LockScope<FLock> scope(lock);
    return items.prepend(item);
}

bool LockedPointerList::append(void* item)
{
    LockScope<FLock> scope(lock);
    return items.add(item);
}

void* LockedPointerList::takeFirst()
{
    LockScope<FLock> scope(lock);
    return items.removeFirst();
}

void* LockedPointerList::takeLast()
{
    LockScope<FLock> scope(lock);
    return items.removeLast();
}

std::int32_t LockedPointerList::count() const
{
    // Other threads may change the number once the lock is released.
    LockScope<FLock> scope(lock);
    return items.count();
}
