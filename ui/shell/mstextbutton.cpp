/*
 * Wraps a native push button whose frame follows the view's default flag and whose clicks reach
 * the value through press.
 */
#include "ui/shell/mstextbutton.h"

#include "ui/controls/ucontrol.h"
#include "ui/values/uvalue.h"

MsTextButton::MsTextButton(UControl* control, const Rect& r, HWND parent)
    : MsControl(control, u"BUTTON", control->getDefaultFlag() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, r, parent)
{
    followNativeWindow();
    // The stock font belongs to the system, so it is not deleted here.
    if (hwnd)
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

void MsTextButton::updateStyle()
{
    if (hwnd)
        SendMessageW(hwnd, BM_SETSTYLE, view->getDefaultFlag() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void MsTextButton::onCommand()
{
    press(view->getValueObject()->getMax());
}
