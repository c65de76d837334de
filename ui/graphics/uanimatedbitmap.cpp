/*
 * Offers the drawing to a running animation first; mode reaches only the delegate, since
 * animations take none.
 */
#include "ui/graphics/uanimatedbitmap.h"

#include "ui/graphics/uphysicaldrawdevice.h"

bool UAnimatedBitmap::draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
                           BitmapDrawMode mode)
{
    if (running && running->draw(device, source, target))
        return true;
    return UDelegatedBitmap::draw(device, source, target, mode);
}
