#pragma once

// What a value offers when it shows its choices in a popup of its own
// instead of the option menu's list (a port chooser shows its ports with
// their partners, in two columns). The option menu asks its value for this
// interface when it is clicked; the value then opens its popup and applies
// the choice itself, as an edit.

#include "base/funknown.h"
#include "base/point.h"

class UView;

class IMenuPopupSelector : public FUnknown
{
public:
    // Opens the popup with its top-left corner at the point (window
    // coordinates of the owner's window) for the owner control; true when
    // it opened. The popup edits the value when a choice is made and closes
    // itself.
    virtual bool runPopup(const Point& where, UView* owner) = 0;
    // Closes the popup, if open, without a choice (its owner goes away).
    virtual void closePopup() = 0;

    static constexpr FUID iid{0xB7DF9166, 0xF2AD4348, 0x983898FE, 0xAD64C59F};
};
