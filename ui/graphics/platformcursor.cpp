/*
 * Wraps native cursor handles from three sources and records for each whether it must be
 * destroyed. The factories return null when the platform gives no handle, so an existing object
 * has a handle to activate.
 */
#include "ui/graphics/platformcursor.h"

#include "platform/win32/gdi32bitmap.h"
#include "ui/graphics/udibitmap.h"

PlatformCursor::~PlatformCursor()
{
    // Standard cursors from LoadCursorW are shared by the system and must not be destroyed.
    if (owned)
        DestroyCursor(handle);
}

PlatformCursor* PlatformCursor::createSystemCursor(std::int32_t index)
{
    static const LPCWSTR names[] = {IDC_ARROW,  IDC_CROSS,  IDC_NO,       IDC_HELP,     IDC_IBEAM,
                                    IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEALL,
                                    IDC_WAIT,   IDC_ARROW,  IDC_HAND,     IDC_HAND};
    // Index 14 or -1 falls back to the arrow, as do the table's own entries 0 and 11.
    const LPCWSTR name = index >= 0 && index < 14 ? names[index] : IDC_ARROW;
    HCURSOR handle = LoadCursorW(nullptr, name);
    return handle ? new PlatformCursor(handle, false, Point()) : nullptr;
}

PlatformCursor* PlatformCursor::createFromBitmap(UDIBitmap& image, const Point& hotspot)
{
    if (image.getDepth() != 32 || !image.hasPixels())
        return nullptr;
    // The colour carries the picture with its alpha; the mask takes nothing
    // away from it.
    HBITMAP mask = CreateBitmap(image.getWidth(), image.getHeight(), 1, 1, nullptr);
    // FALSE asks for a cursor instead of an icon; for an icon the platform would ignore the
    // hotspot.
    ICONINFO info{FALSE, static_cast<DWORD>(hotspot.x), static_cast<DWORD>(hotspot.y), mask,
                  image.getHandle()};
    HCURSOR handle = mask ? CreateIconIndirect(&info) : nullptr;
    // CreateIconIndirect copies both bitmaps, so the mask can go at once and the image keeps its
    // own handle.
    if (mask)
        DeleteObject(mask);
    return handle ? new PlatformCursor(handle, true, hotspot) : nullptr;
}

PlatformCursor* PlatformCursor::createFromPlanes(const Point& size, const std::uint8_t* andPlane,
                                                 const std::uint8_t* xorPlane, const Point& hotspot)
{
    // The platform combines the planes per pixel: AND 1 with XOR 0 leaves the screen visible, AND
    // 0 with XOR 1 paints white.
    HCURSOR handle = CreateCursor(nullptr, hotspot.x, hotspot.y, size.x, size.y, andPlane, xorPlane);
    return handle ? new PlatformCursor(handle, true, hotspot) : nullptr;
}
