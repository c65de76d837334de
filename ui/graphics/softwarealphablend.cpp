#include "ui/graphics/softwarealphablend.h"

#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/uphysicaldrawdevice.h"

#include <algorithm>

namespace
{
UDIBitmap* destinationBuffer = nullptr;
UDIBitmap* sourceBuffer = nullptr;

// A 32-bit buffer of at least width by height. The buffer has no constant
// alpha, so that drawing it copies its pixels.
UDIBitmap* bufferOf(UDIBitmap*& slot, std::int32_t width, std::int32_t height)
{
    if (slot && (slot->getWidth() < width || slot->getHeight() < height))
    {
        slot->release();
        slot = nullptr;
    }
    if (!slot)
    {
        slot = new UDIBitmap(Point(width, height), 32, nullptr);
        slot->setConstantAlpha(-1);
    }
    return slot->hasPixels() ? slot : nullptr;
}

std::uint8_t clampByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(std::min(value, 255));
}

// Mixes premultiplied 32-bit source pixels into the destination buffer:
// source over destination for the three colours and for the alpha, so that
// a 32-bit destination is left as opaque as the blend made it.
void blend32(UDIBitmap& destination, UDIBitmap& source, const Rect& area, std::uint8_t alpha)
{
    for (std::int32_t y = 0; y < area.height(); ++y)
    {
        std::uint8_t* d = destination.getRow(y);
        const std::uint8_t* s = source.getRow(area.top + y) + 4 * area.left;
        for (std::int32_t x = 0; x < area.width(); ++x, d += 4, s += 4)
        {
            const std::int32_t a = s[3];
            if (alpha < 255)
            {
                const std::int32_t k = (65025 - a * alpha) >> 8;
                for (int i = 0; i < 4; ++i)
                    d[i] = clampByte((s[i] * alpha + d[i] * k) >> 8);
            }
            else
                for (int i = 0; i < 4; ++i)
                    d[i] = clampByte(((d[i] * (255 - a)) >> 8) + s[i]);
        }
    }
}

bool releaseProcedure()
{
    releaseAlphaBlendBuffers();
    return true;
}

OneTimeProcedure releaseBuffersProcedure(false, releaseProcedure, "UAlphaBlend", 50);
} // namespace

void releaseAlphaBlendBuffers()
{
    for (UDIBitmap** slot : {&destinationBuffer, &sourceBuffer})
        if (*slot)
        {
            (*slot)->release();
            *slot = nullptr;
        }
}

bool softwareAlphaBlend(UPhysicalDrawDevice& device, const Rect& target, UBitmap& bitmap, const Rect& source,
                        std::uint8_t alpha, BitmapDrawMode)
{
    const std::int32_t width = target.width();
    const std::int32_t height = target.height();
    if (width <= 0 || height <= 0)
        return false;
    UDIBitmap* destination = bufferOf(destinationBuffer, width, height);
    if (!destination)
        return false;
    const Rect area(0, 0, width, height);
    destination->copyFromDevice(device, target, area);

    auto* dib = bitmap.isTypeOf("UDIBitmap", true) ? static_cast<UDIBitmap*>(&bitmap) : nullptr;
    const std::int32_t depth = dib ? dib->getDepth() : 0;
    Rect inside = source;
    const bool sourceInside = dib && dib->hasPixels() &&
                              inside.bound(Rect(0, 0, dib->getWidth(), dib->getHeight())) && inside == source;
    if (sourceInside && depth >= 24 && source.width() == width && source.height() == height)
    {
        if (depth == 32)
            blend32(*destination, *dib, source, alpha);
        else
            for (std::int32_t y = 0; y < height; ++y)
            {
                std::uint8_t* d = destination->getRow(y);
                const std::uint8_t* s = dib->getRow(source.top + y) + 3 * source.left;
                for (std::int32_t x = 0; x < width; ++x, d += 4, s += 3)
                {
                    for (int i = 0; i < 3; ++i)
                        d[i] = alpha < 255
                                   ? static_cast<std::uint8_t>((alpha * s[i] + (255 - alpha) * d[i]) >> 8)
                                   : s[i];
                    // The source is opaque: it covers by the constant alone.
                    d[3] = alpha < 255 ? clampByte(alpha + (((255 - alpha) * d[3]) >> 8)) : 255;
                }
            }
    }
    else
    {
        UDIBitmap* scaled = bufferOf(sourceBuffer, width, height);
        if (!scaled)
            return false;
        if (dib)
        {
            // A plain stretch of the pixels: drawing a bitmap with a constant
            // alpha would come back here.
            HDC from = CreateCompatibleDC(nullptr);
            HDC to = CreateCompatibleDC(nullptr);
            HGDIOBJ previousFrom = SelectObject(from, dib->getHandle());
            HGDIOBJ previousTo = SelectObject(to, scaled->getHandle());
            StretchBlt(to, 0, 0, width, height, from, source.left, source.top, source.width(),
                       source.height(), SRCCOPY);
            SelectObject(from, previousFrom);
            SelectObject(to, previousTo);
            DeleteDC(from);
            DeleteDC(to);
            // A picture without alpha covers what lies under it: the copy's
            // alpha bytes, which the stretch leaves empty, say so.
            if (depth < 32)
                scaled->setAlpha(255);
        }
        else
            scaled->drawFrom(bitmap, source, area, kBitmapNormal);
        blend32(*destination, *scaled, area, alpha);
    }
    destination->changed(1);
    return destination->draw(device, area, target, kBitmapNormal);
}
