/*
 * Turns the ticks of a platform timer into messages for a target object. Construction, copying and
 * restart all pass through restart, which drops a running platform timer before it asks for
 * another, so one timer object never holds two.
 */
#include "ui/shell/utimer.h"

#include "base/fmessage.h"

UTimer::UTimer(CmObject* target, std::int32_t identifier, std::int32_t intervalMs)
    : target(target), identifier(identifier), interval(intervalMs)
{
    restart();
}

UTimer::UTimer(const UTimer& other)
    : CmObject(other), ITimerCallback(), target(other.target), identifier(other.identifier),
      interval(other.interval)
{
    restart();
}

UTimer::~UTimer()
{
    cancel();
}

CmObject* UTimer::clone() const
{
    return new UTimer(*this);
}

bool UTimer::restart()
{
    cancel();
    // A negative interval is passed as 0, since the cast to unsigned would turn -1 into
    // 4294967295.
    platformTimer = WinPlatformTimer::create(this, static_cast<std::uint32_t>(interval > 0 ? interval : 0));
    return platformTimer != nullptr;
}

bool UTimer::cancel()
{
    if (!platformTimer)
        return false;
    platformTimer->stop();
    platformTimer->release();
    platformTimer = nullptr;
    return true;
}

void UTimer::stop(UTimer* timer)
{
    if (!timer)
        return;
    timer->cancel();
    timer->release();
}

void UTimer::onTimer(WinPlatformTimer*)
{
    if (!target)
        return;
    auto* message = new FMessage("Timer");
    message->setObject("Timer", this, false);
    // The target may stop and release this timer while it handles the tick.
    addRef();
    target->receiveMessage(message);
    message->release();
    release();
}
