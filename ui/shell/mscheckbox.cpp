/*
 * Turns clicks on a Windows check box into edits of the control's value, and shows that value as
 * the box's mark.
 */
#include "ui/shell/mscheckbox.h"

#include "ui/controls/ucontrol.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"

MsCheckBox::MsCheckBox(UControl* control, const Rect& r, HWND parent)
    : MsControl(control, u"BUTTON", BS_AUTOCHECKBOX, r, parent)
{
    followNativeWindow();
    if (UScheme* scheme = control->getScheme())
        setFont(scheme->getFont(UScheme::kLabelFont));
}

void MsCheckBox::setValue(UValue* value)
{
    if (hwnd && value)
        SendMessageW(hwnd, BM_SETCHECK, value->getValue() != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MsCheckBox::onCommand()
{
    // A value above the minimum drops to it, else it jumps to the maximum: in 0 to 10, 4 becomes
    // 0, then 10.
    UValue* value = view->getValueObject();
    // The box shows the value, not its own automatic check.
    press(value->getValue() > value->getMin() ? value->getMin() : value->getMax());
    view->updateFrom(view->getValueObject(), 1);
}
