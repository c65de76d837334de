#pragma once

// UTextButton: the push button with a title that the platform's native
// button draws (see UPlatformControl), the scheme's standard push button. A
// press, by the mouse on the native button or by Return or Enter while the
// button has the focus, sets the value to its maximum as an edit. It can be
// a dialog's default button (the native button then shows the default
// look) and keeps the access key the dialog gives it. The wheel does
// nothing to it.
//
// With a title it sizes itself: as wide as the platform measures the title
// and at least the scheme's "buttonwidth" wide and "buttonheight" high; the
// width changes at the side the button is attached to (centred when
// attached to both sides or neither), the height at the bottom.
//
// Threads: main thread only.

#include "ui/controls/uplatformcontrol.h"
#include "ui/values/ukeycode.h"

class UTextButton : public UPlatformControl
{
public:
    DECLARE_CLASS_NAMES(UTextButton, UPlatformControl)

    // value may be null (the control's default value). An empty frame is
    // sized at once.
    UTextButton(const Rect& frame, UValue* value, const char16_t* title, std::uint32_t style);
    UTextButton(const UTextButton& other) = default;
    ~UTextButton() override;
    CmObject* clone() const override { return new UTextButton(*this); }

    // The native button follows the default look.
    void setDefaultFlag(bool on) override;
    bool getDefaultFlag() override { return defaultButton; }
    bool canBeDefault() override { return true; }
    // The access key: false while none is set.
    bool getAccessKey(UKeyCode& key) override;
    bool setAccessKey(const UKeyCode& key) override;

    // "Wheel" is refused (0); other messages go to the control.
    std::int32_t receiveMessage(FMessage* message) override;
    bool onKeyDown(UKeyCode& key) override;
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;

private:
    bool defaultButton = false;
    UKeyCode shortcut;
};
