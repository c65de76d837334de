#pragma once

// UTimer: a periodic "Timer" message (object attribute "Timer" = the timer)
// to a target on the main thread, for animations, scrolling texts and
// progress displays. It runs on a platform timer from construction until
// cancel, stop or destruction; restart starts it again.
//
// Threads: made, used and released on the main thread; the ticks come while
// the main thread runs its message loop.

#include "base/cmobject.h"
#include "base/winplatformtimer.h"

#include <cstdint>

class UTimer : public CmObject, public ITimerCallback
{
public:
    DECLARE_CLASS_NAMES(UTimer, CmObject)

    // The target is not counted (null: the ticks do nothing); the creator
    // stops the timer before the target goes.
    UTimer(CmObject* target, std::int32_t identifier, std::int32_t intervalMs);
    UTimer& operator=(const UTimer&) = delete;
    ~UTimer() override;

    // A stopped copy would surprise its maker: the clone runs a platform
    // timer of its own.
    CmObject* clone() const override;

    // Starts a new platform timer; false when the system gave none.
    bool restart();
    // True when it was running.
    bool cancel();
    bool isRunning() const { return platformTimer != nullptr; }

    // Stops the timer and releases the caller's reference to it.
    static void stop(UTimer* timer);

    CmObject* getTarget() const { return target; }
    void setTarget(CmObject* newTarget) { target = newTarget; }
    std::int32_t getIdentifier() const { return identifier; }
    std::int32_t getInterval() const { return interval; }

    void onTimer(WinPlatformTimer* timer) override;

private:
    UTimer(const UTimer& other);

    CmObject* target;
    std::int32_t identifier;
    std::int32_t interval;
    WinPlatformTimer* platformTimer = nullptr;
};
