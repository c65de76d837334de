/*
 * Turns three block transfer calls into one: BitBlt and PatBlt forward to StretchBlt, which
 * resolves the handles, maps both rectangles to device pixels and passes them to blit. The source
 * context is looked up only when the raster operation reads a source.
 */
#include "platform/win32/gdi32blit.h"

#include "platform/win32/gdiblitter.h"

using namespace win32::gdi;

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, DWORD rop)
{
    std::shared_ptr<DeviceContext> to = contextOf(destination);
    if (!to)
        return FALSE;
    BlitSource from;
    std::shared_ptr<DeviceContext> sourceContext;
    if (rop3UsesSource(rop))
    {
        sourceContext = contextOf(source);
        if (!sourceContext || !sourceContext->surface())
            return FALSE;
        from.surface = sourceContext->surface();
        from.bkColor = sourceContext->state.bkColor;
        from.rect = sourceContext->toDevice(RECT{sx, sy, sx + sw, sy + sh});
    }
    const RECT target = to->toDevice(RECT{x, y, x + width, y + height});
    return blit(*to, target, from, rop) ? TRUE : FALSE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    return StretchBlt(destination, x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    // PatBlt has no source to offer, so an operation that reads one is refused before the null
    // handle is passed on.
    if (rop3UsesSource(rop))
        return FALSE;
    return StretchBlt(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}
