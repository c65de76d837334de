#pragma once

// UBitmapSlider: a slider drawn from skin bitmaps, with the slider's whole
// behaviour. The track is a background bitmap in one of several layouts
// (at an offset, scaled, three-slice along the track, split into an "off"
// and an "on" image at the handle, or value segments), optionally with a
// coloured light strip beside the handle; the handle is a bitmap, widened
// to carry the value's text with kShowValue.
//
// Threads: main thread only.

#include "ui/controls/uslider.h"
#include "ui/graphics/ucolor.h"

class UBitmap;

class UBitmapSlider : public USlider
{
public:
    DECLARE_CLASS_NAMES(UBitmapSlider, USlider)

    // Light strips: from the start to the handle, from the handle to the
    // end, between the middle and the handle.
    static constexpr std::uint32_t kLightStripLinear = 0x10000;
    static constexpr std::uint32_t kLightStripLinearMax = 0x20000;
    static constexpr std::uint32_t kLightStripBilinear = 0x40000;
    static constexpr std::uint32_t kLightStrips = 0x70000;
    // Background layouts.
    static constexpr std::uint32_t kScale = 0x80000;
    static constexpr std::uint32_t kTiled = 0x100000;
    static constexpr std::uint32_t kSegments = 0x200000;
    static constexpr std::uint32_t kShowValue = 0x400000;
    static constexpr std::uint32_t kSplit = 0x800000;
    static constexpr std::uint32_t kSplitCentered = 0x1000000;
    static constexpr std::uint32_t kSplitReversed = 0x2000000;

    // Takes references on both bitmaps (either may be null). The handle's
    // extent along the track is the handle size (1 without a handle).
    UBitmapSlider(const Rect& frame, std::uint32_t style, UValue* value, UBitmap* handle, UBitmap* background,
                  const Point& offset);
    UBitmapSlider(const UBitmapSlider& other);
    ~UBitmapSlider() override;

    CmObject* clone() const override { return new UBitmapSlider(*this); }

    bool sizeChanged(const Rect& oldBounds) override;
    // A slider that lets its parent show through (no handle bitmap, or a
    // bitmap with transparency) is painted again with what lies under it,
    // through its window, so that no old handle stays behind.
    bool redrawRect(Rect& local) override;
    void drawTrack(UDrawDevice& device, const Rect& update) override;
    void drawHandle(UDrawDevice& device, const Rect& handle) override;

    void setColor(const UColor& color) { stripColor = color; }
    [[nodiscard]] const UColor& getColor() const { return stripColor; }
    // Where the light strip lies for a handle rectangle; empty without one.
    [[nodiscard]] Rect getLightStripRect(const Rect& handleRect);

private:
    [[nodiscard]] bool isSeeThrough() const;
    void drawPart(UDrawDevice& device, const Rect& source, const Rect& target);
    void drawSplit(UDrawDevice& device);

    UBitmap* background = nullptr;
    Point offset;
    UBitmap* handle = nullptr;
    UColor stripColor;
};
