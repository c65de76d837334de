/*
 * Runs an animation on a platform timer: start creates the timer, each tick calls step, and the
 * first false drops the timer and reports the end to the view, then to the dependents. A non-null
 * timer marks a run in progress, while kStopped only records a request. stop ends the run without
 * those reports; finish leaves the end to step.
 */
#include "ui/values/uanimation.h"

#include "base/fmessage.h"
#include "ui/values/ublendanimation.h"
#include "ui/values/urootview.h"
#include "ui/values/urotateanimation.h"
#include "ui/values/uview.h"

#include <cstring>

UAnimation::UAnimation(UView* view, std::int32_t intervalMs) : view(view), interval(intervalMs) {}

UAnimation::UAnimation(const UAnimation& other)
    : CmObject(), ITimerCallback(), BitmapAnimation(), view(other.view), interval(other.interval),
      flags(other.flags)
{
}

UAnimation::~UAnimation()
{
    flags |= kStopped;
    endTimer();
}

void UAnimation::endTimer()
{
    if (!timer)
        return;
    timer->stop();
    timer->release();
    timer = nullptr;
}

void UAnimation::start()
{
    flags &= ~kStopped;
    // During a run this is skipped, so a second start merely withdraws a pending finish.
    if (!timer && rewind())
        timer = WinPlatformTimer::create(this, static_cast<std::uint32_t>(interval > 0 ? interval : 1));
}

void UAnimation::stop()
{
    flags |= kStopped;
    endTimer();
}

void UAnimation::finish()
{
    flags |= kStopped;
}

void UAnimation::onTimer(WinPlatformTimer* ticking)
{
    // A tick from a timer that is no longer the current one is ignored.
    if (ticking == timer)
        tick();
}

void UAnimation::tick()
{
    if (step())
        return;
    // The timer goes before the reports, so a listener that calls start from one of them gets a
    // new run.
    endTimer();
    // The view or a dependent may release the animation: it stays for the
    // rest of this call.
    addRef();
    if (view)
    {
        FMessage done("AnimationDone");
        done.setObject("Animation", this, false);
        view->receiveMessage(&done);
    }
    changed(1);
    release();
}

bool UAnimation::draw(UDrawDevice&, const Rect&, const Rect&)
{
    return false;
}

void UAnimation::invalidateView(bool now)
{
    if (!view)
        return;
    view->invalidate();
    if (now)
        if (URootView* window = view->getRootView())
            window->invalidateAll();
}

UAnimation* createAnimation(const char* name, UView* view, UBitmap* bitmap)
{
    if (!name || !bitmap || !bitmap->isTypeOf("UAnimatedBitmap", false))
        return nullptr;
    auto* animated = static_cast<UAnimatedBitmap*>(bitmap);
    if (std::strcmp(name, "blend") == 0)
    {
        auto* blend = new UBlendAnimation(view, animated);
        // The mask clears 0xC0 of the mode and the OR sets both direction bits: a mode of 0x60
        // becomes 0x30.
        blend->setFlags(static_cast<std::uint16_t>((blend->getFlags() & 0xFF3F) | UAnimation::kBackAndForth));
        return blend;
    }
    if (std::strcmp(name, "rotate") == 0)
        return new URotateAnimation(view, animated);
    return nullptr;
}
