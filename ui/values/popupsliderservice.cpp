/*
 * Passes popup requests to one installed function; the result tells only whether there was an
 * opener, not how the drag ended.
 */
#include "ui/values/popupsliderservice.h"

namespace
{
PopupSliderOpener installed = nullptr;
} // namespace

PopupSliderOpener setPopupSliderOpener(PopupSliderOpener opener)
{
    PopupSliderOpener previous = installed;
    installed = opener;
    return previous;
}

bool openPopupSlider(UView* owner, const Point& screenPoint, UValue* value, std::int32_t direction)
{
    if (!installed)
        return false;
    installed(owner, screenPoint, value, direction);
    return true;
}
