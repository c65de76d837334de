#pragma once

// UKeyCodeEdit: the key field of the key command editor. It holds one key
// and shows its text with translated names; a key pressed in it becomes
// its key, except a modifier pressed alone and the keys that keep their
// usual role in the dialog (Tab, Shift+Tab, PgUp, PgDown, F1). It takes
// the keyboard focus (a click or Tab), and while it has it the field shows
// the scheme's selection colour, so that the user sees where keys go.
//
// Threads: main thread only.

#include "ui/controls/utextdisplay.h"
#include "ui/values/ukeycode.h"

class UKeyCodeEdit : public UTextDisplay
{
public:
    DECLARE_CLASS_NAMES(UKeyCodeEdit, UTextDisplay)

    // A bordered field without title beside the given style.
    UKeyCodeEdit(const Rect& frame, std::uint32_t style);
    UKeyCodeEdit(const UKeyCodeEdit& other) = default;
    CmObject* clone() const override { return new UKeyCodeEdit(*this); }

    const UKeyCode& getKey() const { return key; }
    // Shows the key; no change is announced.
    void setKey(const UKeyCode& newKey);

    // Takes the key (see above), shows it and announces a change (1).
    bool onKeyDown(UKeyCode& pressed) override;
    bool onMouseDown(Point& local) override;
    void onFocusTaken() override;
    void onFocusLost() override;

private:
    // The field's colours with and without the focus.
    void applyColors(bool focused);

    UKeyCode key;
    UBrush unfocused;
};
