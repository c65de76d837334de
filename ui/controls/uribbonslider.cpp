/*
 * Draws a slider whose track is one film strip frame picked by the value, with a bitmap at the
 * handle's place. Each constructor takes a reference on the images it is given and the destructor
 * gives it back, so a copy can outlive its source.
 */
#include "ui/controls/uribbonslider.h"

#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/ufilmstrip.h"
#include "ui/values/uvalue.h"

#include <cmath>

URibbonSlider::URibbonSlider(const Rect& frame, std::uint32_t style, UValue* value, UFilmStrip* ribbon,
                             std::int32_t multiplier, UBitmap* handle)
    : USlider(frame, style, value), ribbon(ribbon), handle(handle), multiplier(multiplier)
{
    if (ribbon)
        ribbon->addRef();
    if (handle)
        handle->addRef();
}

URibbonSlider::URibbonSlider(const URibbonSlider& other)
    : USlider(other), ribbon(other.ribbon), handle(other.handle), multiplier(other.multiplier)
{
    if (ribbon)
        ribbon->addRef();
    if (handle)
        handle->addRef();
}

URibbonSlider::~URibbonSlider()
{
    if (ribbon)
        ribbon->release();
    if (handle)
        handle->release();
}

float URibbonSlider::getRibbonPosition()
{
    float position = value->getNormalized();
    // Keeps only the fraction of the stretched position: with multiplier 3, a normalized 0.5
    // becomes 1.5 and gives 0.5. The value's maximum gives 0, the strip's start.
    if (multiplier > 0)
        position = std::fmod(position * static_cast<float>(multiplier), 1.0f);
    return position;
}

void URibbonSlider::drawTrack(UDrawDevice& device, const Rect&)
{
    if (ribbon)
        ribbon->drawFrame(device, Point(0, 0), getRibbonPosition(), kBitmapNormal);
}

void URibbonSlider::drawHandle(UDrawDevice& device, const Rect& at)
{
    if (handle)
        device.drawBitmapAt(handle, Point(at.left, at.top), kBitmapNormal);
}
