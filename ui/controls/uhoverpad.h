#pragma once

// UHoverPad: an invisible control that reports the mouse over it. While the
// pointer rests on it its value is 1; when the pointer leaves, or another
// pad takes over, the value returns to 0. One pad in the whole program is
// active at a time: the previous pad's value is 0 before the next one's is
// 1. Templates place pads ("hoverpad") over areas whose hovering switches
// something, an alternative view or a switch on the same value.
//
// With kHesitate the pad reacts only when the pointer is still on it 75 ms
// after entering; with kModified only while a modifier key is held. While a
// text edit is being edited, leaving the active pad keeps it active until
// that edit's value changes. Wheel messages pass to the views below.
//
// Threads: main thread only; the delay runs on a timer of the main thread.

#include "base/winplatformtimer.h"
#include "ui/controls/ucontrol.h"

class UHoverPad : public UControl, public ITimerCallback
{
public:
    DECLARE_CLASS_NAMES(UHoverPad, UControl)

    // Style flags.
    static constexpr std::uint32_t kHesitate = 0x1;
    static constexpr std::uint32_t kModified = 0x2;

    static constexpr std::uint32_t kHesitationMs = 75;

    UHoverPad(const Rect& frame, UValue* value, std::uint32_t style);
    UHoverPad(const UHoverPad& other);
    // Deactivates whichever pad is active.
    ~UHoverPad() override;
    CmObject* clone() const override { return new UHoverPad(*this); }

    // The active pad, or null.
    [[nodiscard]] static UHoverPad* getActive();
    // Makes pad (may be null) the active one.
    static void activate(UHoverPad* pad);

    bool isEditable() override { return false; }
    bool isHesitating() const { return timer != nullptr; }

    bool onMouseEnter(Point& local) override;
    bool onMouseMove(Point& local) override;
    bool onMouseDown(Point& local) override;
    bool onMouseLeave(Point& local) override;
    // "Timer": the delay ran out; "Wheel" is not the pad's.
    std::int32_t receiveMessage(FMessage* message) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;
    void onTimer(WinPlatformTimer* timer) override;
    // A pad leaving its window is no longer hovered.
    bool detached(UView* parent) override;

private:
    void stopTimer();
    static bool modifierDown();

    WinPlatformTimer* timer = nullptr;
};
