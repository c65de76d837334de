#include "base/winplatformtimer.h"

#include "base/flock.h"
#include "base/lockscope.h"
#include "base/tarray.h"

namespace
{
// Every running timer, for the shared timer procedure to find by ID. Timers
// of all threads are listed here, so the list carries its lock.
struct RunningTimers
{
    FLock lock;
    TArray<WinPlatformTimer*> timers; // guarded by lock
};

RunningTimers& runningTimers()
{
    static RunningTimers running;
    return running;
}
} // namespace

WinPlatformTimer* WinPlatformTimer::create(ITimerCallback* callback, std::uint32_t intervalMs)
{
    auto* timer = new WinPlatformTimer(callback);
    timer->timerId = SetTimer(nullptr, 0, intervalMs, &WinPlatformTimer::timerProcedure);
    if (!timer->timerId)
    {
        timer->release();
        return nullptr;
    }
    RunningTimers& running = runningTimers();
    LockScope<FLock> scope(running.lock);
    running.timers.add(timer);
    return timer;
}

WinPlatformTimer::~WinPlatformTimer()
{
    stop();
}

void WinPlatformTimer::stop()
{
    if (!timerId)
        return;
    KillTimer(nullptr, timerId);
    RunningTimers& running = runningTimers();
    {
        LockScope<FLock> scope(running.lock);
        running.timers.remove(this);
    }
    timerId = 0;
}

void WinPlatformTimer::timerProcedure(HWND, UINT, UINT_PTR timerId, DWORD)
{
    WinPlatformTimer* due = nullptr;
    {
        RunningTimers& running = runningTimers();
        LockScope<FLock> scope(running.lock);
        for (std::int32_t i = 0; i < running.timers.count() && !due; ++i)
        {
            WinPlatformTimer* timer = *running.timers.at(i);
            if (timer->timerId == timerId)
                due = timer;
        }
    }
    // Called outside the lock: the callback may start and stop timers. The
    // timer cannot go meanwhile, as only this thread, its owner, stops it.
    if (due)
        due->callback->onTimer(due);
}
