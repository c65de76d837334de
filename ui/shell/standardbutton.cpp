/*
 * Makes push buttons from a scheme and registers itself as the standard dialogs' button maker
 * during static initialisation.
 */
#include "ui/shell/standardbutton.h"

#include "ui/controls/ucontrol.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ustandarddialog.h"

namespace
{
[[maybe_unused]] const bool installed = []
{
    UStandardDialog::setStandardButtonMaker(makeStandardButton);
    return true;
}();
} // namespace

UControl* makeStandardButton(UScheme* scheme, const char16_t* title, UValue* value)
{
    UScheme* maker = scheme ? scheme : UScheme::getDefault();
    UView* view =
        maker ? maker->createStandardControl(UScheme::kPushButton, Rect(), 0, value, title) : nullptr;
    // The scheme answers a UView, so the type is tested before the downcast; a null view passes
    // through as null.
    if (view && !view->isTypeOf("UControl", true))
    {
        view->release();
        return nullptr;
    }
    return static_cast<UControl*>(view);
}
