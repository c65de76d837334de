/*
 * Places text in rectangles using only the device's virtual measuring and drawing calls, and puts
 * clip rectangles into a form with no negative extent.
 */
#include "ui/graphics/udrawdevice.h"

void UDrawDevice::drawStringInRect(const char16_t* text, const Rect& rect, std::int32_t align,
                                   std::int32_t inset)
{
    if (!text)
        return;
    const std::int32_t width = getStringWidth(text);
    UFontMetrics metrics;
    getFontMetrics(metrics);
    Point point;
    switch (align & 0xF)
    {
    case kAlignLeft:
        point.x = rect.left + inset;
        break;
    case kAlignRight:
        // The right edge is exclusive: right 100, width 30 and inset 2 give x 67.
        point.x = rect.right - width - inset - 1;
        break;
    default:
        point.x = rect.left + (rect.right - rect.left - width) / 2;
        break;
    }
    switch (align & 0xF0)
    {
    case kAlignTop:
        point.y = rect.top + metrics.ascent - metrics.descent;
        break;
    case kAlignBottom:
        point.y = rect.bottom;
        break;
    default:
        // Centres the box of ascent plus descent: in 0 to 20 with ascent 9 and descent 3 the
        // baseline is 9 + 8 / 2 = 13.
        point.y = rect.top + metrics.ascent + (rect.bottom - rect.top - metrics.ascent - metrics.descent) / 2;
        break;
    }
    drawString(text, point);
}

void UDrawDevice::drawChar(char16_t c, const Point& point)
{
    const char16_t text[2] = {c, 0};
    drawString(text, point);
}

Rect UDrawDevice::normalizedClip(const Rect& rect)
{
    Rect clip = rect;
    if (clip.right < clip.left)
        clip.left = clip.right;
    if (clip.bottom < clip.top)
        clip.top = clip.bottom;
    return clip;
}
