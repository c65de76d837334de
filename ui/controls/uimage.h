#pragma once

// UImage and its kinds: a view that shows a skin picture, one of a list of
// bitmaps, chosen by index or by a bound value (a switch or meter made of
// single pictures). The kinds differ in how they paint the bitmap into the
// view's background: at its natural size (UImage), stretched or fitted
// (UScaledImage), repeated (URepeatedImage), or with tiled margins or a
// tiled border (UTiledMarginImage, UTiledBorderImage); UAnimatedImage
// (uanimatedimage.h) and UCustomImage (ucustomimage.h) build on it. create
// picks the kind from a description's style flags. Sub-views of an image are
// painted on top of its picture.
//
// The shown bitmap is held with a reference of its own, so it stays valid
// after clearBitmaps or after its list entry went.
//
// A listener, when set, hears the mouse on the image: "MouseDown",
// "MouseUp" and "MouseMove" with "Where" (the local point) and "View" (the
// image).
//
// Threads: main thread only, like every view.

#include "ui/graphics/bitmapdrawmode.h"
#include "ui/values/uview.h"

#include <cstdint>
#include <vector>

class UBitmap;
class UDrawPort;

class UImage : public UView
{
public:
    DECLARE_CLASS_NAMES(UImage, UView)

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
    // Shares the bitmaps, the shown one, the listener and the value, each
    // counted one with a reference of its own.
    UImage(const UImage& other);
    ~UImage() override;

    // The kind for the style's low byte: 0x01 scaled (with the flags above
    // the low byte), 0x02, 0x04 and 0x06 repeated, 0x08 animated (starting
    // by itself), 0x10 and 0x11 custom (null without a bitmap), 0x20 tiled
    // margins, 0x40 tiled border, anything else plain.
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
    // Binds the value that selects the frame. The image depends on it and
    // asks it for a deferred change, so the frame is chosen at idle time.
    virtual void setValue(UValue* value);
    // Not counted: the listener outlives the image or resets it.
    void setListener(CmObject* object) { listener = object; }
    void setDrawMode(BitmapDrawMode mode) { drawMode = mode; }

    UBitmap* getCurrentBitmap() const { return current; }
    std::int32_t countBitmaps() const { return static_cast<std::int32_t>(bitmaps.size()); }
    BitmapDrawMode getDrawMode() const { return drawMode; }
    UValue* getValue() const { return value; }
    CmObject* getListener() const { return listener; }

    // Change 1 of the bound value selects the frame of its value.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // Paints the shown bitmap; false, and nothing drawn, without one.
    bool drawBackground(Rect& update) override;

    bool onMouseDown(Point& local) override;
    bool onMouseUp(Point& local) override;
    bool onMouseMove(Point& local) override;
    // True when a listener wants the mouse.
    bool onMouseEnter(Point& local) override;

protected:
    // The kind's painting, on a port in the view's own coordinates.
    virtual void paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update);
    // Shows bitmap (null: none), repainting when it changes.
    void showBitmap(UBitmap* bitmap);

private:
    void tellListener(const char* name, const Point& local);

    // Shown; a reference of its own.
    UBitmap* current = nullptr;
    // One reference each.
    std::vector<UBitmap*> bitmaps;
    CmObject* listener = nullptr;
    // Counted; the image is its dependent.
    UValue* value = nullptr;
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
    // The whole picture changes with the size.
    bool sizeChanged(const Rect& oldBounds) override;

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
    // The margins move with new bounds: repaints all.
    void resetBounds() override;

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
    void resetBounds() override;

protected:
    void paint(UDrawPort& port, UBitmap& bitmap, const Rect& bounds, const Rect& update) override;

private:
    Rect margins;
};
