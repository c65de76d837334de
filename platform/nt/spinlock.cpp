/*
 * Implements spin locks as an atomic word that is claimed by swapping 0 for the calling thread's
 * token and freed by swapping the token back to 0. The public routines add the IRQL rules around
 * that, and a per-thread count of held locks is kept for heldSpinLockCount.
 */
#include "platform/nt/spinlock.h"

#include "platform/nt/bugcheck.h"

#include <thread>

namespace
{
// Only its address matters: it is nonzero and differs between threads running at the same time.
thread_local char threadToken;
thread_local int spinLocksHeld = 0;

ULONG_PTR currentThreadToken()
{
    return reinterpret_cast<ULONG_PTR>(&threadToken);
}

void acquire(PKSPIN_LOCK lock)
{
    const ULONG_PTR self = currentThreadToken();
    // A relaxed read is enough, as only this thread ever stores its own token.
    if (lock->owner.load(std::memory_order_relaxed) == self)
    {
        nt::bugCheck("spin lock acquired twice by the same thread");
        return;
    }
    int spins = 0;
    for (;;)
    {
        // Reset on each pass, because a failed exchange overwrites it with the owner it found.
        ULONG_PTR expected = 0;
        if (lock->owner.compare_exchange_weak(expected, self, std::memory_order_acquire,
                                              std::memory_order_relaxed))
            break;
        // The holder may have been preempted (nothing here keeps it on its
        // processor), so spin only briefly before giving the time away.
        if (++spins > 64)
            std::this_thread::yield();
    }
    spinLocksHeld++;
}

void release(PKSPIN_LOCK lock)
{
    ULONG_PTR expected = currentThreadToken();
    // The strong form is needed: a weak exchange may fail spuriously and would be reported as a
    // fault.
    if (!lock->owner.compare_exchange_strong(expected, 0, std::memory_order_release,
                                             std::memory_order_relaxed))
    {
        nt::bugCheck("spin lock released by a thread that does not hold it");
        return;
    }
    spinLocksHeld--;
}

// Static storage starts zeroed, which means free, so no initialising call is needed.
KSPIN_LOCK cancelSpinLock;
} // namespace

int nt::heldSpinLockCount()
{
    return spinLocksHeld;
}

void KeInitializeSpinLock(PKSPIN_LOCK lock)
{
    lock->owner.store(0, std::memory_order_relaxed);
}

void KeAcquireSpinLock(PKSPIN_LOCK lock, PKIRQL oldIrql)
{
    nt::requireIrqlAtMost(DISPATCH_LEVEL, "KeAcquireSpinLock");
    KeRaiseIrql(DISPATCH_LEVEL, oldIrql);
    acquire(lock);
}

void KeReleaseSpinLock(PKSPIN_LOCK lock, KIRQL oldIrql)
{
    nt::requireIrql(DISPATCH_LEVEL, "KeReleaseSpinLock");
    // Released before the level drops, so the lock is not held below DISPATCH_LEVEL.
    release(lock);
    KeLowerIrql(oldIrql);
}

void KeAcquireSpinLockAtDpcLevel(PKSPIN_LOCK lock)
{
    nt::requireIrql(DISPATCH_LEVEL, "KeAcquireSpinLockAtDpcLevel");
    acquire(lock);
}

void KeReleaseSpinLockFromDpcLevel(PKSPIN_LOCK lock)
{
    nt::requireIrql(DISPATCH_LEVEL, "KeReleaseSpinLockFromDpcLevel");
    release(lock);
}

void IoAcquireCancelSpinLock(PKIRQL oldIrql)
{
    KeAcquireSpinLock(&cancelSpinLock, oldIrql);
}

void IoReleaseCancelSpinLock(KIRQL oldIrql)
{
    KeReleaseSpinLock(&cancelSpinLock, oldIrql);
}
