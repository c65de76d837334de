#pragma once

// The one block transfer behind BitBlt, StretchBlt, the DIB functions and
// the blends' source reads: maps destination pixels to source pixels (the
// nearest one when stretching), converts values between formats by GDI's
// rules and mixes them with a ternary raster operation.

#include "platform/win32/gdipaint.h"

#include <functional>

namespace win32::gdi
{

struct BlitSource
{
    Surface* surface = nullptr;
    // For a monochrome device destination: the source colour that becomes 1.
    COLORREF bkColor = RGB(255, 255, 255);
    RECT rect{}; // may be mirrored (right < left)
};

// Copies the source rectangle into the destination rectangle (device pixels,
// may be mirrored); false when the context cannot be drawn on.
bool blit(DeviceContext& destination, RECT target, const BlitSource& source, DWORD rop);

// Calls back for every drawable destination pixel (x, y) of the target and
// its nearest source pixel (sx, sy) inside the source surface.
void forEachMappedPixel(Painter& painter, RECT target, const Surface& from, RECT sourceRect,
                        const std::function<void(int x, int y, int sx, int sy)>& visit);

// Converts raw values of one surface into another's by GDI's rules.
class ValueConverter
{
public:
    ValueConverter(const Surface& from, COLORREF fromBk, const Surface& to, COLORREF toText, COLORREF toBk);
    bool identity() const { return identity_; }
    std::uint32_t operator()(std::uint32_t value) const;

private:
    const Surface& from_;
    const Surface& to_;
    COLORREF fromBk_;
    bool identity_ = false;
    std::vector<std::uint32_t> table_; // for palette sources
    int mode_ = 0;
    std::uint32_t mask_ = 0xFFFFFFFFu;
};

} // namespace win32::gdi
