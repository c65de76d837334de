#pragma once

// UPhysicalDrawDevice: the draw device on a GDI device context. UScreen and
// UOffscreen derive from it and supply the context. While an anti-aliasing
// scope is open (UGdiPlusBatch), its solid lines and plain rectangle fills
// go to that scope instead of GDI. It keeps GDI calls and
// handles few: the current pen, brush and font are plain values that become
// GDI objects only when an operation needs them, and a cache of what is
// selected into the context avoids re-creating or re-selecting what has not
// changed. At most one created pen, brush and font exist per device; the
// context's initial objects are saved when the first created one is selected
// and put back by restoreGdiObjects.
//
// Threads: main thread only.

#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/upen.h"

#include <cstdint>
#include <string>

class DrawingView;

// What is selected into a device's context; -1 (or an empty face) is unknown.
struct UGdiSelectionCache
{
    COLORREF backgroundColor = CLR_INVALID;
    COLORREF brushColor = CLR_INVALID;
    COLORREF penColor = CLR_INVALID;
    std::int32_t penWidth = -1;
    std::int32_t penStyle = -1;
    std::int32_t rasterMode = -1;
    std::int32_t backgroundMode = -1;
    std::int32_t faceId = -1;
    // A copy of the face text last used: the font that named it may be gone.
    std::u16string face;
    // The logical-font record of a font that stands for one.
    const LOGFONTW* logFont = nullptr;
    std::int32_t fontSize = -1;
    std::int32_t fontStyle = -1;
    COLORREF textColor = CLR_INVALID;
    HBITMAP patternHandle = nullptr;
    // Never equal to a real clip.
    Rect clip{-299999, -299999, 299999, 299999};
};

class UPhysicalDrawDevice : public UDrawDevice
{
public:
    DECLARE_CLASS_NAMES(UPhysicalDrawDevice, UDrawDevice)

    // The largest clip, which a new device and resetState set.
    static constexpr Rect kUnclipped{-30000, -30000, 30000, 30000};

    UPhysicalDrawDevice() = default;
    // Tells dependents (message 2), then restores the context's objects.
    ~UPhysicalDrawDevice() override;

    void lineTo(const Point& point) override;
    void moveTo(const Point& point) override;
    void moveBy(const Point& offset) override;
    // Up to 1024 points in one call to the platform.
    void drawLineSegments(std::int32_t* coordinates, std::int32_t count) override;
    void eraseRect(const Rect& rect) override;
    void frameRect(const Rect& rect) override;
    void fillRect(const Rect& rect) override;
    void fillRoundRect(const Rect& rect, std::int32_t radius) override;
    void invertRect(const Rect& rect) override;
    void frameArc(const Rect& rect, float start, float sweep) override;
    void fillArc(const Rect& rect, float start, float sweep) override;
    void framePolygon(const UPolygon& polygon) override;
    void fillPolygon(const UPolygon& polygon) override;
    void drawPolyline(const UPolygon& polygon) override;

    // Keeps the pen's alpha and antialias.
    void setPenColor(std::int32_t standardIndex) override;
    void setPen(const UPen& value) override { pen = value; }
    UPen& getPen() override { return pen; }
    // Drops the pattern bitmap; keeps alpha and antialias.
    void setBrushColor(std::int32_t standardIndex) override;
    void setBrush(const UBrush& value) override { brush = value; }
    UBrush& getBrush() override { return brush; }
    void setFont(const UFont& value) override { font = value; }
    UFont& getFont() override { return font; }

    void drawString(const char16_t* text, const Point& point) override;
    std::int32_t getStringWidth(const char16_t* text) override;
    void getStringExtent(const char16_t* text, Rect& out) override;
    void getFontMetrics(UFontMetrics& out) override;

    bool drawBitmap(UBitmap* bitmap, const Rect& source, const Rect& target, BitmapDrawMode mode) override;
    bool drawBitmapAt(UBitmap* bitmap, const Point& point, BitmapDrawMode mode) override;
    bool drawBitmapAlpha(UBitmap* bitmap, const Rect& source, const Rect& target, std::uint8_t alpha,
                         BitmapDrawMode mode) override;
    void strokePath(UGraphicsPath& path, bool emit) override;
    void fillPath(UGraphicsPath& path, bool emit) override;
    void flush() override {}
    void clipToPath(UGraphicsPath& path) override;
    void setClipRect(const Rect& rect) override { clip = normalizedClip(rect); }
    void getClipRect(Rect& out) override { out = clip; }

    // Each makes its state current on the context and answers applyClip:
    // false when the clip is empty and nothing is to be drawn.
    [[nodiscard]] virtual bool selectFont();
    [[nodiscard]] virtual bool selectBrush();
    [[nodiscard]] virtual bool selectPen();
    // The brush's colour only; the pattern is left as it is.
    [[nodiscard]] virtual bool selectSolidBrush();
    [[nodiscard]] virtual bool prepareBitmap(BitmapDrawMode mode);
    [[nodiscard]] virtual bool applyClip();
    // White brush, black pen, the largest clip, the font's face id 0, and a
    // reset cache, so that the next selects re-make everything.
    virtual void resetState();
    virtual HDC getDC() { return dc; }
    virtual UPhysicalDrawDevice* getPhysicalDevice() { return this; }
    virtual DrawingView* getOwner() { return owner; }
    // A draw port calls these when it attaches and detaches.
    virtual void beginDrawing() {}
    virtual void endDrawing() {}
    virtual std::int32_t getMinCoordinate();
    virtual std::int32_t getMaxCoordinate();

    // Selects the context's initial objects back and deletes the created
    // ones; subclasses call it before they release the context.
    void restoreGdiObjects();

    const Point& getPosition() const { return position; }
    const UGdiSelectionCache& getSelection() const { return selection; }
    // Forgets what is selected, so that the next selects make it current
    // again: for when something else changed the context.
    void resetSelectionCache() { selection = UGdiSelectionCache(); }

    // While set, fillArc outlines its pie with the current pen instead of
    // one in the brush colour.
    static void setPieOutline(bool on);
    static bool pieOutline();

protected:
    // The copy shares the context but owns none of its objects: the created
    // and saved handles start empty.
    UPhysicalDrawDevice(const UPhysicalDrawDevice& other);

    HDC dc = nullptr;
    DrawingView* owner = nullptr;

private:
    // Selects a created object in place of the previous created one (deleted)
    // or, the first time, saves the context's initial object.
    void replaceCreated(HGDIOBJ& created, HGDIOBJ& saved, HGDIOBJ replacement);
    void drawDottedLine(Point from, Point to, std::int32_t max);
    void drawSegment(const Point& from, const Point& to);
    void drawSolidSegment(const Point& from, const Point& to, const Point& gdiTo);
    void fillWithPattern(const Rect& area, HBITMAP pattern);

    Point position;
    Rect clip = kUnclipped;
    UBrush brush;
    UPen pen;
    UFont font;
    UGdiSelectionCache selection;
    HGDIOBJ savedBrush = nullptr;
    HGDIOBJ savedPen = nullptr;
    HGDIOBJ savedFont = nullptr;
    HGDIOBJ createdBrush = nullptr;
    HGDIOBJ createdPen = nullptr;
    HGDIOBJ createdFont = nullptr;
};
