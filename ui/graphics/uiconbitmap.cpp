/*
 * Obtains an icon from the system, a file or the caller, keeps a copy of it and renders that over
 * the key colour. Every constructor except the copying one goes through adopt, which settles the
 * size before render creates the device bitmap. In draw the disabled modes use the rendered pixels
 * and the others the icon itself, or drawDirect when there is none.
 */
#include "ui/graphics/uiconbitmap.h"

#include "files/fnpath.h"
#include "platform/win32.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/graphics/uphysicaldrawdevice.h"

#include <string>

namespace
{
constexpr std::int32_t kKeyColorIndex = 15;

// The size of an icon's colour (else mask) bitmap; empty when unknown.
Point iconSize(HICON icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return Point();
    BITMAP record{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof record, &record);
    // GetIconInfo creates both bitmaps for the caller, so each call would leak GDI objects without
    // these deletions.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return Point(record.bmWidth, record.bmHeight);
}
} // namespace

UIconBitmap::UIconBitmap(const Point& size, std::int32_t index) : UBitmap(size)
{
    // System icons are loaded shared and must not be destroyed here, unlike the extracted icons of
    // the file constructors.
    adopt(systemIcon(index, size), false);
}

UIconBitmap::UIconBitmap(std::int32_t index)
{
    adopt(systemIcon(index, Point()), true);
}

UIconBitmap::UIconBitmap(const Point& size, const FNPath* file, std::int32_t iconIndex) : UBitmap(size)
{
    HICON extracted = fileIcon(file, iconIndex);
    adopt(extracted, false);
    if (extracted)
        DestroyIcon(extracted);
}

UIconBitmap::UIconBitmap(const FNPath* file, std::int32_t iconIndex)
{
    HICON extracted = fileIcon(file, iconIndex);
    adopt(extracted, true);
    if (extracted)
        DestroyIcon(extracted);
}

UIconBitmap::UIconBitmap(HICON given)
{
    adopt(given, true);
}

UIconBitmap::UIconBitmap(const UIconBitmap& other) : UBitmap(other)
{
    // Each object destroys its own icon, so sharing the handle would destroy it twice. The pixels
    // come from the base copy, so nothing is rendered again.
    if (other.icon)
        icon = CopyIcon(other.icon);
}

UIconBitmap::~UIconBitmap()
{
    if (icon)
        DestroyIcon(icon);
}

HICON UIconBitmap::systemIcon(std::int32_t index, const Point& size)
{
    static const LPCWSTR names[] = {IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK};
    if (index < 0 || index > 2)
        return nullptr;
    // LR_DEFAULTSIZE makes a zero width or height mean the system's standard icon size.
    return static_cast<HICON>(
        LoadImageW(nullptr, names[index], IMAGE_ICON, size.x, size.y, LR_SHARED | LR_DEFAULTSIZE));
}

HICON UIconBitmap::fileIcon(const FNPath* file, std::int32_t iconIndex)
{
    std::u16string path;
    if (file)
    {
        char16_t native[FNPath::kNativeSize] = {};
        if (!file->toNative(native))
            return nullptr;
        path = native;
    }
    else
    {
        char16_t own[MAX_PATH] = {};
        if (!GetModuleFileNameW(nullptr, own, MAX_PATH))
            return nullptr;
        path = own;
    }
    HICON large = nullptr;
    // One large icon is requested, so a count of 0 and the error value UINT_MAX both yield null.
    // The caller must destroy the icon returned.
    return ExtractIconExW(path.c_str(), iconIndex, &large, nullptr, 1) == 1 ? large : nullptr;
}

void UIconBitmap::adopt(HICON obtained, bool takeSize)
{
    if (!obtained)
        return;
    if (takeSize)
    {
        const Point own = iconSize(obtained);
        // Leaves before the copy is made, so an icon of unknown size counts as no icon.
        if (own.x <= 0 || own.y <= 0)
            return;
        size = own;
    }
    icon = CopyIcon(obtained);
    if (icon)
        render();
}

void UIconBitmap::render()
{
    create();
    setTransparentColor(UColor::standard(kKeyColorIndex));
    if (!handle)
        return;
    // The key colour goes down first, so that pixels the icon does not cover keep it and count as
    // transparent.
    UOffscreen offscreen(this, nullptr);
    offscreen.setBrush(UBrush(kKeyColorIndex));
    offscreen.fillRect(Rect(0, 0, size.x, size.y));
    DrawIconEx(offscreen.getDC(), 0, 0, icon, size.x, size.y, 0, nullptr, DI_NORMAL);
    changed(1);
}

bool UIconBitmap::draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
                       BitmapDrawMode mode)
{
    if (mode == kBitmapDisabled || mode == kBitmapDisabledKeyed)
        return drawDisabled(device, source, target, mode == kBitmapDisabledKeyed);
    if (!icon)
        return drawDirect(device, source, target, mode);
    // The icon is shifted, not scaled: with source.left 8 and target.left 100 it starts at 92, its
    // column 8 lands on 100, and the clip hides the columns before that.
    const Point at(target.left - source.left, target.top - source.top);
    Rect kept;
    device.getClipRect(kept);
    Rect clip = target;
    clip.bound(kept);
    if (!clip.isEmpty())
    {
        device.setClipRect(clip);
        if (device.applyClip())
            DrawIconEx(device.getDC(), at.x, at.y, icon, size.x, size.y, 0, nullptr, DI_NORMAL);
        // Puts the device's previous clip back even when applyClip answered false and nothing was
        // drawn.
        device.setClipRect(kept);
    }
    return true;
}
