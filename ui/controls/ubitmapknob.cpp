#include "ui/controls/ubitmapknob.h"

#include "ui/graphics/dibimageoperations.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"

#include <numbers>

namespace
{
// The buffer's key colour and the value text's colour (standard colour).
constexpr std::int32_t kWhite = 1;

// The buffer a turned handle is drawn into: as large and as deep (24 bits)
// as a handle it can turn. A bitmap made in code blends at a constant
// opacity, which would ignore the key colour; the buffer has none, so that
// what the turned handle does not cover shows the knob beneath.
UDIBitmap* makeRotationBuffer(UBitmap& handle)
{
    auto* buffer = new UDIBitmap(Point(handle.getWidth(), handle.getHeight()), 24, nullptr);
    buffer->setConstantAlpha(-1);
    return buffer;
}
} // namespace

UBitmapKnob::UBitmapKnob(const Rect& frame, std::uint32_t style, UValue* value, UBitmap* handle,
                         UBitmap* background, const Point& offset)
    : UKnob(frame, style, value), handle(handle), background(background), offset(offset)
{
    if (handle)
    {
        handle->addRef();
        radius = (frame.width() - handle->getWidth()) / 2;
        if (style & kRotateHandle)
            rotated = makeRotationBuffer(*handle);
    }
    if (background)
        background->addRef();
}

UBitmapKnob::UBitmapKnob(const UBitmapKnob& other)
    : UKnob(other), handle(other.handle), background(other.background), offset(other.offset)
{
    if (handle)
        handle->addRef();
    if (background)
        background->addRef();
    if (other.rotated)
        rotated = makeRotationBuffer(*handle);
}

UBitmapKnob::~UBitmapKnob()
{
    if (rotated)
        rotated->release();
    if (handle)
        handle->release();
    if (background)
        background->release();
}

void UBitmapKnob::drawBody(UDrawDevice& device, bool force)
{
    if (!background || (hasFlag(kLayoutSuspended) && !force))
        return;
    device.drawBitmap(background, Rect(offset.x, offset.y, offset.x + getWidth(), offset.y + getHeight()),
                      Rect(0, 0, getWidth(), getHeight()), kBitmapNormal);
}

void UBitmapKnob::eraseHandle(UDrawDevice& device, bool force)
{
    if (!handle || lastPoint == Point(-1, -1) || !background)
    {
        drawBody(device, force);
        return;
    }
    const Rect under(lastPoint.x, lastPoint.y, lastPoint.x + handle->getWidth() + 1,
                     lastPoint.y + handle->getHeight() + 1);
    Rect source = under;
    source.offset(offset.x, offset.y);
    device.drawBitmap(background, source, under, kBitmapNormal);
}

void UBitmapKnob::drawHandle(UDrawDevice& device, const Point& end)
{
    if (!handle)
        UKnob::drawHandle(device, end);
    else if (rotated && handle->isTypeOf("UDIBitmap", true) && handle->getDepth() == rotated->getDepth())
    {
        // Turned over three quarters, whatever the knob's kind.
        const double range = static_cast<double>(value->getMax()) - value->getMin();
        const double turn =
            range > 0 ? (value->getValue() - value->getMin()) * (3 * std::numbers::pi / 2) / range : 0.0;
        rotated->fill(UColor::standard(kWhite));
        rotateByAngle(*rotated, *static_cast<UDIBitmap*>(handle),
                      static_cast<float>(turn + 5 * std::numbers::pi / 4));
        rotated->setTransparentColor(UColor::standard(kWhite));
        device.drawBitmapAt(rotated, end, kBitmapTransparent);
    }
    else
        device.drawBitmapAt(handle, end, kBitmapTransparent);
    lastPoint = end;
    if (style < kShowValue)
        return;
    String text;
    value->toString(text);
    UScheme* scheme = getScheme();
    UFont font = scheme ? scheme->getFont(UScheme::kSmallDataFont) : UFont();
    font.setColor(UColor::standard(kWhite));
    font.setMode(0);
    device.setFont(font);
    device.drawStringInRect(text.text16(), Rect(2, 1, getWidth(), getHeight()), 0, 0);
}
