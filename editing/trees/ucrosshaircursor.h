#pragma once

// UCrossHairCursor: the cross-hair an editing viewer shows: a horizontal and
// a vertical line through a point, each laid over a wider band of mask
// colour, across the viewer's visible area. It is drawn as part of the
// viewer's own drawing (the viewer passes its update areas to draw), so
// moving it invalidates the bands that moved and repaints them at once.
//
// Five settings are shared by all cross-hairs (on/off, mask width, mask
// colour, line colour, line style); a cursor takes them when it is made
// (applyPreferences).
//
// Main thread only; the settings are not locked.

#include "base/cmobject.h"
#include "base/point.h"
#include "base/rect.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/upen.h"

#include <cstdint>

class UView;

// ---- The shared settings ----
bool isCrossHairEnabled();
void setCrossHairEnabled(bool on);
std::int32_t getMaskWidth();
void setMaskWidth(std::int32_t width);
// Packed 0xRRGGBB.
std::uint32_t getMaskColor();
void setMaskColor(std::uint32_t packed);
std::uint32_t getLineColor();
void setLineColor(std::uint32_t packed);
std::int32_t getLineStyle();
void setLineStyle(std::int32_t style);
// The start values of the two colours (standard colours 4 and 0).
std::uint32_t defaultMaskColor();
std::uint32_t defaultLineColor();

class UCrossHairCursor : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UCrossHairCursor, CmObject)

    // Flags.
    static constexpr std::int32_t kNoHorizontal = 0x1;
    static constexpr std::int32_t kNoVertical = 0x2;
    // Invalidation flags: the bands to leave out, and no immediate redraw.
    static constexpr std::int32_t kSkipHorizontal = 0x1;
    static constexpr std::int32_t kSkipVertical = 0x2;
    static constexpr std::int32_t kNoUpdate = 0x4;

    // The view is not counted.
    UCrossHairCursor(UView* view, std::int32_t flags);
    CmObject* clone() const override { return new UCrossHairCursor(*this); }

    // Takes the shared settings.
    virtual void applyPreferences();
    virtual void show();
    virtual void hide();
    // Repaints the bands that moved.
    virtual void setPosition(const Point& point);
    // Draws the part of the cross-hair inside the update area.
    virtual void draw(const Rect& update);
    // The horizontal band (empty without the horizontal line) and the
    // vertical band.
    virtual void getBands(Rect& horizontal, Rect& vertical);
    virtual void invalidate(std::int32_t flags);

    bool isShown() const { return (state & kShown) != 0; }
    const Point& getPosition() const { return position; }
    std::int32_t getFlags() const { return flags; }
    std::int32_t getMaskWidthUsed() const { return maskWidth; }

private:
    static constexpr std::int32_t kShown = 0x1;

    Point position;
    UView* view; // not counted
    std::int32_t state = 0;
    std::int32_t unchangedAxes = 0;
    std::int32_t flags;
    UPen pen;
    UBrush brush;
    std::int32_t maskWidth = 2;
};
