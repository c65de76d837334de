/*
 * Makes a platform progress bar from a progress bar element's rectangle, value and style, and
 * registers that maker during static initialisation so that templates can use the kind without
 * further set-up.
 */
#include "ui/controls/progressbarviewmaker.h"

#include "ui/controls/uplatformprogressbar.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"

namespace
{
UView* makeProgressBar(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIProgressBarElement&>(request.element);
    return new UPlatformProgressBar(request.rect, request.value, element.style);
}

[[maybe_unused]] const bool registered = []
{
    registerProgressBarViewMaker();
    return true;
}();
} // namespace

void registerProgressBarViewMaker()
{
    registerViewMaker(UIProgressBarElement::kType, makeProgressBar);
}
