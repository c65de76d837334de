#pragma once

// WinPlatformTimer: a system timer without a window. It calls its callback at
// an interval, on the thread that created it, while that thread runs its
// message loop. The owner holds the only reference and stops the timer before
// the callback object goes (the timer does not count the callback).
//
// Threads: a timer belongs to the thread that created it; only that thread
// stops or releases it. Any number of threads may own timers at once.

#include "base/fobject.h"
#include "platform/win32.h"

#include <cstdint>

class WinPlatformTimer;

class ITimerCallback
{
public:
    virtual void onTimer(WinPlatformTimer* timer) = 0;

protected:
    ~ITimerCallback() = default;
};

class WinPlatformTimer : public FObject
{
public:
    // A running timer with a reference for the caller; null when the system
    // has no timer to give.
    static WinPlatformTimer* create(ITimerCallback* callback, std::uint32_t intervalMs);

    ~WinPlatformTimer() override;

    // Stops the timer; its callback is not called again.
    virtual void stop();

    bool isRunning() const { return timerId != 0; }

private:
    explicit WinPlatformTimer(ITimerCallback* callback) : callback(callback) {}

    static void timerProcedure(HWND window, UINT message, UINT_PTR timerId, DWORD time);

    UINT_PTR timerId = 0;
    ITimerCallback* callback;
};
