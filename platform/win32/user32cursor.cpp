#include "platform/win32/user32cursor.h"

#include "platform/win32/kernel32.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace
{
struct Cursor
{
    // Shared by every LoadCursorW and never destroyed.
    bool standard = false;
};

struct CursorTable
{
    std::mutex lock;
    // Guarded by lock.
    std::map<std::uintptr_t, Cursor> cursors;
    std::map<WORD, HCURSOR> standard;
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

bool validBitmap(HBITMAP bitmap)
{
    BITMAP record{};
    return bitmap && GetObjectW(bitmap, sizeof(record), &record) == static_cast<int>(sizeof(record)) &&
           record.bmWidth > 0 && record.bmHeight > 0;
}

BOOL destroy(HCURSOR handle)
{
    CursorTable& cursors = table();
    std::lock_guard<std::mutex> hold(cursors.lock);
    Cursor* cursor = cursors.find(handle);
    if (!cursor || cursor->standard)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    cursors.cursors.erase(reinterpret_cast<std::uintptr_t>(handle));
    if (cursors.current == handle)
        cursors.current = nullptr;
    return TRUE;
}
} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (instance || id > 0xFFFF || !isStandardName(static_cast<WORD>(id)))
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    CursorTable& cursors = table();
    std::lock_guard<std::mutex> hold(cursors.lock);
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
    return cursors.add(Cursor{false});
}

HICON CreateIconIndirect(PICONINFO info)
{
    if (!info || !validBitmap(info->hbmMask) || (info->hbmColor && !validBitmap(info->hbmColor)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    CursorTable& cursors = table();
    std::lock_guard<std::mutex> hold(cursors.lock);
    return cursors.add(Cursor{false});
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
    return show ? ++cursors.showCount : --cursors.showCount;
}
