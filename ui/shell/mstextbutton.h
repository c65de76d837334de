#pragma once

// MsTextButton: the native push button of a UTextButton (see MsControl). It
// shows the default button's heavier frame while the view is its dialog's
// default button, and a click presses the button: the view's value goes to
// its maximum as an edit.
//
// Threads: main thread only.

#include "ui/shell/mscontrol.h"

class MsTextButton : public MsControl
{
public:
    DECLARE_CLASS_NAMES(MsTextButton, MsControl)

    MsTextButton(UControl* view, const Rect& windowRect, HWND parent);

    // The default look follows the view's default flag.
    void updateStyle() override;
    void onCommand() override;
};
