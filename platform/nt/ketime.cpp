#include "platform/nt/ketime.h"

#include "platform/nt/bugcheck.h"
#include "platform/nt/irql.h"
#include "platform/nt/ntstatus.h"

#include <chrono>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

// 100-ns units per tick.
constexpr ULONG kTimeIncrement = 10000;
// 100-ns units between 1 January 1601 and 1 January 1970.
constexpr LONGLONG kUnixEpochIn1601 = 116444736000000000LL;

LONGLONG systemTimeNow()
{
    const auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochIn1601 +
           std::chrono::duration_cast<std::chrono::nanoseconds>(sinceUnixEpoch).count() / 100;
}
} // namespace

// Interrupt time counts from the start of the machine, as the host's
// monotonic clock does; like the system's, it is far from zero whenever a
// driver runs.
ULONGLONG KeQueryInterruptTime()
{
    const auto sinceBoot = Clock::now().time_since_epoch();
    return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceBoot).count() /
                                  100);
}

void KeQueryTickCount(PLARGE_INTEGER tickCount)
{
    tickCount->QuadPart = static_cast<LONGLONG>(KeQueryInterruptTime() / kTimeIncrement);
}

ULONG KeQueryTimeIncrement()
{
    return kTimeIncrement;
}

void KeQuerySystemTime(PLARGE_INTEGER currentTime)
{
    currentTime->QuadPart = systemTimeNow();
}

LARGE_INTEGER KeQueryPerformanceCounter(PLARGE_INTEGER frequency)
{
    if (frequency != nullptr)
        frequency->QuadPart = 1000000000LL;
    LARGE_INTEGER counter;
    counter.QuadPart =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    return counter;
}

NTSTATUS KeDelayExecutionThread(KPROCESSOR_MODE, BOOLEAN, PLARGE_INTEGER interval)
{
    nt::requireIrqlAtMost(APC_LEVEL, "KeDelayExecutionThread");
    std::this_thread::sleep_until(
        nt::steadyTimeFromInterruptTime(nt::interruptTimeFromDueTime(interval->QuadPart)));
    return STATUS_SUCCESS;
}

void KeStallExecutionProcessor(ULONG microseconds)
{
    const auto until = Clock::now() + std::chrono::microseconds(microseconds);
    while (Clock::now() < until)
    {
    }
}

namespace nt
{
ULONGLONG interruptTimeFromDueTime(LONGLONG dueTime)
{
    const LONGLONG now = static_cast<LONGLONG>(KeQueryInterruptTime());
    // A century ahead is as good as never, and keeps the sums below in range.
    constexpr LONGLONG kFarAhead = 100LL * 365 * 24 * 3600 * 10000000;
    if (dueTime < 0)
        return static_cast<ULONGLONG>(now + (dueTime < -kFarAhead ? kFarAhead : -dueTime));
    LONGLONG fromNow = dueTime - systemTimeNow();
    if (fromNow > kFarAhead)
        fromNow = kFarAhead;
    return static_cast<ULONGLONG>(fromNow > 0 ? now + fromNow : now);
}

std::chrono::steady_clock::time_point steadyTimeFromInterruptTime(ULONGLONG interruptTime)
{
    return Clock::time_point(std::chrono::nanoseconds(static_cast<LONGLONG>(interruptTime) * 100));
}
} // namespace nt
