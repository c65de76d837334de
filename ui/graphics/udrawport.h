#pragma once

// UDrawPort: the draw device one view draws through for one pass (a draw,
// a mouse-tracking feedback, an invalidation), made on the stack. It asks
// the view for the physical device it is shown on, maps the view's local
// coordinates to that device's pixels (transform: the view's origin there
// and an optional zoom) and clips to the part of the view that is visible.
// Ports nest freely on one device: each restores the clip it found. A port
// opened on the shared offscreen copies the drawn area to the window when it
// closes. Without a device a port draws nothing and answers 0, false or an
// empty rectangle.
//
// Threads: main thread only.

#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/utransform2d.h"

class DrawingView;
class UOffscreen;
class UPhysicalDrawDevice;

class UDrawPort : public UDrawDevice
{
public:
    DECLARE_CLASS_NAMES(UDrawPort, UDrawDevice)

    // Flags.
    static constexpr std::int32_t kLocalCoordinates = 0x1;
    // The target is an activated offscreen to be copied to the window.
    static constexpr std::int32_t kFlushToWindow = 0x2;

    // On the view's draw device.
    explicit UDrawPort(DrawingView* view);
    // Double buffering into an offscreen made for the view; the caller's
    // reference passes to the port. When the offscreen cannot be activated
    // the port draws on the view's own device, clipped to the offscreen's
    // area. flushClip (port coordinates, not owned) limits the copy to the
    // window; flushMode 2 copies with the inverted exclusive-or.
    UDrawPort(DrawingView* view, UOffscreen* offscreen, const Rect* flushClip, std::int32_t flushMode);
    // Puts the target's clip back, flushes, detaches.
    ~UDrawPort() override;
    UDrawPort(const UDrawPort&) = delete;
    UDrawPort& operator=(const UDrawPort&) = delete;

    // A port on the same view and target; it does not flush.
    CmObject* clone() const override;

    void lineTo(const Point& point) override;
    void moveTo(const Point& point) override;
    // The offset is scaled, not translated.
    void moveBy(const Point& offset) override;
    // Maps the caller's coordinates in place.
    void drawLineSegments(std::int32_t* coordinates, std::int32_t count) override;
    // Fills with the window's background brush, which the target keeps.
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

    // A new default pen or brush of the colour: alpha and antialias reset.
    void setPenColor(std::int32_t standardIndex) override;
    void setPen(const UPen& pen) override;
    UPen& getPen() override;
    void setBrushColor(std::int32_t standardIndex) override;
    void setBrush(const UBrush& brush) override;
    UBrush& getBrush() override;
    // The size is scaled by the vertical scale.
    void setFont(const UFont& font) override;
    UFont& getFont() override;

    void drawString(const char16_t* text, const Point& point) override;
    void drawStringInRect(const char16_t* text, const Rect& rect, std::int32_t align,
                          std::int32_t inset) override;
    void drawChar(char16_t c, const Point& point) override;
    // Measurements are in target pixels.
    std::int32_t getStringWidth(const char16_t* text) override;
    void getStringExtent(const char16_t* text, Rect& out) override;
    void getFontMetrics(UFontMetrics& out) override;

    // Only the target rectangle is mapped; the source is in bitmap pixels.
    bool drawBitmap(UBitmap* bitmap, const Rect& source, const Rect& target, BitmapDrawMode mode) override;
    bool drawBitmapAt(UBitmap* bitmap, const Point& point, BitmapDrawMode mode) override;
    bool drawBitmapAlpha(UBitmap* bitmap, const Rect& source, const Rect& target, std::uint8_t alpha,
                         BitmapDrawMode mode) override;
    // The path takes the port's transform and maps itself.
    void strokePath(UGraphicsPath& path, bool emit) override;
    void fillPath(UGraphicsPath& path, bool emit) override;
    void flush() override;
    void clipToPath(UGraphicsPath& path) override;
    // Bounded by the largest clip the port allows (clipBound), then mapped.
    void setClipRect(const Rect& rect) override;
    // The target's clip mapped back.
    void getClipRect(Rect& out) override;

    virtual void endLocalCoordinates();
    virtual void beginLocalCoordinates();
    virtual UTransform2D& getTransform() { return transform; }
    virtual void scaleBy(const Point& factors) { transform.scaleBy(factors); }
    virtual void getScale(Point& out) { out = Point(transform.scaleX, transform.scaleY); }
    [[nodiscard]] virtual bool selectFont();
    [[nodiscard]] virtual bool selectBrush();

    DrawingView* getView() const { return view; }
    UPhysicalDrawDevice* getTarget() const { return target; }
    std::int32_t getFlags() const { return flags; }

private:
    UDrawPort() = default;
    // Takes the target's clip and bounds clipBound by it (the translation
    // applied), then applies clipBound.
    void attach(const Point& translation);
    Point mapPoint(const Point& point) const;
    Rect mapRect(const Rect& rect) const;
    void flushToWindow();

    DrawingView* view = nullptr;
    std::int32_t flags = 0;
    Rect savedClip;
    Rect clipBound;
    UTransform2D transform;
    UPhysicalDrawDevice* target = nullptr;
    const Rect* flushClip = nullptr;
    std::int32_t flushMode = 0;
    // What the getters answer without a target.
    UPen idlePen;
    UBrush idleBrush;
    UFont idleFont;
};
