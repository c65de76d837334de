#pragma once

// UFilmStrip: the frames of an animation or of a multi-state control side by
// side (horizontal) or one below the other (vertical) in one source bitmap;
// the strip behaves as a bitmap of one frame, the current one. Frame sizes
// are the source's divided by the frame count (integer division), so extra
// columns or rows at the end are never shown.
//
// Threads: main thread only.

#include "ui/graphics/ubitmap.h"
#include "ui/graphics/utransform2d.h"

class UDrawDevice;

class UFilmStrip : public UBitmap
{
public:
    DECLARE_CLASS_NAMES(UFilmStrip, UBitmap)

    static constexpr std::int32_t kVertical = 0;
    static constexpr std::int32_t kHorizontal = 1;

    // Keeps a reference to the source; a frame count below 1 counts as 1.
    UFilmStrip(UBitmap* source, std::int32_t frameCount, std::int32_t orientation, std::int32_t interval,
               std::int32_t initialFrame);
    UFilmStrip(const UFilmStrip& other);
    ~UFilmStrip() override;

    CmObject* clone() const override { return new UFilmStrip(*this); }

    // Any index is kept; the strip shows the nearest existing frame, so no
    // pixel outside the source is read.
    void setFrame(std::int32_t index);
    std::int32_t getFrame() const { return currentFrame; }
    std::int32_t getFrameCount() const { return frameCount; }
    std::int32_t getInterval() const { return interval; }
    // In source coordinates.
    Rect getFrameRect(std::int32_t index);
    // The frame of a position 0..1 (clamped).
    Rect getFrameRect(float position);
    // The first n * fraction frames together, from the origin.
    Rect getPartialRect(float fraction);
    void drawFrame(UDrawDevice& port, const Point& point, std::int32_t index, BitmapDrawMode mode);
    void drawFrame(UDrawDevice& port, const Point& point, float position, BitmapDrawMode mode);
    void drawPartial(UDrawDevice& port, const Point& offset, float fraction);

    HBITMAP getHandle() override;
    void getRect(Rect& out) override { out = Rect(0, 0, getWidth(), getHeight()); }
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
    UBitmap* getBitmap() override { return source; }

private:
    std::int32_t sourceWidth() const;
    std::int32_t sourceHeight() const;
    Rect moved(const Rect& r) const;

    UBitmap* source = nullptr;
    std::int32_t frameCount = 1;
    std::int32_t orientation = kVertical;
    std::int32_t currentFrame = 0;
    std::int32_t interval = 0;
    UTransform2D frameOffset;
};
