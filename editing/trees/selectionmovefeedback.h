#pragma once

// SelectionMoveFeedback: what an editing viewer (GViewer) shows while
// objects are dragged over it: a dotted outline where they would land
// (snapped by the viewer), an optional label beside the pointer (the
// viewer's getDropInfo), and optionally the cross-hair at the destination.
// It is the drag's handler while the drag is over the viewer; it draws on
// the viewer and erases by repainting the viewer's content there. The drop
// of a viewer's own selection reads its grab offset.
//
// Main thread only.

#include "base/fstring.h"
#include "base/point.h"
#include "base/rect.h"
#include "ui/shell/draghandler.h"

#include <cstdint>

class GViewer;
class UDrawDevice;

class SelectionMoveFeedback : public DragHandler
{
public:
    // Flags.
    static constexpr std::int32_t kCrossHair = 0x1;

    SelectionMoveFeedback(GViewer* viewer, UDragPack* pack);

    void enter(UDragPack& pack, UView* view) override;
    void leave(UDragPack& pack, UView* view) override;
    void over(UDragPack& pack, UView* view, const Point& point) override;

    // The destination from a screen point.
    void computeDestination(UDragPack& pack, const Point& screenPoint, Point& out);
    // The outline at the destination; with draw it is drawn and joined
    // into the covered area.
    void computeRect(UDragPack& pack, Rect& out, bool draw);
    // The label's box; false without a label.
    bool getLabelRect(Rect& out) const;
    void drawLabel(bool draw);

    const Point& getGrabOffset() const { return grabOffset; }
    // Where the drag started, in the viewer.
    const Point& getStartPoint() const { return start; }
    const Point& getDestination() const { return destination; }
    const Rect& getDrawnRect() const { return drawnRect; }
    void setFlags(std::int32_t value) { flags = value; }

private:
    // Repaints what the feedback covers: at once, or only marked.
    void erase(bool now);

    GViewer* viewer; // not counted
    Point grabOffset;
    Point reference;
    Point destination;
    Point labelAnchor;
    Point start;
    Rect drawnRect;
    String label;
    std::int32_t flags = 0;
    bool fromViewer = false;
};
