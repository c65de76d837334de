/*
 * Moves pixels between surfaces that may differ in size and format. blit first works out what
 * stays constant for the transfer: lookups from destination columns and rows to source ones, a
 * converter between raw pixel values, and the brush's paint. It then walks the painter's
 * rectangles and handles each row either as one block of bytes or by converting and mixing pixel
 * by pixel. Operations that read no source leave early as a rectangle fill. forEachMappedPixel
 * uses the same lookups but hands the coordinates to a callback instead of drawing.
 */
#include "platform/win32/gdiblitter.h"

#include "platform/win32/gdi32blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace win32::gdi
{

// Chooses one conversion mode up front, so that the work per pixel stays small. Both surfaces are
// kept by reference and must outlive the converter. Palette tables are filled here, so a palette
// changed later is not noticed by them.
ValueConverter::ValueConverter(const Surface& from, COLORREF fromBk, const Surface& to, COLORREF toText,
                               COLORREF toBk)
    : from_(from), to_(to), fromBk_(fromBk)
{
    const bool fromMono = from.isMonochromeDevice(), toMono = to.isMonochromeDevice();
    if (fromMono && toMono)
    {
        identity_ = true;
        return;
    }
    if (fromMono)
    {
        // Source value 0 takes the destination's text colour and 1 its background colour, both
        // stored as raw destination values.
        table_ = {to.valueOf(toText), to.valueOf(toBk)};
        mode_ = 1;
        return;
    }
    if (toMono)
    {
        mode_ = 2;
        // A palette source is compared with the background colour once per entry, and several
        // entries may match. Deeper sources stay in mode 2 and are compared pixel by pixel. The
        // mask drops the top byte of the COLORREF, which holds no colour channel.
        if (from.bitsPerPixel() <= 8)
        {
            table_.resize(from.palette().size());
            for (std::size_t i = 0; i < table_.size(); ++i)
                table_[i] = from.colorOf(static_cast<std::uint32_t>(i)) == (fromBk & 0xFFFFFFu) ? 1 : 0;
            mode_ = 1;
        }
        return;
    }
    if (from.bitsPerPixel() > 8 && to.bitsPerPixel() > 8)
    {
        identity_ = from.bitsPerPixel() == to.bitsPerPixel() || to.bitsPerPixel() == 24;
        mask_ = to.valueMask();
        mode_ = 3;
        return;
    }
    if (from.bitsPerPixel() <= 8)
    {
        // Equal depth is not enough to pass indexes through: the same index must also mean the
        // same colour. This form of std::equal rejects palettes of different lengths too.
        if (from.bitsPerPixel() == to.bitsPerPixel() &&
            std::equal(from.palette().begin(), from.palette().end(), to.palette().begin(), to.palette().end(),
                       [](const RGBQUAD& a, const RGBQUAD& b) {
                           return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
                       }))
        {
            identity_ = true;
            return;
        }
        table_.resize(from.palette().size());
        for (std::size_t i = 0; i < table_.size(); ++i)
            table_[i] = to.valueOf(from.colorOf(static_cast<std::uint32_t>(i)));
        mode_ = 1;
        return;
    }
    mode_ = 4; // colour to palette
}

std::uint32_t ValueConverter::operator()(std::uint32_t value) const
{
    // Mode 0 remains when the constructor returned early with identity_ set; the value then passes
    // through unchanged.
    switch (mode_)
    {
    case 1:
        // An index beyond the source palette becomes 0 instead of reading past the table.
        return value < table_.size() ? table_[value] : 0;
    case 2:
        return from_.colorOf(value) == (fromBk_ & 0xFFFFFFu) ? 1 : 0;
    case 3:
        return value & mask_;
    case 4:
        return to_.valueOf(from_.colorOf(value));
    default:
        return value;
    }
}

namespace
{

// Maps destination offsets 0..count-1 to source coordinates, or -1 outside.
std::vector<int> axisMap(int targetStart, int targetEnd, int sourceStart, int sourceEnd, int sourceLimit)
{
    const bool targetMirrored = targetEnd < targetStart;
    const int tw = std::abs(targetEnd - targetStart), sw = std::abs(sourceEnd - sourceStart);
    const bool mirrored = targetMirrored != (sourceEnd < sourceStart);
    const int sourceLow = std::min(sourceStart, sourceEnd);
    std::vector<int> map(static_cast<std::size_t>(tw), -1);
    for (int i = 0; i < tw; ++i)
    {
        // Pixel i of the target counted from its low end.
        const int k = targetMirrored ? tw - 1 - i : i;
        // Computed in 64 bits because k * sw can overflow an int. The division rounds down: with
        // neither side mirrored, 4 target pixels over 2 source pixels read 0, 0, 1, 1, and 2 over
        // 4 read 0 and 2. As k is below tw, s stays below sw; an empty target never reaches the
        // division.
        std::int64_t s = (static_cast<std::int64_t>(k) * sw) / tw;
        if (mirrored)
            s = sw - 1 - s;
        const std::int64_t sx = sourceLow + s;
        map[static_cast<std::size_t>(i)] = sx >= 0 && sx < sourceLimit ? static_cast<int>(sx) : -1;
    }
    return map;
}

} // namespace

// Reads no pixels itself and takes no copy, so a callback that writes to the surface it also reads
// from will meet its own earlier writes.
void forEachMappedPixel(Painter& painter, RECT target, const Surface& from, RECT sourceRect,
                        const std::function<void(int x, int y, int sx, int sy)>& visit)
{
    const RECT t{std::min(target.left, target.right), std::min(target.top, target.bottom),
                 std::max(target.left, target.right), std::max(target.top, target.bottom)};
    const std::vector<int> xs =
        axisMap(target.left, target.right, sourceRect.left, sourceRect.right, from.width());
    const std::vector<int> ys =
        axisMap(target.top, target.bottom, sourceRect.top, sourceRect.bottom, from.height());
    for (const RECT& r : painter.rects())
    {
        // Clamping to t keeps the indexes y - t.top and x - t.left inside the maps, which hold one
        // entry per target row and column.
        const int left = std::max(t.left, r.left), right = std::min(t.right, r.right);
        const int top = std::max(t.top, r.top), bottom = std::min(t.bottom, r.bottom);
        for (int y = top; y < bottom; ++y)
        {
            const int sy = ys[static_cast<std::size_t>(y - t.top)];
            if (sy < 0)
                continue;
            for (int x = left; x < right; ++x)
            {
                const int sx = xs[static_cast<std::size_t>(x - t.left)];
                if (sx >= 0)
                    visit(x, y, sx, sy);
            }
        }
    }
}

bool blit(DeviceContext& destination, RECT target, const BlitSource& source, DWORD rop)
{
    Painter painter(destination);
    if (!painter.canDraw())
        return true;
    Surface& to = painter.surface();
    const bool usesSource = rop3UsesSource(rop);
    // Tested before the empty-target check, so a missing source fails even when there would be
    // nothing to draw. Operations without a source may leave it null.
    if (usesSource && !source.surface)
        return false;
    const RECT t{std::min(target.left, target.right), std::min(target.top, target.bottom),
                 std::max(target.left, target.right), std::max(target.top, target.bottom)};
    if (t.left == t.right || t.top == t.bottom)
        return true;

    // Without a source only brush and destination are left, so the ternary operation reduces to a
    // binary one and the maps and converter are not needed.
    if (!usesSource)
    {
        const Paint paint =
            rop3UsesPattern(rop) ? painter.brushPaint(*destination.state.brush.get()) : Paint{};
        if (paint.none)
            return true;
        painter.fillRect(t, paint, rop3ToRop2(rop));
        return true;
    }

    // A transfer within one surface reads a copy, so that overlapping
    // areas move as a whole.
    std::shared_ptr<Surface> copy;
    if (source.surface == &to)
    {
        // Same size, depth and row order as the target, so the rows can be copied as one block of
        // memory. The palette and the monochrome flag must follow, because the converter compares
        // them to find that values need no change.
        copy = Surface::create(to.width(), to.height(), to.bitsPerPixel(), to.topDown());
        if (!copy)
            return false;
        copy->palette() = to.palette();
        copy->setMonochromeDevice(to.isMonochromeDevice());
        std::memcpy(copy->bits(), to.bits(),
                    static_cast<std::size_t>(to.bytesPerRow()) * static_cast<std::size_t>(to.height()));
    }
    Surface& from = copy ? *copy : *source.surface;
    const ValueConverter convert(from, source.bkColor, to, destination.state.textColor,
                                 destination.state.bkColor);
    // The maps run from the target's low edge upward.
    const std::vector<int> xs =
        axisMap(target.left, target.right, source.rect.left, source.rect.right, from.width());
    const std::vector<int> ys =
        axisMap(target.top, target.bottom, source.rect.top, source.rect.bottom, from.height());
    const bool usesPattern = rop3UsesPattern(rop);
    const Paint paint = usesPattern ? painter.brushPaint(*destination.state.brush.get()) : Paint{};
    const std::uint32_t mask = to.valueMask();
    // Whole rows can be moved only if no value changes, pixels fill whole bytes and nothing is
    // stretched or mirrored. The source extent is compared with its sign: a source running from 10
    // to 0 has width -10 and never equals a target width of 10.
    const bool plainCopy = rop == SRCCOPY && convert.identity() && from.bitsPerPixel() == to.bitsPerPixel() &&
                           from.bitsPerPixel() >= 8 &&
                           source.rect.right - source.rect.left == t.right - t.left &&
                           source.rect.bottom - source.rect.top == t.bottom - t.top &&
                           target.right > target.left && target.bottom > target.top;
    const int bytes = to.bitsPerPixel() / 8;

    for (const RECT& r : painter.rects())
    {
        const int left = std::max(t.left, r.left), right = std::min(t.right, r.right);
        const int top = std::max(t.top, r.top), bottom = std::min(t.bottom, r.bottom);
        for (int y = top; y < bottom; ++y)
        {
            const int sy = ys[static_cast<std::size_t>(y - t.top)];
            if (sy < 0)
                continue;
            if (plainCopy)
            {
                // Keep the part whose source pixels exist.
                int a = left, b = right;
                // Unstretched, the valid columns form one run, so trimming both ends is enough. A
                // source rectangle starting at -3 gives -1, -1, -1, 0, 1 and so on, and a moves
                // three pixels to the right.
                while (a < b && xs[static_cast<std::size_t>(a - t.left)] < 0)
                    ++a;
                while (b > a && xs[static_cast<std::size_t>(b - 1 - t.left)] < 0)
                    --b;
                if (a < b)
                    std::memmove(to.row(y) + a * bytes,
                                 from.row(sy) + xs[static_cast<std::size_t>(a - t.left)] * bytes,
                                 static_cast<std::size_t>(b - a) * static_cast<std::size_t>(bytes));
                continue;
            }
            for (int x = left; x < right; ++x)
            {
                const int sx = xs[static_cast<std::size_t>(x - t.left)];
                if (sx < 0)
                    continue;
                // Converted before mixing, so that the raster operation combines source, pattern
                // and destination as raw values of the destination format.
                const std::uint32_t s = convert(from.pixel(sx, sy));
                if (rop == SRCCOPY)
                    to.setPixel(x, y, s);
                else
                {
                    // A brush with nothing to paint counts as pattern value 0 here; unlike in the
                    // fill above, the transfer goes on because the source still matters.
                    const std::uint32_t p = usesPattern && !paint.none ? paint.at(x, y) : 0;
                    // The mask keeps bits that the operation sets outside the destination's value
                    // range from reaching the surface.
                    to.setPixel(x, y, mix3(rop, p, s, to.pixel(x, y)) & mask);
                }
            }
        }
    }
    return true;
}

} // namespace win32::gdi
