#pragma once

// UAlternateView: a control whose sub-views are alternatives, of which its
// value picks the one shown. The sub-view at position k (in the order they
// were added, from 0) is shown and enabled while the value is minimum + k;
// every other one is hidden and disabled. A keyboard focus anywhere inside
// the view is taken away before an alternative is hidden. Dialogs use it to switch a status line or to show a
// placeholder in its place.
//
// The choice is made when the view first enters a window, after every
// added sub-view and on every change of the value; in between the
// sub-views keep their own states. Messages other than "Wheel" go to the
// sub-view at the value's position counted from 0 (the value itself, not
// its distance from the minimum).
//
// Threads: main thread only; a value changed on another thread reaches the
// view at idle.

#include "ui/controls/ucontrol.h"

class UAlternateView : public UControl
{
public:
    DECLARE_CLASS_NAMES(UAlternateView, UControl)

    // Style flags.
    // After each choice the view sizes itself to its visible sub-views.
    static constexpr std::uint32_t kResizeToChild = 0x1;
    // With kResizeToChild every ancestor is sized to its visible sub-views.
    static constexpr std::uint32_t kResizeParents = 0x2;
    // The view stays enabled whatever the value's enabled state.
    static constexpr std::uint32_t kAlwaysActive = 0x4;
    // When no sub-view matches the value, the last one is shown.
    static constexpr std::uint32_t kLimitLast = 0x8;

    // value may be null (the control's default value).
    UAlternateView(const Rect& frame, UValue* value, std::uint32_t style);
    UAlternateView(const UAlternateView& other);
    ~UAlternateView() override;

    CmObject* clone() const override { return new UAlternateView(*this); }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    std::int32_t receiveMessage(FMessage* message) override;
    // The new sub-view is shown or hidden at once.
    bool addView(UView* view) override;
    bool attached(UView* parent) override;
    bool isEditable() override { return false; }

    // Shows the sub-view the value picks and hides the others.
    void applyChoice();

private:
    // Whether the choice was applied since the view first entered a window.
    bool chosen = false;
};
