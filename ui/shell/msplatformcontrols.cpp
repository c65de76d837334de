/*
 * Chooses the native Win32 counterpart of a control by asking the view for its class, and measures
 * button-like controls without building one. Creation needs a native parent window first; then the
 * first class that matches decides the wrapper, and a shared helper turns a wrapper without a
 * window into null. Measuring uses a screen device context with the view's title and label font,
 * and keeps the view's height.
 */
#include "ui/shell/msplatformcontrols.h"

#include "ui/controls/ucontrol.h"
#include "ui/controls/uscrollbar.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/mscheckbox.h"
#include "ui/shell/msprogressbar.h"
#include "ui/shell/msradiobutton.h"
#include "ui/shell/msscrollbar.h"
#include "ui/shell/mstextbutton.h"
#include "ui/shell/mstextedit.h"
#include "ui/shell/mstexteditorview.h"

namespace
{
// What the native control of a kind needs beside the view's title.
constexpr std::int32_t kButtonPadding = 25;
constexpr std::int32_t kBoxPadding = 20;

// A control with one reference for the caller, or null when its native
// window could not be made.
IPlatformControl* handedOut(MsControl* control)
{
    if (control->getHandle())
        return control;
    // The caller gets no pointer it could release, so the one reference has to be dropped here.
    control->release();
    return nullptr;
}
} // namespace

MsPlatformControls& MsPlatformControls::instance()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid while the program runs.
    static MsPlatformControls controls;
    return controls;
}

IPlatformControl* MsPlatformControls::createPlatformControl(UControl* view, const Rect& r)
{
    HWND parent = nativeWindowOf(view);
    if (!parent)
        return nullptr;
    if (view->isTypeOf("UTextButton", true))
        return handedOut(new MsTextButton(view, r, parent));
    // A radio button is a kind of check box here: it is asked for first.
    if (view->isTypeOf("UPlatformRadioButton", true))
        return handedOut(new MsRadioButton(view, r, parent));
    if (view->isTypeOf("UPlatformCheckBox", true))
        return handedOut(new MsCheckBox(view, r, parent));
    if (view->isTypeOf("UScrollBar", true))
        return handedOut(new MsScrollBar(static_cast<UScrollBar*>(view), r, parent));
    if (view->isTypeOf("UTextEditorView", true))
        return handedOut(new MsTextEditorView(view, r, parent));
    if (view->isTypeOf("UPlatformProgressBar", true))
        return handedOut(new MsProgressBar(view, r, parent));
    return nullptr;
}

bool MsPlatformControls::measurePlatformButton(UControl* view, Rect& out)
{
    if (!view)
        return false;
    const bool box =
        view->isTypeOf("UPlatformCheckBox", true) || view->isTypeOf("UPlatformRadioButton", true);
    if (!box && !view->isTypeOf("UTextButton", true))
        return false;
    UScheme* scheme = view->getScheme();
    // This font is made for the measurement alone and deleted below; without a scheme the device
    // context measures with its default font.
    HFONT font = scheme ? scheme->getFont(UScheme::kLabelFont).createPlatformFont() : nullptr;
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    const String& title = view->getTitle();
    SIZE size{};
    GetTextExtentPoint32W(dc, title.text16(), title.length(), &size);
    // A font still selected into a device context must not be deleted, so the previous one goes
    // back first.
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    if (font)
        DeleteObject(font);
    const Rect frame = view->getFrame();
    // A title 60 pixels wide gives a push button 85 wide and a check box 80; left and top stay the
    // view's.
    out = Rect(frame.left, frame.top, frame.left + size.cx + (box ? kBoxPadding : kButtonPadding),
               frame.top + frame.height());
    return true;
}

IPlatformTextEdit* MsPlatformControls::createPlatformTextEdit(UTextEdit* view, const Rect& r)
{
    return MsTextEdit::create(view, r);
}
