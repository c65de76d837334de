/*
 * Implements two stretching transfers on the layer's pixel mapper. Both go through prepare(),
 * which resolves the handles and turns logical rectangles into device ones, then build a Painter
 * on the destination and give forEachMappedPixel a lambda that gets a destination pixel with its
 * source pixel. Bad arguments answer FALSE; a destination that cannot be drawn on answers TRUE
 * with nothing done.
 */
#include "platform/win32/msimg32.h"

#include "platform/win32/gdiblitter.h"

using namespace win32::gdi;

namespace
{

// The shared pointers keep both contexts alive for the whole transfer.
struct Transfer
{
    std::shared_ptr<DeviceContext> to;
    std::shared_ptr<DeviceContext> from;
    RECT target;
    RECT sourceRect;
};

// Answers false for bad handles or sizes (negative sizes do not mirror here).
bool prepare(Transfer& t, HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy,
             int sw, int sh)
{
    if (width < 0 || height < 0 || sw < 0 || sh < 0)
        return false;
    t.to = contextOf(destination);
    t.from = contextOf(source);
    // The source must have a surface because the callers dereference it; for the destination that
    // question is left to Painter::canDraw().
    if (!t.to || !t.from || !t.from->surface())
        return false;
    t.target = t.to->toDevice(RECT{x, y, x + width, y + height});
    t.sourceRect = t.from->toDevice(RECT{sx, sy, sx + sw, sy + sh});
    return true;
}

int scale(int value, int by)
{
    // Multiplies by the fraction by / 255; the 127 rounds to the nearest value. scale(200, 128) is
    // (25600 + 127) / 255 = 100, and by = 255 returns value unchanged.
    return (value * by + 127) / 255;
}

} // namespace

BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, BLENDFUNCTION blend)
{
    Transfer t;
    if (blend.BlendOp != AC_SRC_OVER || !prepare(t, destination, x, y, width, height, source, sx, sy, sw, sh))
        return FALSE;
    Painter painter(*t.to);
    if (!painter.canDraw())
        return TRUE;
    Surface& to = painter.surface();
    Surface& from = *t.from->surface();
    // The top byte of a pixel counts as alpha only in a 32-bit source; at other depths the flag
    // has no effect and the source is opaque.
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && from.bitsPerPixel() == 32;
    const int constant = blend.SourceConstantAlpha;
    forEachMappedPixel(
        painter, t.target, from, t.sourceRect,
        [&](int px, int py, int qx, int qy)
        {
            const std::uint32_t s = from.pixel(qx, qy);
            const COLORREF sc = from.colorOf(s);
            int sr = GetRValue(sc), sg = GetGValue(sc), sb = GetBValue(sc);
            int sa = perPixel ? static_cast<int>(s >> 24) : 255;
            // Scale the (premultiplied) source by the constant alpha.
            sr = scale(sr, constant);
            sg = scale(sg, constant);
            sb = scale(sb, constant);
            sa = scale(sa, constant);
            if (!perPixel)
            {
                // An opaque source blended by the constant alone.
                sa = constant;
            }
            const std::uint32_t d = to.pixel(px, py);
            const COLORREF dc = to.colorOf(d);
            // The destination keeps what the source leaves over. An opaque source red of 200 with
            // constant 128 gives sr = 100 and keep = 127; over a destination red of 50 the result
            // is 100 + 25 = 125.
            const int keep = 255 - sa;
            const int r = sr + scale(GetRValue(dc), keep), g = sg + scale(GetGValue(dc), keep),
                      b = sb + scale(GetBValue(dc), keep);
            // A source colour larger than its alpha can push a sum past 255. Without the clamp the
            // cast to BYTE would wrap, turning 300 into 44.
            std::uint32_t value =
                to.valueOf(RGB(static_cast<BYTE>(std::min(r, 255)), static_cast<BYTE>(std::min(g, 255)),
                               static_cast<BYTE>(std::min(b, 255))));
            // valueOf() is given a colour only, so the alpha byte is blended here by the same
            // rule. An opaque destination stays opaque: 128 + scale(255, 127) = 255.
            if (to.bitsPerPixel() == 32)
                value |=
                    static_cast<std::uint32_t>(std::min(255, sa + scale(static_cast<int>(d >> 24), keep)))
                    << 24;
            to.setPixel(px, py, value);
        });
    return TRUE;
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                    int sh, UINT key)
{
    Transfer t;
    if (!prepare(t, destination, x, y, width, height, source, sx, sy, sw, sh))
        return FALSE;
    Painter painter(*t.to);
    if (!painter.canDraw())
        return TRUE;
    Surface& to = painter.surface();
    Surface& from = *t.from->surface();
    const ValueConverter convert(from, t.from->state.bkColor, to, t.to->state.textColor, t.to->state.bkColor);
    forEachMappedPixel(painter, t.target, from, t.sourceRect,
                       [&](int px, int py, int qx, int qy)
                       {
                           const std::uint32_t s = from.pixel(qx, qy);
                           // Compares colours and not raw pixel values, so the key does not depend
                           // on the source's pixel format. The mask drops the key's top byte,
                           // which holds no colour.
                           if (from.colorOf(s) != (key & 0xFFFFFFu))
                               to.setPixel(px, py, convert(s));
                       });
    return TRUE;
}
