/*
 * Covers a destination rectangle by issuing draw calls for pieces of a bitmap, cutting source and
 * target alike at the far edge so that pieces are not scaled, except in drawBitmapFitted. The
 * repeat functions walk whole tiles and then one remainder; drawBitmapRepeatXY stacks rows of
 * drawBitmapRepeatX. The margin and border forms share drawSliced, which builds each band from a
 * SlicedRow, and drawTiledHorizontal uses one such row directly. Clip tests skip pieces outside
 * the clip but do not cut those that cross it.
 */
#include "ui/graphics/bitmaptiling.h"

#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawdevice.h"

#include <algorithm>

namespace
{
bool meets(const Rect& target, const Rect* clip)
{
    // Strict comparisons: rectangles that only share an edge do not meet, and a null clip lets
    // everything through.
    return !clip || (target.left < clip->right && clip->left < target.right && target.top < clip->bottom &&
                     clip->top < target.bottom);
}

// A row of the sliced forms: a left part, a middle repeated across, a right
// part where the middle ended. Source rows sourceTop..sourceTop + height.
struct SlicedRow
{
    UDrawDevice& device;
    UBitmap& bitmap;
    const Rect& destination;
    const Rect* clip;
    std::int32_t bitmapWidth;
    std::int32_t left;
    std::int32_t right;
    BitmapDrawMode mode;

    void part(const Rect& source, const Rect& target) const
    {
        // Zero margins and used-up space give empty targets, which are dropped here so callers
        // need not test for them.
        if (!target.isEmpty() && meets(target, clip))
            device.drawBitmap(&bitmap, source, target, mode);
    }

    // The x where the repeated middle ended.
    std::int32_t middle(std::int32_t y, std::int32_t height, std::int32_t sourceTop) const
    {
        // Must be above zero or the loop never advances; both users of SlicedRow check this before
        // building one. With a bitmap 30 wide, margins of 10 and a destination from 0 to 45, tiles
        // start at 10, 20 and 30, the last only 5 wide, and 35 is returned.
        const std::int32_t middleWidth = bitmapWidth - left - right;
        std::int32_t end = destination.left + left;
        for (std::int32_t x = end; x < destination.right - right; x += middleWidth)
        {
            const std::int32_t width = std::min(middleWidth, destination.right - right - x);
            part(Rect(left, sourceTop, left + width, sourceTop + height), Rect(x, y, x + width, y + height));
            end = x + width;
        }
        return end;
    }

    void leftPart(std::int32_t y, std::int32_t height, std::int32_t sourceTop) const
    {
        part(Rect(0, sourceTop, left, sourceTop + height),
             Rect(destination.left, y, destination.left + left, y + height));
    }

    void rightPart(std::int32_t x, std::int32_t y, std::int32_t height, std::int32_t sourceTop) const
    {
        part(Rect(bitmapWidth - right, sourceTop, bitmapWidth, sourceTop + height),
             Rect(x, y, x + right, y + height));
    }

    void whole(std::int32_t y, std::int32_t height, std::int32_t sourceTop) const
    {
        leftPart(y, height, sourceTop);
        // middle runs first, as an argument, because its result places the right part.
        rightPart(middle(y, height, sourceTop), y, height, sourceTop);
    }
};

void drawSliced(UDrawDevice& device, const Rect& destination, const Rect* clip, UBitmap& bitmap,
                const Rect& margins, bool withCentre, BitmapDrawMode mode)
{
    const std::int32_t width = bitmap.getWidth();
    const std::int32_t height = bitmap.getHeight();
    const std::int32_t middleHeight = height - margins.top - margins.bottom;
    // With no middle there is nothing to repeat, so the borders are not drawn either.
    if (width - margins.left - margins.right <= 0 || middleHeight <= 0)
        return;
    const SlicedRow row{device, bitmap, destination, clip, width, margins.left, margins.right, mode};
    const std::int32_t bottomBand = destination.bottom - margins.bottom;

    if (meets(Rect(destination.left, destination.top, destination.right, destination.top + margins.top),
              clip))
        row.whole(destination.top, margins.top, 0);

    if (meets(Rect(destination.left, destination.top + margins.top, destination.right, bottomBand), clip))
        for (std::int32_t y = destination.top + margins.top;; y += middleHeight)
        {
            // The last row is cut at the bottom band. For a bitmap 30 high with margins of 10 and
            // a destination from 0 to 45, the rows are 10 to 20, 20 to 30 and 30 to 35; the next
            // y, 40, ends the loop.
            const std::int32_t rowBottom = std::min(y + middleHeight, bottomBand);
            if (rowBottom <= y)
                break;
            if (withCentre)
                row.whole(y, rowBottom - y, margins.top);
            else
            {
                row.leftPart(y, rowBottom - y, margins.top);
                // No middle is walked here, so the right column's x comes from the destination's
                // edge.
                row.rightPart(destination.right - margins.right, y, rowBottom - y, margins.top);
            }
        }

    if (meets(Rect(destination.left, bottomBand, destination.right, destination.bottom), clip))
        row.whole(bottomBand, margins.bottom, height - margins.bottom);
}
} // namespace

void drawBitmapRepeatX(UDrawDevice& device, UBitmap& bitmap, const Rect& destination, const Rect& clip)
{
    const std::int32_t w = bitmap.getWidth();
    if (w <= 0)
        return;
    // The source height is the destination's, not the bitmap's; drawBitmapRepeatXY relies on this
    // to cut its last row.
    const std::int32_t h = destination.height();
    std::int32_t x = destination.left;
    // Whole tiles only. A bitmap 100 wide over 0 to 250 gives tiles at 0 and 100, leaving x at 200
    // for a cut piece 50 wide; a destination narrower than one tile goes straight to the cut
    // piece.
    for (; x <= destination.right - w; x += w)
        if (x <= clip.right && x + w >= clip.left)
            device.drawBitmap(&bitmap, Rect(0, 0, w, h), Rect(x, destination.top, x + w, destination.bottom),
                              kBitmapNormal);
    if (x < destination.right && x <= clip.right)
        device.drawBitmap(&bitmap, Rect(0, 0, destination.right - x, h),
                          Rect(x, destination.top, destination.right, destination.bottom), kBitmapNormal);
}

void drawBitmapRepeatY(UDrawDevice& device, UBitmap& bitmap, const Rect& destination, const Rect& clip)
{
    const std::int32_t h = bitmap.getHeight();
    if (h <= 0)
        return;
    const std::int32_t w = destination.width();
    std::int32_t y = destination.top;
    for (; y <= destination.bottom - h; y += h)
        if (y <= clip.bottom && y + h >= clip.top)
            device.drawBitmap(&bitmap, Rect(0, 0, w, h), Rect(destination.left, y, destination.right, y + h),
                              kBitmapNormal);
    if (y < destination.bottom && y <= clip.bottom)
        device.drawBitmap(&bitmap, Rect(0, 0, w, destination.bottom - y),
                          Rect(destination.left, y, destination.right, destination.bottom), kBitmapNormal);
}

void drawBitmapRepeatXY(UDrawDevice& device, UBitmap& bitmap, const Rect& destination, const Rect& clip)
{
    const std::int32_t h = bitmap.getHeight();
    // The width is tested here as well, to stop before walking rows that would each draw nothing.
    if (h <= 0 || bitmap.getWidth() <= 0)
        return;
    std::int32_t y = destination.top;
    for (; y <= destination.bottom - h; y += h)
        if (y <= clip.bottom && y + h >= clip.top)
            drawBitmapRepeatX(device, bitmap, Rect(destination.left, y, destination.right, y + h), clip);
    if (y < destination.bottom && y <= clip.bottom)
        drawBitmapRepeatX(device, bitmap, Rect(destination.left, y, destination.right, destination.bottom),
                          clip);
}

void drawBitmapFitted(UDrawDevice& device, UBitmap& bitmap, const Rect& destination, bool force)
{
    Rect own;
    bitmap.getRect(own);
    const std::int32_t bw = own.width();
    const std::int32_t bh = own.height();
    if (bw <= 0 || bh <= 0)
        return;
    const std::int32_t dw = destination.width();
    const std::int32_t dh = destination.height();
    if (force || dw < bw || dh < bh)
    {
        // The height that goes with the full width. A 200 by 100 bitmap in a 100 by 80 area gives
        // 50, placed 15 down; in a 100 by 40 area 50 is too high, so the width shrinks to 80,
        // placed 10 in. Multiplying before dividing keeps the fraction from being lost early.
        const std::int32_t d = dw * bh / bw;
        Rect target;
        if (dh < d)
        {
            const std::int32_t narrowed = bw * dh / bh;
            target.left = destination.left + (dw - narrowed) / 2;
            target.top = destination.top;
            target.right = target.left + narrowed;
            target.bottom = target.top + dh;
        }
        else
        {
            target.left = destination.left;
            target.top = destination.top + (dh - d) / 2;
            target.right = target.left + dw;
            target.bottom = target.top + d;
        }
        device.drawBitmap(&bitmap, own, target, kBitmapNormal);
        return;
    }
    own.center(destination);
    device.drawBitmapAt(&bitmap, Point(own.left, own.top), kBitmapTransparent);
}

void drawTiledMargins(UDrawDevice& device, const Rect& destination, const Rect* clip, UBitmap& bitmap,
                      const Rect& margins, BitmapDrawMode mode)
{
    drawSliced(device, destination, clip, bitmap, margins, true, mode);
}

void drawTiledBorder(UDrawDevice& device, const Rect& destination, const Rect* clip, UBitmap& bitmap,
                     const Rect& margins, BitmapDrawMode mode)
{
    drawSliced(device, destination, clip, bitmap, margins, false, mode);
}

void drawTiledHorizontal(UDrawDevice& device, const Rect& destination, const Rect& clip, UBitmap& bitmap,
                         const Rect& margins)
{
    const std::int32_t width = bitmap.getWidth();
    const std::int32_t height = bitmap.getHeight();
    if (width - margins.left - margins.right <= 0)
        return;
    const SlicedRow row{device, bitmap,       destination,   &clip,
                        width,  margins.left, margins.right, kBitmapTransparent};
    // The row takes the bitmap's full height from destination.top; destination.bottom plays no
    // part.
    row.whole(destination.top, height, 0);
}
