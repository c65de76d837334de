#include "base/winplatformtimer.h"

#include "base/tarray.h"

namespace
{
// Every running timer, for the shared timer procedure to find by ID.
TArray<WinPlatformTimer*>& runningTimers()
{
    static TArray<WinPlatformTimer*> timers;
    return timers;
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
    runningTimers().add(timer);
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
    runningTimers().remove(this);
    timerId = 0;
}

void WinPlatformTimer::timerProcedure(HWND, UINT, UINT_PTR timerId, DWORD)
{
    TArray<WinPlatformTimer*>& timers = runningTimers();
    for (std::int32_t i = 0; i < timers.count(); ++i)
    {
        WinPlatformTimer* timer = *timers.at(i);
        if (timer->timerId == timerId)
        {
            timer->callback->onTimer(timer);
            return;
        }
    }
}
