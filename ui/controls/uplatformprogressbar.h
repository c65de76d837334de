#pragma once

// UPlatformProgressBar: the platform's native progress bar (see
// UPlatformControl), the standard progress bar of every scheme. The native
// bar shows the value's position in its range as 0 to 100; in busy mode
// (kBusy) it shows the platform's running look instead, stepped every 50 ms
// by a timer the control keeps while busy, and the changes of the value are
// not shown. The native side reads the busy bit from the view's style when
// it is made and when told that the style changed (updateStyle).
//
// Threads: main thread only; the ticks come while the main thread runs its
// message loop.

#include "base/winplatformtimer.h"
#include "ui/controls/uplatformcontrol.h"

class UPlatformProgressBar : public UPlatformControl, public ITimerCallback
{
public:
    DECLARE_CLASS_NAMES(UPlatformProgressBar, UPlatformControl)

    // Style bits; the same as the scheme-drawn bar's.
    static constexpr std::uint32_t kBusy = 0x4;
    static constexpr std::int32_t kBusyStepMs = 50;

    // value null: an integer 0..100 of its own.
    UPlatformProgressBar(const Rect& frame, UValue* value, std::uint32_t style);
    // The copy has a timer of its own when busy.
    UPlatformProgressBar(const UPlatformProgressBar& other);
    UPlatformProgressBar& operator=(const UPlatformProgressBar&) = delete;
    ~UPlatformProgressBar() override;

    CmObject* clone() const override { return new UPlatformProgressBar(*this); }

    // While busy a change of the value is not passed on; the value going
    // away always is.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // Tells the native bar and starts or stops the busy timer.
    void setStyleFlags(std::uint32_t flags) override;

    bool isBusyTimerRunning() const { return busyTimer != nullptr; }
    // One busy step: the native bar is told to show the value again, which
    // in its running look moves it on.
    void onTimer(WinPlatformTimer* timer) override;

private:
    void matchBusyTimer();
    void stopBusyTimer();

    WinPlatformTimer* busyTimer = nullptr;
};
