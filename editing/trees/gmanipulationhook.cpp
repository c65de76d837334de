/*
 * Answers each phase of a mouse gesture by showing a cross-hair or by drawing labels that are
 * erased before the next step. Both hooks read the viewer and the phase from the manipulator, so
 * the phase must be set before they are called. The feedback hook gathers the area its drawers
 * covered in drawnRect, and the next move or end gives that area back to the manipulator for
 * erasing.
 */
#include "editing/trees/gmanipulationhook.h"

#include "base/sharedref.h"
#include "editing/trees/gmanipulator.h"
#include "editing/trees/gviewer.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"

namespace
{
// The scheme's font of the feedback labels.
constexpr std::int32_t kLabelFont = 5;

// The enclosing editing viewer shows the cross-hair of a nested one; the
// point moves into its coordinates.
GViewer* crossHairViewer(GViewer* viewer, Point& point)
{
    // The nearest enclosing GViewer wins. The point travels through window coordinates, which both
    // views share; without an outer viewer it stays unchanged.
    for (UView* up = viewer->getParent(); up; up = up->getParent())
        if (auto* outer = dynamic_cast<GViewer*>(up))
        {
            viewer->localToWindow(point);
            outer->windowToLocal(point);
            return outer;
        }
    return viewer;
}
} // namespace

// ---- GCrossHairCursorManipHook ----

void GCrossHairCursorManipHook::manipulate(GManipulator* manipulator, const Point& at)
{
    GViewer* viewer = manipulator ? manipulator->getView() : nullptr;
    if (!viewer)
        return;
    Point point = at;
    viewer = crossHairViewer(viewer, point);
    switch (manipulator->getPhase())
    {
    case GManipulator::kStart:
        // Must be read before the cross-hair is shown: afterwards one exists in either case, and
        // kEnd could not tell whether to hide it.
        createdHere = viewer->getCrossHair() == nullptr;
        viewer->showCrossHair(point, manipulator, !horizontalLine, false, !verticalLine);
        break;
    case GManipulator::kMove:
        if (viewer->getCrossHair())
            viewer->moveCrossHair(point, manipulator, false);
        else
        {
            // The cross-hair vanished during the gesture, so the new one belongs to this hook and
            // kEnd hides it.
            viewer->showCrossHair(point, manipulator, false, false, false);
            createdHere = true;
        }
        break;
    case GManipulator::kEnd:
        if (createdHere)
            viewer->hideCrossHair(false);
        break;
    default:
        break;
    }
}

// ---- TextFeedbackDrawer ----

bool TextFeedbackDrawer::draw(GViewer* viewer, const Point& point, UDrawDevice& port, Rect& out)
{
    String text;
    if (!getText(viewer, point, text) || text.isEmpty())
        return false;
    Point anchor = point;
    viewer->localToWindow(anchor);
    // With the point at (100, 50) in the window and text of 40 by 12, the anchor becomes (115,
    // 52), then drops by the text height to (115, 64); the box spans (115, 64) to (165, 76).
    anchor.x += 15;
    anchor.y += 2;
    UScheme* scheme = viewer->getScheme();
    UFont font = scheme ? scheme->getFont(kLabelFont) : UFont();
    font.setColor(UColor::standard(0));
    port.setFont(font);
    Rect extent;
    measureString(font, text.text16(), extent);
    const std::int32_t height = extent.height();
    Rect box(0, 0, extent.width() + 10, height);
    anchor.y += height;
    box.offset(anchor.x, anchor.y);
    port.setBrushColor(1);
    port.setPenColor(0);
    port.fillRect(box);
    port.frameRect(box);
    port.drawStringInRect(text.text16(), box, UDrawDevice::kAlignLeft, 0);
    out = box;
    return true;
}

// ---- GDrawFeedbackManipHook ----

GDrawFeedbackManipHook::GDrawFeedbackManipHook(FeedbackDrawer* drawer, bool owned)
{
    if (drawer)
        addEntry(drawer, owned);
}

GDrawFeedbackManipHook::~GDrawFeedbackManipHook()
{
    for (Entry& entry : entries)
        if (entry.owned)
            delete entry.drawer;
}

void GDrawFeedbackManipHook::addEntry(FeedbackDrawer* drawer, bool owned)
{
    entries.push_back({drawer, owned});
}

void GDrawFeedbackManipHook::manipulate(GManipulator* manipulator, const Point& point)
{
    GViewer* viewer = manipulator ? manipulator->getView() : nullptr;
    if (!viewer)
        return;
    // Erasing and drawing use the same target, because drawnRect is kept in its coordinates.
    UView* target = viewer->getWindow() ? viewer->getWindow() : viewer;
    const std::int32_t phase = manipulator->getPhase();
    if ((phase == GManipulator::kMove || phase == GManipulator::kEnd) && !drawnRect.isEmpty())
    {
        manipulator->restoreFeedback(drawnRect, target);
        drawnRect = Rect();
    }
    if (phase == GManipulator::kEnd)
        return;
    SharedRef<UDrawPort> port(manipulator->getFeedbackPort(target));
    if (!port)
        return;
    for (Entry& entry : entries)
    {
        // A drawer that returns false adds nothing to the area to erase.
        Rect covered;
        if (entry.drawer && entry.drawer->draw(viewer, point, *port, covered))
        {
            if (drawnRect.isEmpty())
                drawnRect = covered;
            else
                drawnRect.join(covered);
        }
    }
}
