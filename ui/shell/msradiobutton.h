#pragma once

// MsRadioButton: the native radio button of a UPlatformRadioButton (see
// MsControl), in the scheme's label font. It is on while the value is not
// 0; a click sets the value to its maximum as an edit (the value's other
// buttons follow their values).
//
// Threads: main thread only.

#include "ui/shell/mscontrol.h"

class MsRadioButton : public MsControl
{
public:
    DECLARE_CLASS_NAMES(MsRadioButton, MsControl)

    MsRadioButton(UControl* view, const Rect& windowRect, HWND parent);

    void setValue(UValue* value) override;
    void onCommand() override;
};
