/*
 * Keeps cursors and icons as records in one process-wide table, keyed by handle and guarded by one
 * lock. Creators fill a Cursor and add it; readers copy the record out through describe, release
 * the lock and only then copy or draw the bitmaps with GDI. Standard cursors and shared icons are
 * made on first request, remembered by name, and refused by destroy. The table's add and find do
 * not lock, so callers must already hold the lock, and a thread must not take it twice.
 */
#include "platform/win32/user32cursor.h"

#include "platform/win32/gdi32bitmap.h"
#include "platform/win32/gdi32blit.h"
#include "platform/win32/gdi32draw.h"
#include "platform/win32/gdiobject.h"
#include "platform/win32/kernel32.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
// Copying a record copies the bitmap handles, not the bitmaps, so only one stored record may own a
// given pair.
struct Cursor
{
    // Shared by every LoadCursorW (or LoadImageW with LR_SHARED) and never
    // destroyed.
    bool standard = false;
    // Copies owned by the cursor; null for standard cursors.
    HBITMAP mask = nullptr;
    HBITMAP color = nullptr;
    BOOL isIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
};

struct CursorTable
{
    std::mutex lock;
    // Guarded by lock.
    std::map<std::uintptr_t, Cursor> cursors;
    // Kept apart from standardIcons because the names overlap: 32512 is both IDC_ARROW and
    // IDI_APPLICATION.
    std::map<WORD, HCURSOR> standard;
    // Shared standard icons by name and size.
    std::map<std::pair<WORD, int>, HICON> standardIcons;
    // Only grows, so handles run 0x10000, 0x10004, 0x10008 and an erased one finds nothing.
    // Guarded by lock, like current and showCount.
    std::uintptr_t next = 0x10000;
    HCURSOR current = nullptr;
    int showCount = 0;

    HCURSOR add(const Cursor& cursor)
    {
        const std::uintptr_t id = next;
        next += 4;
        cursors.emplace(id, cursor);
        return reinterpret_cast<HCURSOR>(id);
    }
    // The pointer is good only while the lock is held, as another thread may erase the entry
    // afterwards.
    Cursor* find(HCURSOR handle)
    {
        auto it = cursors.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == cursors.end() ? nullptr : &it->second;
    }
};

CursorTable& table()
{
    static CursorTable cursors;
    return cursors;
}

bool isStandardName(WORD id)
{
    switch (id)
    {
    case 32512:
    case 32513:
    case 32514:
    case 32515:
    case 32642:
    case 32643:
    case 32644:
    case 32645:
    case 32646:
    case 32648:
    case 32649:
    case 32651:
        return true;
    default:
        return false;
    }
}

// GetObjectW answers the number of bytes it filled, so an object of another kind fails the size
// comparison.
bool validBitmap(HBITMAP bitmap)
{
    BITMAP record{};
    return bitmap && GetObjectW(bitmap, sizeof(record), &record) == static_cast<int>(sizeof(record)) &&
           record.bmWidth > 0 && record.bmHeight > 0;
}

BITMAP recordOf(HBITMAP bitmap)
{
    BITMAP record{};
    if (bitmap)
        GetObjectW(bitmap, sizeof(record), &record);
    return record;
}

// A bitmap of the same size and pixels: monochrome stays monochrome, any
// other depth becomes 32 bits. The pixels are read from the bitmap itself,
// which may be selected into a context meanwhile.
HBITMAP copyBitmap(HBITMAP source)
{
    auto from = win32::gdi::findObjectOf<win32::gdi::BitmapObject>(source, OBJ_BITMAP);
    if (!from || !from->surface)
        return nullptr;
    win32::gdi::Surface& pixels = *from->surface;
    const bool monochrome = pixels.bitsPerPixel() == 1;
    HBITMAP copy = CreateBitmap(pixels.width(), pixels.height(), 1, monochrome ? 1 : 32, nullptr);
    auto to = win32::gdi::findObjectOf<win32::gdi::BitmapObject>(copy, OBJ_BITMAP);
    if (!to || !to->surface)
        return copy;
    win32::gdi::Surface& target = *to->surface;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
        {
            const std::uint32_t value = pixels.pixel(x, y);
            // Mask bits are copied as they are; other depths go through a colour, because source
            // and target may encode the same colour differently.
            target.setPixel(x, y, monochrome ? value : target.valueOf(pixels.colorOf(value)));
        }
    return copy;
}

void deleteBitmaps(const Cursor& cursor)
{
    if (cursor.mask)
        DeleteObject(cursor.mask);
    if (cursor.color)
        DeleteObject(cursor.color);
}

BOOL destroy(HCURSOR handle)
{
    Cursor gone;
    {
        CursorTable& cursors = table();
        std::lock_guard<std::mutex> hold(cursors.lock);
        Cursor* cursor = cursors.find(handle);
        if (!cursor || cursor->standard)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The record leaves the table under the lock, and its bitmaps are deleted after the lock
        // is released, when no new lookup can reach them.
        gone = *cursor;
        cursors.cursors.erase(reinterpret_cast<std::uintptr_t>(handle));
        if (cursors.current == handle)
            cursors.current = nullptr;
    }
    deleteBitmaps(gone);
    return TRUE;
}

// The bitmaps and hotspot of a cursor or icon; false for a stale handle.
bool describe(HICON handle, Cursor& out)
{
    CursorTable& cursors = table();
    std::lock_guard<std::mutex> hold(cursors.lock);
    Cursor* cursor = cursors.find(handle);
    if (!cursor)
        return false;
    // The bitmaps still belong to the table's record: callers copy them or draw from them but must
    // not delete them.
    out = *cursor;
    return true;
}

HICON addIcon(const Cursor& icon)
{
    CursorTable& cursors = table();
    std::lock_guard<std::mutex> hold(cursors.lock);
    return cursors.add(icon);
}

// The mark on a standard icon's disc, as strokes of one width: a question
// mark for the question icon, the letter i (a dot above a bar) for the
// information icon, else a bar above a dot.
std::vector<RECT> standardIconMark(WORD id, int size)
{
    // At size 32 the stroke is 4, top is 6 and centre is 14, so the information mark is a dot from
    // (14, 6) to (18, 10) and a bar from (14, 14) to (18, 25). The minimum of 1 matters below size
    // 8.
    const int stroke = std::max(1, size / 8);
    const int top = size / 5;
    const int centre = size / 2 - stroke / 2; // the left edge of a centred stroke
    if (id == 32516)
        return {RECT{centre, top, centre + stroke, top + stroke},
                RECT{centre, top + 2 * stroke, centre + stroke, size * 4 / 5}};
    const RECT dot{centre, size * 7 / 10, centre + stroke, size * 7 / 10 + stroke};
    if (id != 32514)
        return {RECT{centre, top, centre + stroke, size * 3 / 5}, dot};
    // The hook: its top, its left end turned down, its right side, the turn
    // back to the middle and the stem down to just above the dot.
    const int left = size / 2 - stroke * 3 / 2;
    // At size 32 the hook spans columns 10 to 22 and turns back at row 14. The stem ends at row
    // 20, half a stroke above the dot at 22; std::max keeps it from ending above the turn at small
    // sizes.
    const int right = size / 2 + stroke * 3 / 2;
    const int turn = top + 2 * stroke;
    return {
        RECT{left, top, right, top + stroke},
        RECT{left, top, left + stroke, top + stroke * 7 / 4},
        RECT{right - stroke, top, right, turn + stroke},
        RECT{centre, turn, right, turn + stroke},
        RECT{centre, turn, centre + stroke, std::max(turn + stroke, dot.top - std::max(1, stroke / 2))},
        dot,
    };
}

// The layer's picture of a standard icon: a disc of the icon's colour with
// a mark, on a mask that leaves the corners transparent.
Cursor makeStandardIcon(WORD id, int size)
{
    COLORREF disc = RGB(0, 0, 255);
    COLORREF mark = RGB(255, 255, 255);
    if (id == 32513)
        disc = RGB(200, 0, 0);
    else if (id == 32515)
    {
        disc = RGB(255, 200, 0);
        mark = RGB(0, 0, 0);
    }
    else if (id == 32512)
        disc = RGB(192, 192, 192);
    Cursor icon;
    icon.mask = CreateBitmap(size, size, 1, 1, nullptr);
    icon.color = CreateBitmap(size, size, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // One failure undoes the rest, and the null mask of the empty Cursor tells LoadImageW that
    // nothing was made.
    if (!icon.mask || !icon.color || !dc)
    {
        if (dc)
            DeleteDC(dc);
        deleteBitmaps(icon);
        return Cursor();
    }
    // Without a pen an ellipse comes out one pixel short at the right and bottom, hence the size +
    // 1 below.
    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ previous = SelectObject(dc, icon.mask);
    PatBlt(dc, 0, 0, size, size, WHITENESS);
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, 0, 0, size + 1, size + 1);
    SelectObject(dc, icon.color);
    // The corners must be black here, since DrawIconEx combines the colours by exclusive-or and
    // only 0 leaves the screen unchanged.
    PatBlt(dc, 0, 0, size, size, BLACKNESS);
    HBRUSH discBrush = CreateSolidBrush(disc);
    HBRUSH markBrush = CreateSolidBrush(mark);
    SelectObject(dc, discBrush);
    Ellipse(dc, 0, 0, size + 1, size + 1);
    SelectObject(dc, markBrush);
    for (const RECT& part : standardIconMark(id, size))
        PatBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, PATCOPY);
    // The original objects go back first, because GDI does not delete a brush that is still
    // selected.
    SelectObject(dc, previousBrush);
    SelectObject(dc, previous);
    SelectObject(dc, previousPen);
    DeleteObject(discBrush);
    DeleteObject(markBrush);
    DeleteDC(dc);
    return icon;
}
} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    // The range is tested before narrowing: 0x17F00 would otherwise be cut to 0x7F00, which is
    // 32512, and pass.
    if (instance || id > 0xFFFF || !isStandardName(static_cast<WORD>(id)))
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    CursorTable& cursors = table();
    std::lock_guard<std::mutex> hold(cursors.lock);
    // The first request files a null entry that is filled through this reference; holding the lock
    // throughout makes concurrent first requests share one handle.
    HCURSOR& shared = cursors.standard[static_cast<WORD>(id)];
    if (!shared)
        shared = cursors.add(Cursor{true});
    return shared;
}

HCURSOR CreateCursor(HINSTANCE, int xHotspot, int yHotspot, int width, int height, const void* andPlane,
                     const void* xorPlane)
{
    if (!andPlane || !xorPlane || width < 1 || height < 1 || width > 256 || height > 256 || xHotspot < 0 ||
        yHotspot < 0 || xHotspot >= width || yHotspot >= height)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    CursorTable& cursors = table();
    std::lock_guard<std::mutex> hold(cursors.lock);
    // The entry has no mask, so GetIconInfo and DrawIconEx refuse it, while DestroyCursor accepts
    // it because standard is false.
    return cursors.add(Cursor{false});
}

HICON CreateIconIndirect(PICONINFO info)
{
    // Both bitmaps are checked before either is copied, so a refusal leaves nothing to free.
    if (!info || !validBitmap(info->hbmMask) || (info->hbmColor && !validBitmap(info->hbmColor)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Cursor icon;
    icon.mask = copyBitmap(info->hbmMask);
    icon.color = copyBitmap(info->hbmColor);
    icon.isIcon = info->fIcon;
    icon.xHotspot = info->xHotspot;
    icon.yHotspot = info->yHotspot;
    return addIcon(icon);
}

HICON CopyIcon(HICON icon)
{
    Cursor source;
    if (!describe(icon, source))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Cursor copy = source;
    // A copy of a shared icon is an ordinary one, so DestroyIcon accepts it while the original
    // stays.
    copy.standard = false;
    copy.mask = copyBitmap(source.mask);
    copy.color = copyBitmap(source.color);
    return addIcon(copy);
}

BOOL GetIconInfo(HICON icon, PICONINFO info)
{
    Cursor source;
    if (!info || !describe(icon, source) || !source.mask)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    info->fIcon = source.isIcon;
    info->xHotspot = source.xHotspot;
    info->yHotspot = source.yHotspot;
    info->hbmMask = copyBitmap(source.mask);
    info->hbmColor = copyBitmap(source.color);
    return TRUE;
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags)
{
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (instance || type != IMAGE_ICON || id < 32512 || id > 32516 || width < 0 || height < 0 ||
        width > 256 || height > 256)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Square icons: the larger side, 32 by default.
    int size = std::max(width, height);
    if (size == 0)
        size = 32;
    // The cache is keyed by the resulting size: 16 by 48 is filed under 48, and 0 by 0 shares the
    // icon of 32 by 32.
    const WORD key = static_cast<WORD>(id);
    if (flags & LR_SHARED)
    {
        CursorTable& cursors = table();
        std::lock_guard<std::mutex> hold(cursors.lock);
        auto found = cursors.standardIcons.find({key, size});
        if (found != cursors.standardIcons.end())
            return found->second;
    }
    // Drawn without the lock, so another thread may file the same icon first; the second lookup
    // below settles which one stays.
    Cursor icon = makeStandardIcon(key, size);
    if (!icon.mask)
        return nullptr;
    if (!(flags & LR_SHARED))
        return addIcon(icon);
    // Must be set before add, which stores a copy. Otherwise destroy would delete an icon whose
    // handle standardIcons still hands out.
    icon.standard = true;
    CursorTable& cursors = table();
    std::lock_guard<std::mutex> hold(cursors.lock);
    HICON& shared = cursors.standardIcons[{key, size}];
    if (shared)
    {
        // Another thread made it meanwhile.
        deleteBitmaps(icon);
        return shared;
    }
    shared = cursors.add(icon);
    return shared;
}

UINT ExtractIconExW(LPCWSTR, int, HICON* large, HICON* small, UINT)
{
    if (large)
        *large = nullptr;
    if (small)
        *small = nullptr;
    return 0;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags)
{
    Cursor source;
    if (!describe(icon, source) || !source.mask)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Width and height fall back separately: 0 by 48 on a 32 by 32 icon draws 32 by 48.
    const BITMAP record = recordOf(source.color ? source.color : source.mask);
    if (width == 0)
        width = record.bmWidth;
    if (height == 0)
        height = record.bmHeight;
    HDC from = CreateCompatibleDC(dc);
    if (!from)
        return FALSE;
    HGDIOBJ previous = SelectObject(from, source.mask);
    // The order matters: the AND first clears the pixels where the mask is 0, so the exclusive-or
    // that follows puts the colour there unaltered.
    if (flags & DI_MASK)
        StretchBlt(dc, x, y, width, height, from, 0, 0, record.bmWidth, record.bmHeight, SRCAND);
    if ((flags & DI_IMAGE) && source.color)
    {
        SelectObject(from, source.color);
        StretchBlt(dc, x, y, width, height, from, 0, 0, record.bmWidth, record.bmHeight, SRCINVERT);
    }
    SelectObject(from, previous);
    DeleteDC(from);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    return destroy(cursor);
}

BOOL DestroyIcon(HICON icon)
{
    return destroy(icon);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorTable& cursors = table();
    std::lock_guard<std::mutex> hold(cursors.lock);
    // Null skips the lookup because it means no cursor. Null is also the answer when no cursor was
    // current, so the return value alone does not show a failure.
    if (cursor && !cursors.find(cursor))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HCURSOR previous = cursors.current;
    cursors.current = cursor;
    return previous;
}

HCURSOR GetCursor()
{
    CursorTable& cursors = table();
    std::lock_guard<std::mutex> hold(cursors.lock);
    return cursors.current;
}

int ShowCursor(BOOL show)
{
    CursorTable& cursors = table();
    std::lock_guard<std::mutex> hold(cursors.lock);
    // Answers the new value: a first hide gives -1 and a show after it gives 0. Hides add up, so
    // each needs its own show.
    return show ? ++cursors.showCount : --cursors.showCount;
}
