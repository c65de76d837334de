#pragma once

// UDelegatedBitmap: a bitmap without pixels of its own that passes its
// operations to another bitmap, its delegate (counted). Subclasses change
// how the delegate is drawn (UDynamicBitmap) or which part of it stands for
// the bitmap (UBitmapSection). Without a delegate it is an empty bitmap:
// size 0, no handle, and nothing is drawn.
//
// Threads: main thread only.

#include "ui/graphics/ubitmap.h"

class UDelegatedBitmap : public UBitmap
{
public:
    DECLARE_CLASS_NAMES(UDelegatedBitmap, UBitmap)

    // The delegate gets a reference of this bitmap; null is allowed.
    explicit UDelegatedBitmap(UBitmap* delegate);
    UDelegatedBitmap(const UDelegatedBitmap& other);
    ~UDelegatedBitmap() override;

    CmObject* clone() const override { return new UDelegatedBitmap(*this); }

    void setDelegate(UBitmap* bitmap);
    UBitmap* getDelegate() const { return delegate; }

    HBITMAP getHandle() override;
    void getRect(Rect& out) override;
    std::int32_t getWidth() override;
    std::int32_t getHeight() override;
    std::int32_t getDepth() override;
    void setTransparentColor(const RgbColor& color) override;
    void clearTransparency() override;
    bool hasTransparency() override;
    const UColor* getTransparentColor() override;
    bool create() override { return true; }
    bool copyFromDevice(UPhysicalDrawDevice& device, const Rect& source, const Rect& target) override;
    bool drawFrom(UBitmap& source, const Rect& sourceRect, const Rect& target, BitmapDrawMode mode) override;
    [[nodiscard]] UBitmap* copyRect(const Rect& r) override;
    bool draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
              BitmapDrawMode mode) override;
    bool resize(const Point&) override { return false; }

    // Size and depth of the delegate, its handle, and no direct pixel access.
    std::int32_t getInfo(PixelInfo* info) override;

protected:
    UBitmap* delegate = nullptr;
};
