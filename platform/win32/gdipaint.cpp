/*
 * Converts colours, brushes and pens into Paint values in the destination surface's raw pixel
 * format and writes them through a clip made of rectangles. A Painter takes the surface and its
 * drawable rectangles once, in its constructor, so a clip changed later needs a new Painter. span
 * and fillRect cut the requested area against those rectangles and hand the pieces to
 * spanUnclipped, while plot tests a single pixel with visible. The rectangles must be ordered by
 * their top edge, because visible and span stop at the first one that begins below the row.
 */
#include "platform/win32/gdipaint.h"

#include <algorithm>

namespace win32::gdi
{

bool rop3UsesSource(DWORD rop)
{
    const unsigned t = (rop >> 16) & 0xFF;
    // Compares the table entries where the source bit is 1 (bits 2, 3, 6 and 7) with their
    // partners where it is 0. SRCCOPY, table 0xCC, gives 0x33 against 0, so the source matters;
    // PATCOPY, 0xF0, gives 0x30 on both sides.
    return ((t >> 2) & 0x33) != (t & 0x33);
}

bool rop3UsesPattern(DWORD rop)
{
    const unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

int rop3ToRop2(DWORD rop)
{
    if (rop3UsesSource(rop))
        return 0;
    const unsigned t = (rop >> 16) & 0xFF;
    // Binary table index: pattern * 2 + destination; ternary: pattern * 4 + source * 2 + destination.
    unsigned table = 0;
    // PATCOPY, 0xF0, has bits 4 and 5 set, which become bits 2 and 3: table 12, returned as 13,
    // which is R2_COPYPEN.
    for (unsigned p = 0; p < 2; ++p)
        for (unsigned d = 0; d < 2; ++d)
            if (t & (1u << (p * 4 + d)))
                table |= 1u << (p * 2 + d);
    return static_cast<int>(table) + 1;
}

Painter::Painter(DeviceContext& context) : context_(context), surface_(context.surface())
{
    // Without a surface the list stays empty, so plot, span and fillRect find nothing to draw in
    // and never reach the null pointer.
    if (surface_)
        rects_ = context.drawableRects();
}

Paint Painter::solidPaint(COLORREF color) const
{
    Paint paint;
    paint.solid = surface_ ? surface_->valueOf(color) : 0;
    return paint;
}

Paint Painter::brushPaint(const BrushObject& brush) const
{
    Paint paint;
    if (brush.style == BS_NULL || !surface_)
    {
        paint.none = true;
        return paint;
    }
    if (brush.style != BS_PATTERN || !brush.pattern)
        return solidPaint(brush.color);
    // The pattern in the destination's values: a monochrome device pattern
    // takes the text colour for 0 and the background colour for 1.
    const Surface& from = *brush.pattern;
    auto converted = Surface::create(from.width(), from.height(), surface_->bitsPerPixel(), true);
    if (!converted)
        return solidPaint(brush.color);
    // The tile stores raw values of the destination, so it must carry the destination's palette as
    // well.
    converted->palette() = surface_->palette();
    Surface& source = const_cast<Surface&>(from);
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x)
        {
            const std::uint32_t v = source.pixel(x, y);
            COLORREF c;
            if (from.isMonochromeDevice())
                c = v ? context_.state.bkColor : context_.state.textColor;
            else
                c = from.colorOf(v);
            converted->setPixel(x, y, surface_->valueOf(c));
        }
    paint.pattern = converted;
    paint.origin = context_.state.brushOrg;
    return paint;
}

Paint Painter::penPaint() const
{
    const PenObject* pen = context_.state.pen.get();
    if (!pen || pen->isNull())
    {
        Paint none;
        none.none = true;
        return none;
    }
    return solidPaint(pen->color);
}

bool Painter::visible(int x, int y) const
{
    for (const RECT& r : rects_)
    {
        if (y < r.top)
            return false;
        if (y < r.bottom && x >= r.left && x < r.right)
            return true;
    }
    return false;
}

void Painter::plot(int x, int y, std::uint32_t value, int rop2)
{
    if (!visible(x, y))
        return;
    if (rop2 == R2_COPYPEN)
        surface_->setPixel(x, y, value);
    else
        surface_->setPixel(x, y, mix2(rop2, value, surface_->pixel(x, y), surface_->valueMask()));
}

// Does no bounds check of its own: the caller must already have cut the span to a drawable
// rectangle.
void Painter::spanUnclipped(int y, int x0, int x1, const Paint& paint, int rop2)
{
    if (!paint.pattern)
    {
        if (rop2 == R2_COPYPEN)
        {
            surface_->fillSpan(y, x0, x1, paint.solid);
            return;
        }
        if (rop2 == R2_NOP)
            return;
        const std::uint32_t mask = surface_->valueMask();
        for (int x = x0; x < x1; ++x)
            surface_->setPixel(x, y, mix2(rop2, paint.solid, surface_->pixel(x, y), mask));
        return;
    }
    const std::uint32_t mask = surface_->valueMask();
    for (int x = x0; x < x1; ++x)
    {
        const std::uint32_t p = paint.at(x, y);
        surface_->setPixel(x, y, rop2 == R2_COPYPEN ? p : mix2(rop2, p, surface_->pixel(x, y), mask));
    }
}

void Painter::span(int y, int x0, int x1, const Paint& paint, int rop2)
{
    if (paint.none || x0 >= x1)
        return;
    for (const RECT& r : rects_)
    {
        if (y < r.top)
            break;
        if (y >= r.bottom)
            continue;
        const int a = std::max(x0, static_cast<int>(r.left)), b = std::min(x1, static_cast<int>(r.right));
        if (a < b)
            spanUnclipped(y, a, b, paint, rop2);
    }
}

void Painter::fillRect(const RECT& rect, const Paint& paint, int rop2)
{
    if (paint.none)
        return;
    // If two rectangles overlapped, a mixing operation such as R2_XORPEN would be applied twice to
    // the shared pixels.
    for (const RECT& r : rects_)
    {
        const int left = std::max(rect.left, r.left), right = std::min(rect.right, r.right);
        const int top = std::max(rect.top, r.top), bottom = std::min(rect.bottom, r.bottom);
        if (left >= right || top >= bottom)
            continue;
        for (int y = top; y < bottom; ++y)
            spanUnclipped(y, left, right, paint, rop2);
    }
}

} // namespace win32::gdi
