/*
 * Shows a value in a native progress bar, or keeps the bar moving while the busy style is set. The
 * style bit decides who drives the bar: value notices normally, a repeating timer when busy.
 * matchBusyTimer brings the timer in line with the bit and must run after each style change.
 */
#include "ui/controls/uplatformprogressbar.h"

#include "ui/controls/iplatformcontrol.h"
#include "ui/values/uvalue.h"

UPlatformProgressBar::UPlatformProgressBar(const Rect& frame, UValue* value, std::uint32_t style)
    : UPlatformControl(frame, nullptr, value, style)
{
    matchBusyTimer();
}

// The timer pointer is not copied. It starts null here, so a busy copy creates its own timer.
UPlatformProgressBar::UPlatformProgressBar(const UPlatformProgressBar& other)
    : UPlatformControl(other), ITimerCallback()
{
    matchBusyTimer();
}

UPlatformProgressBar::~UPlatformProgressBar()
{
    stopBusyTimer();
}

void UPlatformProgressBar::stopBusyTimer()
{
    if (!busyTimer)
        return;
    busyTimer->stop();
    busyTimer->release();
    busyTimer = nullptr;
}

void UPlatformProgressBar::matchBusyTimer()
{
    // Can be called repeatedly: a running timer is kept and a second one is not started.
    if (!hasStyle(kBusy))
        stopBusyTimer();
    else if (!busyTimer)
        busyTimer = WinPlatformTimer::create(this, kBusyStepMs);
}

void UPlatformProgressBar::updateFrom(CmObject* changed, std::int32_t message)
{
    // Other messages still reach the base class while busy, as do notices from other objects.
    if (hasStyle(kBusy) && changed == value && message == UValue::kChanged)
        return;
    UPlatformControl::updateFrom(changed, message);
}

void UPlatformProgressBar::setStyleFlags(std::uint32_t flags)
{
    UPlatformControl::setStyleFlags(flags);
    if (native)
    {
        // The native side learns the new style before it gets the value, so the value is shown in
        // the new mode.
        native->updateStyle();
        // Changes made while busy were not shown.
        if (!hasStyle(kBusy))
            native->setValue(value);
    }
    matchBusyTimer();
}

void UPlatformProgressBar::onTimer(WinPlatformTimer*)
{
    // The number may be unchanged; the repeated call is itself the step.
    if (native)
        native->setValue(value);
}
