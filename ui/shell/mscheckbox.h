#pragma once

// MsCheckBox: the native check box of a UPlatformCheckBox (see MsControl),
// in the scheme's label font. It is checked while the value is not 0; a
// click toggles the value between its minimum and its maximum as an edit.
//
// Threads: main thread only.

#include "ui/shell/mscontrol.h"

class MsCheckBox : public MsControl
{
public:
    DECLARE_CLASS_NAMES(MsCheckBox, MsControl)

    MsCheckBox(UControl* view, const Rect& windowRect, HWND parent);

    void setValue(UValue* value) override;
    void onCommand() override;
};
