#pragma once

// Kernel time. Times are in 100-nanosecond units. Interrupt time runs from
// the start of the process on the monotonic clock; system time counts from
// 1 January 1601 (UTC) on the wall clock. The clock ticks every millisecond:
// the tick count is interrupt time / KeQueryTimeIncrement.
//
// A due time or interval given to the timer and wait functions is relative
// when negative (-10000 is one millisecond from now) and an absolute system
// time when positive.

#include "platform/nt/ntdef.h"

#include <chrono>

void KeQueryTickCount(PLARGE_INTEGER tickCount);
// 100-ns units per tick: 10000 (one millisecond).
ULONG KeQueryTimeIncrement();
ULONGLONG KeQueryInterruptTime();
void KeQuerySystemTime(PLARGE_INTEGER currentTime);
// Counter of the high-resolution clock; its frequency (counts per second)
// goes to frequency when given.
LARGE_INTEGER KeQueryPerformanceCounter(PLARGE_INTEGER frequency);

// Sleeps for interval (below dispatch level only). Returns STATUS_SUCCESS.
NTSTATUS KeDelayExecutionThread(KPROCESSOR_MODE waitMode, BOOLEAN alertable, PLARGE_INTEGER interval);
// Busy-waits the given number of microseconds (allowed at any level).
void KeStallExecutionProcessor(ULONG microseconds);

namespace nt
{
// Interrupt time that a due time or interval (see above) stands for.
ULONGLONG interruptTimeFromDueTime(LONGLONG dueTime);
// The monotonic clock's time for an interrupt time.
std::chrono::steady_clock::time_point steadyTimeFromInterruptTime(ULONGLONG interruptTime);
} // namespace nt
