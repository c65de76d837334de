// Lets a matrix view with "close" end the window it lies in: a modal dialog
// hears that its value with tag 1 (OK) or -1 (Cancel) changed to 1, as when
// its button is pressed; a popup closes.

#include "base/onetimeprocedure.h"
#include "ui/controls/umatrixview.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/upopupwindow.h"
#include "ui/values/uintvalue.h"

namespace
{
bool closeMatrixWindow(URootView* root, bool ok)
{
    UWindow* window = asWindow(root);
    if (!window)
        return false;
    if (window->isTypeOf("UModalDialog", true))
    {
        auto* choice = new UIntValue(0, 1);
        choice->setTag(ok ? 1 : -1);
        choice->setValue(1);
        window->updateFrom(choice, 1);
        choice->release();
        return true;
    }
    if (window->isTypeOf("UPopupWindow", true))
    {
        window->closeNow();
        return true;
    }
    return false;
}

bool installMatrixWindowCloser()
{
    UMatrixView::setWindowCloser(closeMatrixWindow);
    return true;
}

OneTimeProcedure registration(true, installMatrixWindowCloser, "UMatrixView window closer", 50);
} // namespace
