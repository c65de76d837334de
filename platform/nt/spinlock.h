#pragma once

// Spin locks. A lock is a pointer-sized word, zero when free; it holds the
// owning thread's token while taken, so that taking a lock twice on one
// thread (a deadlock on a real machine) and releasing a lock the thread
// does not hold are reported as faults. A waiting thread spins briefly and
// then yields, since the holder may be preempted on this host.

#include "platform/nt/irql.h"

#include <atomic>

struct KSPIN_LOCK
{
    std::atomic<ULONG_PTR> owner;
};
using PKSPIN_LOCK = KSPIN_LOCK*;

void KeInitializeSpinLock(PKSPIN_LOCK lock);

// Raises to DISPATCH_LEVEL and takes the lock; the previous level goes to
// oldIrql for the release.
void KeAcquireSpinLock(PKSPIN_LOCK lock, PKIRQL oldIrql);
void KeReleaseSpinLock(PKSPIN_LOCK lock, KIRQL oldIrql);

// For callers already at DISPATCH_LEVEL (anything else is a fault).
void KeAcquireSpinLockAtDpcLevel(PKSPIN_LOCK lock);
void KeReleaseSpinLockFromDpcLevel(PKSPIN_LOCK lock);

// The process-wide lock that guards the cancel routines of requests.
void IoAcquireCancelSpinLock(PKIRQL oldIrql);
void IoReleaseCancelSpinLock(KIRQL oldIrql);
