#pragma once

// UDrawDevice: the one drawing interface of the user interface. Views draw
// through a draw port (UDrawPort), which maps their local coordinates and
// forwards to a physical device: a window's screen or an offscreen.
//
// A device is stateful like a pen plotter: it holds a current position, a
// current pen, brush and font, and a clip rectangle. Devices copy pens,
// brushes and fonts into members of their own; the getters return those
// members, valid while the device lives and changed by later set calls.
// Coordinates are pixels; rectangles exclude their right and bottom edges.
// Angles are radians, positive clockwise on the screen from the positive x
// axis; an arc covers start to start + sweep. A text position is the left end
// of the text's baseline. Colour indices are standard colours (UColor).
//
// Threads: main thread only, like all drawing.

#include "base/cmobject.h"
#include "base/point.h"
#include "base/rect.h"
#include "ui/graphics/bitmapdrawmode.h"

#include <cstdint>

class UBitmap;
class UBrush;
class UFont;
class UGraphicsPath;
class UPen;
class UPolygon;

// Metrics of a font in pixels.
struct UFontMetrics
{
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t externalLeading = 0;
};

class UDrawDevice : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UDrawDevice, CmObject)

    // Alignment of drawStringInRect: horizontal (align & 0xF), vertical
    // (align & 0xF0); other values centre.
    static constexpr std::int32_t kAlignLeft = 0x1;
    static constexpr std::int32_t kAlignRight = 0x2;
    static constexpr std::int32_t kAlignTop = 0x10;
    static constexpr std::int32_t kAlignBottom = 0x20;

    // A line with the current pen; the position becomes point also when
    // nothing is drawn.
    virtual void lineTo(const Point& point) = 0;
    virtual void moveTo(const Point& point) = 0;
    virtual void moveBy(const Point& offset) = 0;
    // Independent segments of four coordinates each (x1, y1, x2, y2).
    virtual void drawLineSegments(std::int32_t* coordinates, std::int32_t count) = 0;
    // The background: white on a physical device, the window's background on
    // a port.
    virtual void eraseRect(const Rect& rect) = 0;
    // The outline inside the rectangle (right - 1, bottom - 1).
    virtual void frameRect(const Rect& rect) = 0;
    virtual void fillRect(const Rect& rect) = 0;
    virtual void fillRoundRect(const Rect& rect, std::int32_t radius) = 0;
    virtual void invertRect(const Rect& rect) = 0;
    // Arcs of the ellipse inscribed in rect; nothing for sweep 0.
    virtual void frameArc(const Rect& rect, float start, float sweep) = 0;
    virtual void fillArc(const Rect& rect, float start, float sweep) = 0;
    virtual void framePolygon(const UPolygon& polygon) = 0;
    virtual void fillPolygon(const UPolygon& polygon) = 0;
    virtual void drawPolyline(const UPolygon& polygon) = 0;

    virtual void setPenColor(std::int32_t standardIndex) = 0;
    virtual void setPen(const UPen& pen) = 0;
    virtual UPen& getPen() = 0;
    virtual void setBrushColor(std::int32_t standardIndex) = 0;
    virtual void setBrush(const UBrush& brush) = 0;
    virtual UBrush& getBrush() = 0;
    virtual void setFont(const UFont& font) = 0;
    virtual UFont& getFont() = 0;

    // In the font's colour; the font's mode decides the background.
    virtual void drawString(const char16_t* text, const Point& point) = 0;
    // Placed in rect by align and drawn with drawString; inset applies to
    // left and right alignment only. A null text draws nothing.
    virtual void drawStringInRect(const char16_t* text, const Rect& rect, std::int32_t align,
                                  std::int32_t inset);
    virtual void drawChar(char16_t c, const Point& point);
    virtual std::int32_t getStringWidth(const char16_t* text) = 0;
    // (0, 0, width, font height).
    virtual void getStringExtent(const char16_t* text, Rect& out) = 0;
    virtual void getFontMetrics(UFontMetrics& out) = 0;

    // The bitmap's source part into the target rectangle, by the bitmap's own
    // drawing.
    virtual bool drawBitmap(UBitmap* bitmap, const Rect& source, const Rect& target, BitmapDrawMode mode) = 0;
    virtual bool drawBitmapAt(UBitmap* bitmap, const Point& point, BitmapDrawMode mode) = 0;
    // Blended with a constant opacity 0..255.
    virtual bool drawBitmapAlpha(UBitmap* bitmap, const Rect& source, const Rect& target, std::uint8_t alpha,
                                 BitmapDrawMode mode) = 0;
    // With emit the path emits its figure first; otherwise the figure
    // emitted before is used.
    virtual void strokePath(UGraphicsPath& path, bool emit) = 0;
    virtual void fillPath(UGraphicsPath& path, bool emit) = 0;
    virtual void flush() = 0;
    virtual void clipToPath(UGraphicsPath& path) = 0;
    // A rectangle with right < left gets left = right (and so for top and
    // bottom): the clip is then empty.
    virtual void setClipRect(const Rect& rect) = 0;
    virtual void getClipRect(Rect& out) = 0;

protected:
    // The clip rectangle setClipRect stores for rect.
    static Rect normalizedClip(const Rect& rect);
};
