/*
 * Shifts the rectangle that lies in this bitmap by the section's origin and leaves the transfer to
 * the base class.
 */
#include "ui/graphics/ubitmapsection.h"

bool UBitmapSection::copyFromDevice(UPhysicalDrawDevice& device, const Rect& source, const Rect& target)
{
    return UDelegatedBitmap::copyFromDevice(device, source, moved(target));
}

bool UBitmapSection::drawFrom(UBitmap& source, const Rect& sourceRect, const Rect& target,
                              BitmapDrawMode mode)
{
    return UDelegatedBitmap::drawFrom(source, sourceRect, moved(target), mode);
}

// Here the section is read, so the source moves; the target belongs to the device and stays.
bool UBitmapSection::draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
                          BitmapDrawMode mode)
{
    return UDelegatedBitmap::draw(device, moved(source), target, mode);
}
