#pragma once

// UIconBitmap: an icon rendered into a device bitmap over the key colour
// (standard colour 15), and drawn as the icon itself. The icon is one of the
// system's (0 question, 1 exclamation, 2 information), one extracted from a
// file, or one the caller hands over; the bitmap keeps its own copy. With
// no icon (a larger index, a file without icons) it is a plain bitmap of its
// size.
//
// Threads: main thread only.

#include "platform/win32/user32cursor.h"
#include "ui/graphics/ubitmap.h"

class FNPath;

class UIconBitmap : public UBitmap
{
public:
    DECLARE_CLASS_NAMES(UIconBitmap, UBitmap)

    // A system icon at the size.
    UIconBitmap(const Point& size, std::int32_t index);
    // A system icon at its own size.
    explicit UIconBitmap(std::int32_t index);
    // The icon of that index of a file (null: the program's), at the size or
    // at its own size.
    UIconBitmap(const Point& size, const FNPath* file, std::int32_t iconIndex);
    UIconBitmap(const FNPath* file, std::int32_t iconIndex);
    // A copy of the caller's icon, at its own size.
    explicit UIconBitmap(HICON icon);
    // The device bitmap of the source's pixels and a copy of its icon.
    UIconBitmap(const UIconBitmap& other);
    ~UIconBitmap() override;

    CmObject* clone() const override { return new UIconBitmap(*this); }

    // Disabled modes draw the rendered bitmap disabled; otherwise the icon
    // is drawn with its origin where the source's origin lands, clipped to
    // the target. True.
    bool draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
              BitmapDrawMode mode) override;

    HICON getIcon() const { return icon; }

private:
    // Takes a copy of the icon; with takeSize the size comes from it.
    void adopt(HICON obtained, bool takeSize);
    void render();
    static HICON systemIcon(std::int32_t index, const Point& size);
    static HICON fileIcon(const FNPath* file, std::int32_t iconIndex);

    HICON icon = nullptr;
};
