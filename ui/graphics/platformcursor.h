#pragma once

// PlatformCursor: a cursor of the platform behind a UCursor: a standard
// cursor, one made from a 32-bit image, or one made from the two mask
// planes of a cursor file. Cursors it made are destroyed with it; standard
// ones are shared.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/point.h"
#include "platform/win32/user32cursor.h"

#include <cstdint>

class UDIBitmap;

class PlatformCursor : public CmObject
{
public:
    DECLARE_CLASS_NAMES(PlatformCursor, CmObject)

    PlatformCursor(const PlatformCursor&) = delete;
    PlatformCursor& operator=(const PlatformCursor&) = delete;
    ~PlatformCursor() override;

    // The standard cursor of index 0..13 (1 cross, 2 no, 3 help, 4 beam,
    // 5 west-east, 6 north-south, 7 north-west/south-east, 8 north-east/
    // south-west, 9 four-way, 10 wait, 12 and 13 hand, any other the arrow),
    // or null.
    [[nodiscard]] static PlatformCursor* createSystemCursor(std::int32_t index);
    // From a 32-bit image with pixels; null for any other.
    [[nodiscard]] static PlatformCursor* createFromBitmap(UDIBitmap& image, const Point& hotspot);
    // From 1-bit planes of size.x by size.y, rows of whole 16-bit words, top
    // row first; null when the platform refuses them.
    [[nodiscard]] static PlatformCursor* createFromPlanes(const Point& size, const std::uint8_t* andPlane,
                                                          const std::uint8_t* xorPlane, const Point& hotspot);

    // Makes this the current mouse cursor.
    void activate() { SetCursor(handle); }
    HCURSOR getHandle() const { return handle; }
    const Point& getHotspot() const { return hotspot; }

private:
    PlatformCursor(HCURSOR handle, bool owned, const Point& hotspot)
        : handle(handle), owned(owned), hotspot(hotspot)
    {
    }

    HCURSOR handle;
    bool owned;
    Point hotspot;
};
