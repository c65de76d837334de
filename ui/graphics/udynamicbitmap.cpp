/*
 * Works out where the nine slices of a delegate land in a target and draws them in three rows.
 * draw first derives the inner target edges x1, x2, y1 and y2, and its local helpers then share
 * them. Corners and tiles go to the delegate's own draw, stretched pieces to the device's
 * drawBitmap. The two tile templates know nothing of bitmaps: they hand slice parts and target
 * spans to a callback, so tileDown can run inside tileAcross to fill the centre both ways.
 */
#include "ui/graphics/udynamicbitmap.h"

#include "ui/graphics/uphysicaldrawdevice.h"

#include <algorithm>

namespace
{
Rect intersect(const Rect& a, const Rect& b)
{
    return Rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
}

// Calls draw(source, target) for the tiles that repeat the columns of the
// slice across the band, starting phase pixels into the slice; the last tile
// is cut at the band's right edge.
template <class Draw> void tileAcross(const Rect& slice, const Rect& band, std::int32_t phase, Draw draw)
{
    const std::int32_t width = slice.width();
    // An empty slice has nothing to repeat, and a width of 0 would divide by zero below and keep
    // the loop from advancing.
    if (width <= 0)
        return;
    std::int32_t x = band.left;
    phase %= width;
    // The remainder takes the sign of the phase, so -3 in a slice 10 wide becomes 7.
    if (phase < 0)
        phase += width;
    if (phase != 0)
    {
        // With a slice 10 wide, phase 3 and a band from 0 to 35, this piece puts the last 7
        // columns at 0..7, whole tiles follow at 7 and 17, and the first 8 columns fill 27..35.
        const std::int32_t first = std::min(width - phase, band.right - x);
        draw(Rect(slice.left + phase, slice.top, slice.left + phase + first, slice.bottom), x, x + first);
        x += first;
    }
    for (; x + width <= band.right; x += width)
        draw(slice, x, x + width);
    if (band.right > x)
        draw(Rect(slice.left, slice.top, slice.left + band.right - x, slice.bottom), x, band.right);
}

template <class Draw> void tileDown(const Rect& slice, const Rect& band, std::int32_t phase, Draw draw)
{
    const std::int32_t height = slice.height();
    if (height <= 0)
        return;
    std::int32_t y = band.top;
    phase %= height;
    if (phase < 0)
        phase += height;
    if (phase != 0)
    {
        const std::int32_t first = std::min(height - phase, band.bottom - y);
        draw(Rect(slice.left, slice.top + phase, slice.right, slice.top + phase + first), y, y + first);
        y += first;
    }
    for (; y + height <= band.bottom; y += height)
        draw(slice, y, y + height);
    if (band.bottom > y)
        draw(Rect(slice.left, slice.top, slice.right, slice.top + band.bottom - y), y, band.bottom);
}
} // namespace

UDynamicBitmap::UDynamicBitmap(UBitmap* bitmap, std::int32_t mode, const Rect& centre)
    : UDelegatedBitmap(bitmap), centre(centre), repeatX((mode & kRepeatX) != 0),
      repeatY((mode & kRepeatY) != 0)
{
    if (bitmap)
        size = Point(bitmap->getWidth(), bitmap->getHeight());
}

// Right and bottom slices keep their distance to the target's far edges. A 30 by 30 delegate with
// centre 10..20 on both axes, drawn whole into a 100 by 50 target at the origin, gives x1 = 10, x2
// = 20 + 100 - 30 = 90, y1 = 10, y2 = 40 and middle = 30.
bool UDynamicBitmap::draw(UPhysicalDrawDevice& device, const Rect& src, const Rect& dst, BitmapDrawMode mode)
{
    if (!delegate)
        return false;
    UBitmap& pixels = *delegate;
    const std::int32_t w = size.x;
    const std::int32_t h = size.y;
    const std::int32_t cl = centre.left, ct = centre.top, cr = centre.right, cb = centre.bottom;
    const std::int32_t x1 = dst.left + std::max(src.left, cl);
    const std::int32_t x2 = std::min(cr, src.right) + dst.right - w;
    const std::int32_t y1 = dst.top + std::max(src.top, ct);
    const std::int32_t y2 = std::min(cb, src.bottom) + dst.bottom - h;
    const std::int32_t middle = y2 - dst.top - ct;

    // Cuts the slice to the source and takes the target's size from what is left, so the piece is
    // not scaled.
    auto natural = [&](const Rect& slice, std::int32_t x, std::int32_t y)
    {
        const Rect r = intersect(slice, src);
        if (!r.isEmpty())
            pixels.draw(device, r, Rect(x, y, x + r.width(), y + r.height()), mode);
    };
    auto stretch = [&](const Rect& slice, const Rect& band)
    { device.drawBitmap(&pixels, slice, band, mode); };
    // Repeats across; the tiles keep the slice's height unless fill is set.
    auto across = [&](const Rect& slice, const Rect& band, std::int32_t phase, bool fill)
    {
        tileAcross(slice, band, phase,
                   [&](const Rect& part, std::int32_t from, std::int32_t to)
                   {
                       pixels.draw(device, part,
                                   Rect(from, band.top, to, fill ? band.bottom : band.top + part.height()),
                                   mode);
                   });
    };
    auto down = [&](const Rect& slice, const Rect& band, std::int32_t phase, bool fill)
    {
        tileDown(slice, band, phase,
                 [&](const Rect& part, std::int32_t from, std::int32_t to)
                 {
                     pixels.draw(device, part,
                                 Rect(band.left, from, fill ? band.right : band.left + part.width(), to),
                                 mode);
                 });
    };
    // A horizontal edge: repeated at its natural height, or stretched.
    auto edgeAcross = [&](const Rect& slice, std::int32_t top, std::int32_t stretchBottom)
    {
        const Rect r = intersect(slice, src);
        if (r.isEmpty())
            return;
        // The tiles span the slice's full width and are cut in height alone; a source that starts
        // 3 columns into the centre gives phase 3, so the pattern starts at that column.
        if (repeatX)
            across(Rect(slice.left, r.top, slice.right, r.bottom), Rect(x1, top, x2, top + r.height()),
                   r.left - cl, false);
        else
            stretch(slice, Rect(x1, top, x2, stretchBottom));
    };
    auto edgeDown = [&](const Rect& slice, std::int32_t left, std::int32_t stretchRight)
    {
        const Rect r = intersect(slice, src);
        if (r.isEmpty())
            return;
        if (repeatY)
            down(Rect(r.left, slice.top, r.right, slice.bottom), Rect(left, y1, left + r.width(), y2),
                 r.top - ct, false);
        else
            stretch(slice, Rect(left, y1, stretchRight, y2));
    };

    if (ct >= src.top)
    {
        // A target too low for both rows takes the missing rows from the top slices: at a height
        // of 15 in the example of draw, y2 is 5, middle is -5 and th is 5, just above the 10
        // bottom rows.
        const std::int32_t th = middle < 0 ? ct + middle : ct;
        natural(Rect(0, 0, cl, th), dst.left, dst.top);
        edgeAcross(Rect(cl, 0, cr, th), dst.top, y1);
        natural(Rect(cr, 0, w, th), x2, dst.top);
    }
    if (cb >= src.top && src.bottom >= ct && middle >= 1)
    {
        edgeDown(Rect(0, ct, cl, cb), dst.left, x1);
        const Rect slice(cl, ct, cr, cb);
        const Rect r = intersect(slice, src);
        const Rect band(x1, y1, x2, y2);
        if (!r.isEmpty())
        {
            // In both directions, each column from tileAcross becomes the slice for tileDown; fill
            // is false there because the span already has the part's width. With one direction,
            // fill stretches the tiles over the band in the other.
            if (repeatX && repeatY)
                tileAcross(slice, band, r.left - cl,
                           [&](const Rect& part, std::int32_t from, std::int32_t to)
                           { down(part, Rect(from, band.top, to, band.bottom), r.top - ct, false); });
            else if (repeatY)
                down(slice, band, r.top - ct, true);
            else if (repeatX)
                across(slice, band, r.left - cl, true);
            else
                stretch(slice, band);
        }
        edgeDown(Rect(cr, ct, w, cb), x2, dst.right);
    }
    if (src.bottom >= cb)
    {
        natural(Rect(0, cb, cl, h), dst.left, y2);
        edgeAcross(Rect(cl, cb, cr, h), y2, dst.bottom);
        natural(Rect(cr, cb, w, h), x2, y2);
    }
    return true;
}
