/*
 * Carries state both ways: a new value sets the native check mark, and a click goes to the value
 * through press.
 */
#include "ui/shell/msradiobutton.h"

#include "ui/controls/ucontrol.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"

// BS_RADIOBUTTON does not check itself on a click, so the mark waits for setValue.
MsRadioButton::MsRadioButton(UControl* control, const Rect& r, HWND parent)
    : MsControl(control, u"BUTTON", BS_RADIOBUTTON, r, parent)
{
    followNativeWindow();
    if (UScheme* scheme = control->getScheme())
        setFont(scheme->getFont(UScheme::kLabelFont));
}

void MsRadioButton::setValue(UValue* value)
{
    if (hwnd && value)
        SendMessageW(hwnd, BM_SETCHECK, value->getValue() != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MsRadioButton::onCommand()
{
    press(view->getValueObject()->getMax());
}
