/*
 * Keeps the process-wide table from handles to objects and writes the structures that describe
 * pens, brushes and bitmaps. The table shares ownership of its objects, so a lookup result stays
 * usable after its handle is removed. Each describe method fills a local structure and passes it
 * to copyOut, which settles the size rules for them all.
 */
#include "platform/win32/gdiobject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace win32::gdi
{
namespace
{

struct HandleTable
{
    std::mutex lock;
    // Handles run 0x10000, 0x10004, 0x10008 and so on; starting above zero leaves null free to
    // mean failure.
    std::uintptr_t next = 0x10000;                                          // guarded by lock
    std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects; // guarded by lock
};

HandleTable& table()
{
    static HandleTable instance;
    return instance;
}

// A null buffer asks for the full size. A short buffer gets only the leading bytes, so size 4
// copies and returns 4; zero or a negative size copies nothing.
template <class T> int copyOut(const T& value, int size, void* buffer)
{
    if (!buffer)
        return static_cast<int>(sizeof(T));
    const int n = std::min(size, static_cast<int>(sizeof(T)));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &value, static_cast<std::size_t>(n));
    return n;
}

} // namespace

int PenObject::describe(int size, void* buffer) const
{
    if (kind() == OBJ_EXTPEN)
    {
        EXTLOGPEN pen{};
        pen.elpPenStyle = style;
        pen.elpWidth = static_cast<DWORD>(width);
        pen.elpBrushStyle = BS_SOLID;
        pen.elpColor = color;
        return copyOut(pen, size, buffer);
    }
    LOGPEN pen{static_cast<UINT>(style), POINT{width, 0}, color};
    return copyOut(pen, size, buffer);
}

// The pattern handle is reported as stored, without a lookup, so it may name a bitmap that has
// since been deleted.
int BrushObject::describe(int size, void* buffer) const
{
    LOGBRUSH brush{style, color, reinterpret_cast<ULONG_PTR>(patternHandle)};
    return copyOut(brush, size, buffer);
}

int BitmapObject::describe(int size, void* buffer) const
{
    BITMAP bm{};
    bm.bmWidth = surface->width();
    bm.bmHeight = surface->height();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(surface->bitsPerPixel());
    if (dibSection)
    {
        bm.bmWidthBytes = surface->bytesPerRow();
        bm.bmBits = surface->bits();
        // A null or smaller buffer falls through to the plain BITMAP, so a size query on a DIB
        // section answers sizeof(BITMAP).
        if (size >= static_cast<int>(sizeof(DIBSECTION)) && buffer)
        {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = bm.bmWidth;
            // A negative height marks rows stored top down: 20 such rows give -20, while bmHeight
            // stays 20.
            ds.dsBmih.biHeight = surface->topDown() ? -bm.bmHeight : bm.bmHeight;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = bm.bmBitsPixel;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(surface->bytesPerRow() * surface->height());
            ds.dsBmih.biClrUsed = static_cast<DWORD>(surface->palette().size());
            return copyOut(ds, size, buffer);
        }
    }
    else
    {
        // Device bitmaps report rows padded to 2 bytes and no bits.
        bm.bmWidthBytes = ((surface->width() * surface->bitsPerPixel() + 15) / 16) * 2;
    }
    return copyOut(bm, size, buffer);
}

HGDIOBJ addObject(std::shared_ptr<GdiObject> object)
{
    if (!object)
        return nullptr;
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    const std::uintptr_t handle = t.next;
    t.next += 4;
    t.objects.emplace(handle, std::move(object));
    return reinterpret_cast<HGDIOBJ>(handle);
}

// The shared pointer is copied under the lock, so a removal on another thread cannot destroy the
// object before the caller holds it.
std::shared_ptr<GdiObject> findObject(HGDIOBJ handle)
{
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

// Checks neither isStock() nor selections(); a caller that must respect them has to test them
// first.
bool removeObject(HGDIOBJ handle)
{
    // Declared before the guard because locals are destroyed in reverse order; a destructor that
    // used the table under the lock would deadlock.
    std::shared_ptr<GdiObject> removed;
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.objects.end())
        return false;
    removed = std::move(it->second); // destroyed after the lock is left
    t.objects.erase(it);
    return true;
}

} // namespace win32::gdi
