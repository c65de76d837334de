#pragma once

// UBitmap: the framework's bitmap: one device bitmap compatible with the
// screen, its size, and optionally a key (transparent) colour and a
// monochrome mask. Devices never blit bitmaps themselves: drawBitmap asks
// the bitmap to draw itself (draw), so each bitmap class decides how its
// pixels reach the device: copy, stretch, colour key, mask, alpha blend or
// the disabled look. The device bitmap is made on demand (create) once the
// application allows it (GraphicsServices).
//
// Every change of the pixels, size or transparency ends with changed(1) to
// the dependents. Threads: main thread only.

#include "base/cmobject.h"
#include "base/point.h"
#include "base/rect.h"
#include "ui/graphics/bitmapdrawmode.h"
#include "ui/graphics/ibitmappixels.h"
#include "ui/graphics/ucolor.h"

#include <cstdint>

class UPhysicalDrawDevice;

class UBitmap : public CmObject, public IBitmapPixels
{
public:
    DECLARE_CLASS_NAMES(UBitmap, CmObject)

    // Size 0 by 0.
    UBitmap() = default;
    // No device bitmap until one is needed.
    explicit UBitmap(const Point& size) : size(size) {}
    // Takes ownership of the handle; the size comes from it.
    explicit UBitmap(HBITMAP handle);
    // A device bitmap of the source's size with its pixels (key pixels too)
    // and key colour.
    UBitmap(const UBitmap& other);
    ~UBitmap() override;

    CmObject* clone() const override { return new UBitmap(*this); }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    virtual bool isValid() { return true; }
    // Made on demand; may stay null.
    virtual HBITMAP getHandle();
    // (0, 0, width, height); all 0 when no device bitmap can be had.
    virtual void getRect(Rect& out);
    virtual std::int32_t getWidth();
    virtual std::int32_t getHeight();
    // Bits per pixel of the device bitmap; 0 without one.
    virtual std::int32_t getDepth();
    // Replaces the mask by one of the source's pixels equal to key.
    virtual void createMask(UBitmap& source, const RgbColor& key);
    // A changed key drops a mask made for the earlier one.
    virtual void setTransparentColor(const RgbColor& color);
    // Drops the key colour and the mask.
    virtual void clearTransparency();
    virtual bool hasTransparency() { return keyColor != nullptr; }
    // Borrowed; null without key colour.
    virtual const UColor* getTransparentColor() { return keyColor; }
    // Makes the device bitmap when the application allows it; true.
    virtual bool create();
    // Copies from the device's context, stretched when the sizes differ.
    virtual bool copyFromDevice(UPhysicalDrawDevice& device, const Rect& source, const Rect& target);
    // Lets an offscreen on this bitmap draw the source bitmap.
    virtual bool drawFrom(UBitmap& source, const Rect& sourceRect, const Rect& target, BitmapDrawMode mode);
    virtual void fill(const RgbColor& color);
    // A new bitmap (one reference, the caller's) of the part r with its key
    // colour and all its pixels, or null.
    [[nodiscard]] virtual UBitmap* copyRect(const Rect& r);
    virtual bool draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
                      BitmapDrawMode mode);
    // A new device bitmap of the new size with the pixels stretched into it.
    virtual bool resize(const Point& newSize);
    // The bitmap that really holds the pixels.
    virtual UBitmap* getBitmap() { return this; }

    // With a constant opacity 0..255: the platform's blend when the imaging
    // library has it (32-bit bitmaps with their per-pixel alpha), else the
    // software blend. The result is the blend's.
    bool alphaBlend(UPhysicalDrawDevice& device, const Rect& source, const Rect& target, std::uint8_t alpha,
                    BitmapDrawMode mode);
    bool drawDirect(UPhysicalDrawDevice& device, const Rect& source, const Rect& target, BitmapDrawMode mode);
    // Greyed and translucent; keyed with the bitmap's key, or with the
    // scheme's when forceKey is set.
    bool drawDisabled(UPhysicalDrawDevice& device, const Rect& source, const Rect& target, bool forceKey);
    void releaseHandles();
    bool hasMask() const { return mask != nullptr; }
    HBITMAP getMaskHandle() const { return mask; }

    // A monochrome bitmap (the caller's) with 1 where the bitmap's pixels
    // equal key.
    [[nodiscard]] static HBITMAP createTransparencyMask(HDC reference, HBITMAP bitmap, const RgbColor& key);
    // Copies the bitmap's pixels where the mask is 0 onto the destination.
    static void drawWithMask(HDC destination, HBITMAP bitmap, HBITMAP mask, std::int32_t dx, std::int32_t dy,
                             std::int32_t sx, std::int32_t sy, std::int32_t width, std::int32_t height);

    // IBitmapPixels: a device bitmap has no rows to offer.
    std::int32_t load(FUnknown* provider, std::int32_t depth) override;
    std::int32_t save() override;
    std::int32_t getInfo(PixelInfo* info) override;
    std::uint8_t* getRow(std::int32_t row) override;
    std::int32_t queryBitmap(UBitmap** out) override;
    std::int32_t createBitmap(std::int32_t width, std::int32_t height, std::int32_t depth) override;

protected:
    // Replaces the device bitmap (and mask) by a new one of the source's
    // size and pixels; the key colour stays. False, and size 0, when no
    // device bitmap could be made.
    bool takePixelsOf(UBitmap& source);
    // A plain copy of the source's part to (0, 0), key pixels included.
    void copyPixelsFrom(UBitmap& source, const Rect& part);
    // The key colour as the platform takes it: the bitmap's, else the scheme's.
    COLORREF keyColorRef();

    Point size;
    UColor* keyColor = nullptr;
    HBITMAP handle = nullptr;
    HBITMAP mask = nullptr;
};
