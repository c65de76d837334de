#pragma once

// UScrollBar: a scroll bar that the platform's native scroll bar draws and
// operates (see UPlatformControl). It shows a UScrollValue: the native bar
// spans the value's range plus the visible size, its page is the visible
// size, and the user's scrolling edits the value by the value's line and
// page steps. Style 0 is horizontal, 1 vertical. The wheel along the bar's
// axis steps the value.
//
// Threads: main thread only.

#include "ui/controls/uplatformcontrol.h"

class UScrollBar : public UPlatformControl
{
public:
    DECLARE_CLASS_NAMES(UScrollBar, UPlatformControl)

    static constexpr std::uint32_t kVertical = 0x1;

    // Without a value the bar makes a UScrollValue of its own. The frame
    // takes the scheme's scroll bar width across the bar.
    UScrollBar(const Rect& frame, std::uint32_t style, UValue* value);
    UScrollBar(const UScrollBar& other) = default;
    CmObject* clone() const override { return new UScrollBar(*this); }

    bool isVertical() const { return hasStyle(kVertical); }
    // Of the scroll value; 5, 1 and 1 for another kind of value.
    std::int32_t getPageStep() const;
    std::int32_t getLineStep() const;
    std::int32_t getVisibleSize() const;

    // The native bar shows the value as soon as it is there.
    bool attached(UView* parent) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // The native bar draws and takes the input.
    bool onActivate(bool) override { return true; }
    bool onMouseDown(Point&) override { return true; }
    bool onKeyDown(UKeyCode&) override { return true; }
    bool onKeyUp(UKeyCode&) override { return true; }
    // "Wheel" along the bar's axis steps the value (answered 1 either way);
    // other messages go to the control.
    std::int32_t receiveMessage(FMessage* message) override;
};
