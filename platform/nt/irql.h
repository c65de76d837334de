#pragma once

// Interrupt request levels. Every thread has a current level of its own,
// PASSIVE_LEVEL unless raised; the DPC thread and the USB bus thread run at
// DISPATCH_LEVEL. On this host the level does not mask anything: mutual
// exclusion comes from spin locks alone. What the level gives is the checks:
// the layer's functions report a fault (nt::bugCheck) when they are called at
// a level where a kernel would not allow them, so driver code that waits,
// touches paged pool or lowers the level at the wrong time is caught.

#include "platform/nt/ntdef.h"

constexpr KIRQL PASSIVE_LEVEL = 0;
constexpr KIRQL LOW_LEVEL = 0;
constexpr KIRQL APC_LEVEL = 1;
constexpr KIRQL DISPATCH_LEVEL = 2;
constexpr KIRQL HIGH_LEVEL = 15;

KIRQL KeGetCurrentIrql();

// Raising to a level below the current one, or lowering to a level above
// it, is a fault.
void KeRaiseIrql(KIRQL newIrql, PKIRQL oldIrql);
void KeLowerIrql(KIRQL newIrql);
KIRQL KeRaiseIrqlToDpcLevel();

namespace nt
{
// Reports a fault unless the current level is exactly level, or at most
// level; where names the caller in the report.
void requireIrql(KIRQL level, const char* where);
void requireIrqlAtMost(KIRQL level, const char* where);

// Puts the calling thread at a level without the raise/lower checks: for the
// layer's own threads, which start at the level their work runs at.
void setThreadIrql(KIRQL level);

// Spin locks the calling thread holds (lowering below dispatch level while
// holding one is a fault).
int heldSpinLockCount();
} // namespace nt
