#pragma once

// UVisibiltySwitchControl: an invisible control that writes its own
// visibility into its value. When a parent shows or hides it (an
// alternative being chosen, a view switched on), the value goes to its
// maximum or minimum as the style asks, reported as an edit, so that a
// controller hears which part of a window is on screen. Showing a control
// that is shown already, or hiding a hidden one, leaves the value alone.
//
// Templates make it as a "control" element of the class "visible-switch".
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

class UVisibiltySwitchControl : public UControl
{
public:
    DECLARE_CLASS_NAMES(UVisibiltySwitchControl, UControl)

    // Style flags: what showing and hiding do to the value.
    static constexpr std::uint32_t kShowOn = 0x1;
    // Only without kShowOn.
    static constexpr std::uint32_t kShowOff = 0x2;
    static constexpr std::uint32_t kHideOn = 0x4;
    // Only without kHideOn.
    static constexpr std::uint32_t kHideOff = 0x8;

    UVisibiltySwitchControl(const Rect& frame, UValue* value, std::uint32_t style);
    UVisibiltySwitchControl(const UVisibiltySwitchControl& other) = default;
    ~UVisibiltySwitchControl() override;

    CmObject* clone() const override { return new UVisibiltySwitchControl(*this); }

    bool show() override;
    bool hide() override;
    bool isEditable() override { return false; }

private:
    // Sets the value to its maximum (on) or minimum as an edit, unless it is
    // there already.
    void moveValue(bool on);
};
