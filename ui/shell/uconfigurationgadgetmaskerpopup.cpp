/*
 * Shapes a mask-coloured popup and works out, in screen coordinates, the rectangle it needs to
 * cover a window.
 */
#include "ui/shell/uconfigurationgadgetmaskerpopup.h"

#include "ui/graphics/ubrush.h"
#include "ui/shell/udesktop.h"

UConfigurationGadgetMaskerPopup::UConfigurationGadgetMaskerPopup(const Rect& frame, const RgbColor& mask)
    : UPopupWindow(frame, kRememberOpacity, u"")
{
    setBackgroundColor(UBrush(mask));
    setOpacity(kOpacity);
}

Rect UConfigurationGadgetMaskerPopup::coverOf(URootView& window)
{
    Point origin(0, 0);
    window.localToScreen(origin);
    Rect cover(origin.x, origin.y, origin.x + window.getWidth(), origin.y + window.getHeight());
    // With the main screen starting at x 0, a window from -100 to 400 is covered from 0 to 400.
    if (UDesktop* desktop = UDesktop::get())
    {
        Rect clipped;
        if (cover.intersection(desktop->getMainScreenRect(), clipped))
            cover = clipped;
    }
    return cover;
}
