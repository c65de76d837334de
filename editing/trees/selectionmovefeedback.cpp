/*
 * Turns pointer positions during a drag into a snapped destination and draws an outline and a
 * label there, directly on the viewer. The constructor works out the offsets once; enter and over
 * then compute the destination, draw, and collect everything they covered in drawnRect. That
 * rectangle is what the next over or leave repaints, so whatever is drawn must be joined into it.
 * The offsets mean different things for the viewer's own selection and for objects from elsewhere,
 * which fromViewer tells apart.
 */
#include "editing/trees/selectionmovefeedback.h"

#include "editing/trees/gselection.h"
#include "editing/trees/gviewer.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/udragpack.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kLabelFont = 5;
constexpr std::int16_t kDotted = 10;

UFont labelFont(UView* view)
{
    // Without a view or a scheme the label falls back to a default font, still in standard colour
    // 0.
    UScheme* scheme = view ? view->getScheme() : nullptr;
    UFont font = scheme ? scheme->getFont(kLabelFont) : UFont();
    font.setColor(UColor::standard(0));
    return font;
}

void cutToVisible(GViewer* viewer, Rect& rect)
{
    Rect visible;
    if (viewer->getVisibleRect(visible))
        rect.bound(visible);
}
} // namespace

SelectionMoveFeedback::SelectionMoveFeedback(GViewer* viewer, UDragPack* pack) : viewer(viewer)
{
    if (!viewer || !pack)
        return;
    // Where the drag started, in the viewer.
    const Rect& packRect = pack->getFeedbackRect();
    start = Point(packRect.left + pack->getGrabOffset().x, packRect.top + pack->getGrabOffset().y);
    if (pack->isSourceView(viewer))
    {
        // For the viewer's own selection, reference is the distance from the top left corner of
        // the bounds to the point that gets snapped.
        fromViewer = true;
        Rect bounds;
        if (!viewer->getObjectsBounds(viewer->getSelection(), bounds))
            return;
        pack->setFeedbackRect(bounds);
        start = Point(bounds.left + pack->getGrabOffset().x, bounds.top + pack->getGrabOffset().y);
        if (!viewer->snapDragPoint(Point(bounds.left, bounds.top), pack, reference))
            reference = Point();
        destination.x = reference.x + bounds.left;
        // With bounds.left 40, a grab 12 to the right and reference.x 3, start.x is 52,
        // destination.x 43 and grabOffset.x 9. A pointer at 152 then gives 143 before snapping,
        // and computeRect puts the outline at 140: both moved by 100.
        grabOffset.x = start.x - reference.x - bounds.left;
        if (viewer->getViewerOptions() & GViewer::kDropOffsetsVertically)
        {
            grabOffset.y = start.y - reference.y - bounds.top;
            destination.y = reference.y + bounds.top;
        }
        else
        {
            // Here the snapped start itself is the vertical destination. With bounds.top 100,
            // start.y 110 and a snap to 108, reference.y is 8 and grabOffset.y 2, so the outline
            // begins at 108 - 8 = 100, on the selection.
            Point snapped = start;
            viewer->snapPoint(snapped, pack);
            reference.y = snapped.y - bounds.top;
            grabOffset.y = start.y - snapped.y;
            destination.y = snapped.y;
        }
        return;
    }
    Rect rect;
    // For objects from elsewhere reference holds the outline's size instead, and grabOffset stays
    // zero.
    if (viewer->getObjectRect(pack, rect))
        reference = Point(rect.width(), rect.height());
}

void SelectionMoveFeedback::computeDestination(UDragPack& pack, const Point& screenPoint, Point& out)
{
    out = screenPoint;
    viewer->screenToLocal(out);
    out.x -= grabOffset.x;
    if (viewer->getViewerOptions() & GViewer::kDropOffsetsVertically)
        out.y -= grabOffset.y;
    viewer->snapPoint(out, &pack);
    // Holding an axis comes after snapping, so the held coordinate is exactly the one the drag
    // started with and the snap can't shift it.
    if (pack.getState() & UDragPack::kHoldX)
        out.x = start.x - grabOffset.x;
    if (pack.getState() & UDragPack::kHoldY)
        out.y = start.y - grabOffset.y;
}

void SelectionMoveFeedback::computeRect(UDragPack& pack, Rect& out, bool draw)
{
    Point p = destination;
    Point size = reference;
    // Right for objects from elsewhere, whose destination is the outline's corner; the viewer's
    // own selection replaces both values below.
    if (fromViewer)
    {
        p.x -= reference.x;
        // The outline is kept from rising above the top of the viewer's content.
        p.y = std::max(0, p.y - reference.y);
        size = Point(pack.getFeedbackRect().width(), pack.getFeedbackRect().height());
    }
    out = Rect(p.x, p.y, p.x + size.x, p.y + size.y);
    if (!draw)
        return;
    UDrawPort port(viewer);
    UPen pen(0);
    pen.style = kDotted;
    port.setPen(pen);
    port.moveTo(Point(out.left, out.top));
    // The right and bottom edges lie outside the rectangle, so the lines run one pixel inside
    // them.
    port.lineTo(Point(out.right - 1, out.top));
    port.lineTo(Point(out.right - 1, out.bottom - 1));
    port.lineTo(Point(out.left, out.bottom - 1));
    port.lineTo(Point(out.left, out.top));
    Rect grown = out;
    grown.inset(-2);
    // enter and over pass drawnRect itself as out, so it already holds the bare outline here;
    // joining the copy grown by 2 on each side widens it to the area to be repainted later.
    if (drawnRect.isEmpty())
        drawnRect = grown;
    else
        drawnRect.join(grown);
}

bool SelectionMoveFeedback::getLabelRect(Rect& out) const
{
    if (label.isEmpty())
        return false;
    Rect extent;
    measureString(labelFont(viewer), label.text16(), extent);
    const std::int32_t width = extent.width() + 10;
    const std::int32_t height = extent.height();
    // The box sits above and to the right of the anchor: for an anchor at (100, 50) and a text of
    // 60 by 12 it spans 105 to 175 across and 35 to 47 down.
    out = Rect(labelAnchor.x + 5, labelAnchor.y - 3 - height, labelAnchor.x + 5 + width, labelAnchor.y - 3);
    return true;
}

void SelectionMoveFeedback::drawLabel(bool draw)
{
    Rect box;
    if (!getLabelRect(box))
        return;
    if (!draw)
    {
        viewer->redrawRect(box);
        return;
    }
    UDrawPort port(viewer);
    port.setFont(labelFont(viewer));
    port.setBrushColor(1);
    port.setPenColor(0);
    port.fillRect(box);
    port.frameRect(box);
    port.drawStringInRect(label.text16(), box, UDrawDevice::kAlignLeft, 0);
}

void SelectionMoveFeedback::erase(bool now)
{
    if (drawnRect.isEmpty())
        return;
    Rect area = drawnRect;
    // Emptied before the repaint, so a second erase without new drawing does nothing.
    drawnRect = Rect();
    if (now)
        viewer->redrawRect(area);
    else
        viewer->invalidRect(area);
}

void SelectionMoveFeedback::enter(UDragPack& pack, UView*)
{
    computeDestination(pack, pack.getPosition(), destination);
    if (flags & kCrossHair)
        viewer->showCrossHair(destination, &pack, false, false, false);
    drawnRect = Rect();
    computeRect(pack, drawnRect, true);
    labelAnchor = pack.getPosition();
    viewer->screenToLocal(labelAnchor);
    label.assign(u"");
    if (viewer->getDropInfo(destination, &pack, label))
        drawLabel(true);
    Rect box;
    if (getLabelRect(box))
        drawnRect.join(box);
    cutToVisible(viewer, drawnRect);
}

void SelectionMoveFeedback::over(UDragPack& pack, UView*, const Point& point)
{
    computeDestination(pack, point, destination);
    if (!viewer->getMousePosition(labelAnchor))
        labelAnchor = destination;
    label.assign(u"");
    viewer->getDropInfo(destination, &pack, label);
    if (flags & kCrossHair)
        viewer->moveCrossHair(destination, &pack, false);
    // The old feedback goes with a repaint of the viewer, the new is drawn.
    erase(true);
    // Drawn only after the old area has been repainted at once; a repaint still pending would wipe
    // out the new outline. The old label goes too, although its text has been replaced, because
    // its box was joined into drawnRect.
    computeRect(pack, drawnRect, true);
    drawLabel(true);
    Rect box;
    if (getLabelRect(box))
        drawnRect.join(box);
    cutToVisible(viewer, drawnRect);
}

void SelectionMoveFeedback::leave(UDragPack&, UView*)
{
    // Repaints at once while a mouse button is still down; otherwise the area is only marked for
    // the next update.
    erase(ViewDesktop::get().getMouseButtons() != 0);
    if (flags & kCrossHair)
        viewer->hideCrossHair(false);
}
