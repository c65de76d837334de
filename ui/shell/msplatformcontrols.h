#pragma once

// MsPlatformControls: the platform's native controls as the control layer
// asks for them (PlatformControlService). MsEventHandler::startup installs
// it unless another service is there. A control gets its native window by
// its class: "UTextButton" a push button (MsTextButton), "UPlatformCheckBox"
// a check box, "UPlatformRadioButton" a radio button, "UScrollBar" a scroll
// bar, "UTextEditorView" the multi-line editor, "UPlatformProgressBar" a
// progress bar; other classes, and views in no window with a native
// window, get none. Text edits get their in-place field (MsTextEdit).
//
// Threads: main thread only.

#include "ui/controls/platformcontrolservice.h"

class MsPlatformControls : public PlatformControlService
{
public:
    [[nodiscard]] IPlatformControl* createPlatformControl(UControl* view, const Rect& windowRect) override;
    // For buttons, check boxes and radio buttons: the width of the title in
    // the scheme's label font plus 25 (20 for boxes), the height the view's.
    [[nodiscard]] bool measurePlatformButton(UControl* view, Rect& out) override;
    [[nodiscard]] IPlatformTextEdit* createPlatformTextEdit(UTextEdit* view, const Rect& windowRect) override;

    // The one instance.
    static MsPlatformControls& instance();
};
