#pragma once

// UDIBitmap: a bitmap whose pixels the program reads and writes: a
// device-independent bitmap (a BITMAPINFO block and a pixel buffer) that
// becomes a DIB section, its UBitmap handle, once a GDI handle is needed.
// Rows are bottom-up unless made with a negative height (top-down); getRow
// counts from the stored first row as the picture's top for bottom-up
// bitmaps. 24-bit pixels are blue, green, red; 32-bit pixels blue, green,
// red, alpha, drawn as premultiplied colours.
//
// A constant alpha 0..255 makes draw blend (alphaBlend); -1 means none, and
// such a bitmap is copied.
//
// Threads: main thread only.

#include "ui/graphics/ubitmap.h"

#include <cstdint>
#include <vector>

class UDibPalette;

class UDIBitmap : public UBitmap
{
public:
    DECLARE_CMOBJECT_CLASS(UDIBitmap, UBitmap)

    // 1 by 1, no constant alpha, nothing allocated.
    UDIBitmap() : UBitmap(Point(1, 1)) {}
    // A DIB section of that size and depth; constant alpha 255. Depths below
    // 16 need a palette. A negative height makes a top-down bitmap.
    UDIBitmap(const Point& size, std::int32_t depth, const UDibPalette* palette);
    // A 32-bit copy of the source's pixels and constant alpha; the key
    // colour is not copied.
    UDIBitmap(const UDIBitmap& other);
    // A section's bits go with the section, which UBitmap deletes.
    ~UDIBitmap() override = default;

    CmObject* clone() const override { return new UDIBitmap(*this); }

    HBITMAP getHandle() override;
    void getRect(Rect& out) override { out = Rect(0, 0, size.x, size.y); }
    std::int32_t getWidth() override { return size.x; }
    std::int32_t getHeight() override { return size.y; }
    std::int32_t getDepth() override;
    // For a 32-bit bitmap with constant alpha the key goes into the pixels'
    // alpha (key pixels 0, others 255), premultiplied.
    void setTransparentColor(const RgbColor& color) override;
    // A 32-bit bitmap becomes opaque.
    void clearTransparency() override;
    bool hasTransparency() override { return keyColor != nullptr || getDepth() == 32; }
    bool create() override { return create(32, nullptr); }
    void fill(const RgbColor& color) override;
    [[nodiscard]] UBitmap* copyRect(const Rect& r) override;
    bool draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
              BitmapDrawMode mode) override;
    // A new DIB section of the new size with the pixels stretched into it.
    bool resize(const Point& newSize) override;

    // Replaces whatever the bitmap holds by a zeroed DIB section. False, and
    // no pixels, for a depth below 16 without palette, an unknown depth or a
    // size beyond the limits.
    bool create(std::int32_t depth, const UDibPalette* palette);
    // The same at a new size, as a plain pixel buffer, as readers of image
    // files fill it; it moves into a DIB section when a handle is needed.
    bool createBuffer(const Point& newSize, std::int32_t depth, const UDibPalette* palette);
    bool hasPixels() const { return pixels != nullptr; }
    std::uint8_t* getPixels() const { return pixels; }
    std::int32_t bytesPerRow() const;
    std::uint8_t* getRow(std::int32_t row) override;
    // The smallest rectangle inside area (clipped to the bitmap) that holds
    // every pixel more opaque than threshold (a fraction, 0 to 1, of full
    // opacity): where the picture visibly lies. Without alpha (no pixels or
    // not 32 bits) the clipped area; empty at area's top left when no pixel
    // is that opaque.
    [[nodiscard]] Rect getOpticalBounds(const Rect& area, double threshold);

    std::int16_t getConstantAlpha() const { return alpha; }
    void setConstantAlpha(std::int16_t value) { alpha = value; }
    // Colour bytes times alpha / 256; alpha 0 clears the pixel.
    void premultiply();
    // The reverse, at most 255.
    void unpremultiply();
    // Every pixel's alpha (32 bits).
    void setAlpha(std::uint8_t value);
    // Every alpha below value is raised to it; 255 clears the transparency.
    void raiseAlpha(std::uint8_t value);
    std::int32_t getPaletteSize() const;
    // A new palette of the colour table (the caller's), or null.
    [[nodiscard]] UDibPalette* createPalette() const;

    std::int32_t getInfo(PixelInfo* info) override;

private:
    // The info block and the header in it.
    bool makeInfo(std::int32_t depth, const UDibPalette* palette);
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(infoBlock.data()); }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(infoBlock.data()); }
    void freePixels();
    template <class Visit> void forEachPixel32(Visit visit);

    std::int16_t alpha = -1;
    // Made with a negative height: the first stored row is the top one.
    bool topDown = false;
    std::uint8_t* pixels = nullptr;
    // The plain buffer before the pixels move into a DIB section.
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> infoBlock;
};
