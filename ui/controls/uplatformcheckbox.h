#pragma once

// UPlatformCheckBox and UPlatformRadioButton: a native check box and radio
// button of the platform (see UPlatformControl), sized to their title as
// the platform measures it. Both want the keyboard focus. The space bar
// toggles a check box inside a modal dialog and switches a radio button
// on anywhere; both report the change as an edit.
//
// Threads: main thread only.

#include "ui/controls/uplatformcontrol.h"

class UPlatformCheckBox : public UPlatformControl
{
public:
    DECLARE_CLASS_NAMES(UPlatformCheckBox, UPlatformControl)

    // value may be null: a plain boolean value is made.
    UPlatformCheckBox(const Rect& frame, UValue* value, const char16_t* title);
    UPlatformCheckBox(const UPlatformCheckBox& other) = default;
    ~UPlatformCheckBox() override;
    CmObject* clone() const override { return new UPlatformCheckBox(*this); }

    bool onKeyDown(UKeyCode& key) override;
    // The width becomes the measured one; left, top and bottom stay.
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;
};

class UPlatformRadioButton : public UPlatformCheckBox
{
public:
    DECLARE_CLASS_NAMES(UPlatformRadioButton, UPlatformCheckBox)

    UPlatformRadioButton(const Rect& frame, UValue* value, const char16_t* title);
    UPlatformRadioButton(const UPlatformRadioButton& other) = default;
    ~UPlatformRadioButton() override;
    CmObject* clone() const override { return new UPlatformRadioButton(*this); }

    bool onKeyDown(UKeyCode& key) override;
    // The width changes at the side the view is attached to (centred on
    // the old place when attached to neither or both); the height changes
    // at the bottom.
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;
};
