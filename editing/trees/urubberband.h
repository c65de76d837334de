#pragma once

// URubberBand: the rectangle or line that follows the mouse while the user
// drags out a selection, moves a frame or pulls one edge of a rectangle.
// It draws itself inverted (exclusive-or) over a view, so drawing the same
// band twice restores what lay under it: hide before changing, show after.
// A band without a view is kept but not drawn (there is no desktop port).
//
// Main thread only.

#include "base/cmobject.h"
#include "base/point.h"
#include "base/rect.h"

#include <cstdint>

class UView;

class URubberBand : public CmObject
{
public:
    DECLARE_CLASS_NAMES(URubberBand, CmObject)

    // Modes.
    static constexpr std::uint16_t kLine = 0x1;       // the end point follows the mouse
    static constexpr std::uint16_t kMove = 0x2;       // the rectangle follows the mouse
    static constexpr std::uint16_t kLeftEdge = 0x4;   // the left edge follows x
    static constexpr std::uint16_t kRightEdge = 0x8;  // the right edge follows x
    static constexpr std::uint16_t kTopEdge = 0x10;   // the top edge follows y
    static constexpr std::uint16_t kBottomEdge = 0x20; // the bottom edge follows y
    static constexpr std::uint16_t kMayCross = 0x8000; // pulled edges may cross (they swap)

    // Drawn on the view (not counted); in move mode the point is where the
    // rectangle was grabbed.
    URubberBand(UView* view, const Rect& rect, const Point& point, std::uint16_t mode);
    URubberBand(const URubberBand& other) = default;
    CmObject* clone() const override { return new URubberBand(*this); }

    // The band stays inside the limits.
    virtual void setLimits(const Rect& rect) { limits = rect; }
    // Replaces the rectangle (and, moving, the grab offset); with redraw
    // the band is hidden before and shown after.
    virtual void set(const Rect& rect, const Point& point, bool redraw);
    // Follows the mouse to the point.
    virtual void track(const Point& point);
    virtual void show();
    virtual void hide();
    virtual void getRect(Rect& out) const { out = rect; }

    bool isShown() const { return shown; }
    std::uint16_t getMode() const { return mode; }

private:
    // One inverting drawing of the band.
    void draw();

    UView* view; // not counted
    Rect rect;
    Rect limits;
    Point grabOffset;
    Point lastPoint;
    std::uint16_t mode;
    bool shown = false;
};
