#pragma once

// URegion: a region of pixels held as a platform region, as a window shape
// (the window's outline becomes the region) and on its own as a hit area.
// A region object without a platform region is empty.
//
// Reference counted (starts at 1); release at 0 deletes the platform region
// and the object.
//
// Threads: the count is interlocked; everything else runs on the main
// thread.

#include "base/rect.h"
#include "platform/win32/gdi32.h"
#include "ui/graphics/iwindowshape.h"

#include <cstdint>

class UBitmap;
class UColor;

class URegion final : public IWindowShape
{
public:
    // Operations of combine.
    static constexpr std::int32_t kOr = 0;
    static constexpr std::int32_t kAnd = 1;
    static constexpr std::int32_t kXor = 2;
    static constexpr std::int32_t kDiff = 3;

    // No platform region.
    URegion() = default;
    // The rectangle's pixels (right and bottom edges excluded).
    explicit URegion(const Rect& rect);
    // The pixels of the bitmap whose colour is not the mask colour, in
    // bitmap coordinates (createRegionFromBitmap).
    URegion(UBitmap& bitmap, const UColor& maskColor);
    URegion(const URegion&) = delete;
    URegion& operator=(const URegion&) = delete;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override;
    std::uint32_t release() override;
    // The window's native window gets a copy of the region as its outline.
    void applyToWindow(ShapedWindow* window) override;
    void windowResized(ShapedWindow*) override {}

    // With copy, a new platform region equal to this one that the caller
    // owns (null when there is none); without, the object's own.
    [[nodiscard]] HRGN getHandle(bool copy) const;
    // this = this OR, AND, XOR or minus other; other operations change
    // nothing. A region without platform region counts as empty.
    void combine(const URegion& other, std::int32_t operation);
    void offset(std::int32_t dx, std::int32_t dy);
    [[nodiscard]] bool contains(const Point& point) const;
    // The bounding box; (0, 0, 0, 0) when empty or without platform region.
    [[nodiscard]] Rect getBounds() const;
    // The rectangle the region was cut from: a bitmap's whole rectangle for
    // a region made of one, so that mask rows and columns along the
    // bitmap's edges count as its cut-out pixels too; else (and once the
    // region was combined or is empty) the bounding box.
    [[nodiscard]] Rect getExtent() const;

private:
    ~URegion();

    volatile std::int32_t refCount = 1;
    HRGN handle = nullptr;
    // The bitmap's rectangle for a region made of one; empty otherwise.
    Rect bitmapRect;
};

// The pixels of the bitmap whose colour differs from the mask colour
// exactly, in bitmap coordinates; a new platform region the caller owns,
// null when the bitmap has no platform bitmap.
[[nodiscard]] HRGN createRegionFromBitmap(UBitmap& bitmap, const UColor& maskColor);
