#pragma once

// The buttons standard dialogs get in the window tests: a plain control
// that can be the default button, made through the standard button maker.

#include "ui/controls/ucontrol.h"
#include "ui/values/uvalue.h"

class UScheme;

class TestStandardButton : public UControl
{
public:
    TestStandardButton(const char16_t* title, UValue* value) : UControl(Rect(0, 0, 70, 20), title, value, 0)
    {
        if (!value)
            getValueObject()->setMax(1);
    }
    bool canBeDefault() override { return true; }
};

inline UControl* makeTestStandardButton(UScheme*, const char16_t* title, UValue* value)
{
    return new TestStandardButton(title, value);
}
