#pragma once

// UImage and its kinds: the skin picture of a view, a list of bitmaps one of
// which is shown, chosen by index or by a bound value (a switch or meter made
// of single pictures). The kinds differ in how they paint the bitmap into
// the view: at its natural size (UImage), stretched or fitted
// (UScaledImage), repeated (URepeatedImage), or with tiled margins or a
// tiled border (UTiledMarginImage, UTiledBorderImage). create picks the kind
// from a description's style flags.
//
// The view classes are not built yet: an image paints into the DrawingView
// it is handed, whose bounds are the image's, and changes of the shown
// bitmap wait for the next paint.
//
// The shown bitmap is held with a reference of its own, so it stays valid
// after clearBitmaps or after its list entry went.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/rect.h"
#include "ui/graphics/bitmapdrawmode.h"

#include <cstdint>
#include <vector>

class DrawingView;
class UBitmap;
class UDrawPort;
class FObject;

class UImage : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UImage, CmObject)

    // Style flags of the description's image element.
    static constexpr std::int32_t kScale = 0x1;
    static constexpr std::int32_t kHorizontalRepeat = 0x2;
    static constexpr std::int32_t kVerticalRepeat = 0x4;
    static constexpr std::int32_t kAnimate = 0x8;
    static constexpr std::int32_t kCustom = 0x10;
    static constexpr std::int32_t kTiledMargin = 0x20;
    static constexpr std::int32_t kTiledBorder = 0x40;
    static constexpr std::int32_t kKeepAspect = 0x100;

    // A frame of no width or height takes the bitmap's. A bitmap gets a
    // reference and is the first entry and the shown one.
    UImage(const Rect& frame, UBitmap* bitmap);
    // Shares the bitmaps, the shown one and the value, each with a reference
    // of its own.
    UImage(const UImage& other);
    UImage& operator=(const UImage&) = delete;
    ~UImage() override;

    // The kind for the style's low byte: 0x01 scaled (with the flags above
    // the low byte), 0x02, 0x04 and 0x06 repeated, 0x20 tiled margins, 0x40
    // tiled border, anything else plain. Animated and custom images are
    // plain images here; a custom one without bitmap is refused (null).
    [[nodiscard]] static UImage* create(const Rect& frame, UBitmap* bitmap, std::int32_t style,
                                        const Rect& margins);

    CmObject* clone() const override { return new UImage(*this); }

    // Appends with a reference; the first bitmap of an image without one is
    // shown. False for null.
    bool addBitmap(UBitmap* bitmap);
    // Releases every entry; the shown bitmap stays shown until a frame is
    // selected, so that a description's own picture stays until the bound
    // value chooses.
    void clearBitmaps();
    // The entry at index, taken as signed 16 bits, is shown; none outside
    // the list. Always true.
    bool selectFrame(std::int32_t index);
    // The shown bitmap leaves the list; a new one is appended and shown.
    bool replaceBitmap(UBitmap* bitmap);
    // Binds the value that selects the frame: an observable object that
    // offers IValue2 (a value of the view layer, which lies above this
    // library). The image depends on it and asks it for a deferred change,
    // so the frame is chosen at idle time.
    virtual void setValue(FObject* value);
    void setDrawMode(BitmapDrawMode mode) { drawMode = mode; }

    UBitmap* getCurrentBitmap() const { return current; }
    std::int32_t countBitmaps() const { return static_cast<std::int32_t>(bitmaps.size()); }
    const Rect& getFrame() const { return frame; }
    BitmapDrawMode getDrawMode() const { return drawMode; }

    // Change 1 of the bound value selects the frame of its value.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // Paints the shown bitmap into the view; update is in the view's own
    // coordinates. False, and nothing drawn, without a shown bitmap.
    bool drawBackground(DrawingView& view, const Rect& update);

protected:
    // The kind's painting, on a port in the view's own coordinates.
    virtual void paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update);

private:
    void show(UBitmap* bitmap);

    Rect frame;
    // Shown; a reference of its own.
    UBitmap* current = nullptr;
    // One reference each.
    std::vector<UBitmap*> bitmaps;
    FObject* value = nullptr;
    BitmapDrawMode drawMode = kBitmapNormal;
};

// Stretched to the bounds; with kKeepAspect fitted (scaled down with its
// aspect kept, else centred).
class UScaledImage : public UImage
{
public:
    DECLARE_CLASS_NAMES(UScaledImage, UImage)
    UScaledImage(const Rect& frame, UBitmap* bitmap, std::int32_t flags) : UImage(frame, bitmap), flags(flags)
    {
    }
    CmObject* clone() const override { return new UScaledImage(*this); }

protected:
    void paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update) override;

private:
    std::int32_t flags;
};

// Repeated across (kHorizontalRepeat), down (kVerticalRepeat) or both.
class URepeatedImage : public UImage
{
public:
    DECLARE_CLASS_NAMES(URepeatedImage, UImage)
    URepeatedImage(const Rect& frame, UBitmap* bitmap, std::int32_t flags)
        : UImage(frame, bitmap), flags(flags)
    {
    }
    CmObject* clone() const override { return new URepeatedImage(*this); }

protected:
    void paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update) override;

private:
    std::int32_t flags;
};

// Corners fixed, edges and centre repeated; margins (left, top, right,
// bottom widths of the bitmap's border) that add up to 0 become 18 each.
class UTiledMarginImage : public UImage
{
public:
    DECLARE_CLASS_NAMES(UTiledMarginImage, UImage)
    UTiledMarginImage(const Rect& frame, UBitmap* bitmap, const Rect& margins);
    CmObject* clone() const override { return new UTiledMarginImage(*this); }
    const Rect& getMargins() const { return margins; }

protected:
    void paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update) override;

private:
    Rect margins;
};

// The same without the centre, which stays unpainted.
class UTiledBorderImage : public UImage
{
public:
    DECLARE_CLASS_NAMES(UTiledBorderImage, UImage)
    UTiledBorderImage(const Rect& frame, UBitmap* bitmap, const Rect& margins);
    CmObject* clone() const override { return new UTiledBorderImage(*this); }
    const Rect& getMargins() const { return margins; }

protected:
    void paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update) override;

private:
    Rect margins;
};
