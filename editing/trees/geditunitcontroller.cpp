/*
 * Coordinates a group of viewers that share one current tool, and the frame view around them.
 * Viewers enter through addViewer, which links them back to the unit and gives them a clone of the
 * tool if there is one; setTool later replaces the clones in the whole list. Messages go to the
 * main viewer first and then along the list until an answer ends the round, and cross-hair
 * positions travel from one viewer to the others by way of window coordinates. The frame activates
 * its unit on a mouse press or a context menu message, which the unit passes on to its edit
 * controller.
 */
#include "editing/trees/geditunitcontroller.h"

#include "base/fmessage.h"
#include "base/fstring.h"
#include "editing/trees/geditcontroller.h"
#include "editing/trees/gmanipulator.h"
#include "editing/trees/gtool.h"
#include "editing/trees/gviewer.h"
#include "files/fdefaultpool.h"
#include "ui/shell/uwindow.h"

#include <memory>

// ---- GEditUnitController ----

GEditUnitController::GEditUnitController()
{
    viewers.setOwnership(CmContainer::kSharing);
    tools.setOwnership(CmContainer::kOwning);
}

GEditUnitController::GEditUnitController(const GEditUnitController& other)
    : FController(other), editController(other.editController), frame(other.frame),
      currentTool(other.currentTool)
{
    // The viewers are listed here too, but setEditUnit is not called, so they still name the unit
    // they had before. The destructor relies on that difference.
    viewers.setOwnership(CmContainer::kSharing);
    viewers.addAll(other.viewers);
    // The copy shares the tools where the original owns them, and the mode is set before the tools
    // go in.
    tools.setOwnership(CmContainer::kSharing);
    tools.addAll(other.tools);
    if (currentTool)
        currentTool->addRef();
}

GEditUnitController::~GEditUnitController()
{
    if (currentTool)
        currentTool->release();
    std::unique_ptr<CmIterator> it(viewers.newIterator());
    while (!it->isDone())
    {
        auto* viewer = static_cast<GViewer*>(it->next());
        // A viewer can also be listed in a copy of its unit; only the unit it names may clear the
        // link, so destroying the copy leaves the viewer joined to the original.
        if (viewer->getEditUnit() == this)
            viewer->setEditUnit(nullptr);
    }
}

UView* GEditUnitController::createView(const Rect&)
{
    return nullptr;
}

bool GEditUnitController::getMinimumSize(std::int32_t*, std::int32_t*)
{
    return false;
}

bool GEditUnitController::getWindowIdentity(String& name, std::int32_t* number)
{
    // getDefaults uses this name and number as its key, so an override that changes either one
    // also selects another group of defaults.
    name.assign(String(className()));
    if (number)
        *number = 0;
    return true;
}

void GEditUnitController::activated(bool)
{
    if (!editController)
        return;
    UWindow* window = editController->findWindow();
    String title;
    // The base getTitle returns false, so the window keeps its title unless a derived unit
    // supplies one.
    if (window && getTitle(title))
        window->setTitle(title.text16());
}

bool GEditUnitController::activate()
{
    return editController && editController->setActiveUnit(this);
}

bool GEditUnitController::isActive()
{
    return editController && editController->getActiveUnit() == this;
}

bool GEditUnitController::makeMainViewer(GViewer* viewer)
{
    if (!viewer || viewers.at(0) == viewer || !viewers.contains(viewer))
        return false;
    // The extra reference keeps the viewer alive between leaving the list and entering it again.
    // The others keep their order: moving C in A, B, C gives C, A, B. False means that nothing
    // moved, also when the viewer was already at the head.
    viewer->addRef();
    viewers.remove(viewer);
    viewers.insertAt(0, viewer);
    viewer->release();
    return true;
}

void GEditUnitController::giveTool(GViewer* viewer)
{
    if (!(viewer->getViewerOptions() & GViewer::kTakesTool))
        return;
    if (!currentTool)
    {
        viewer->setTool(nullptr);
        return;
    }
    // Each viewer works on a clone of its own, so state kept in one viewer's tool does not touch
    // another's. The clone's first reference is dropped once the viewer has been given it.
    auto* copy = static_cast<GTool*>(currentTool->clone());
    viewer->setTool(copy);
    copy->release();
}

bool GEditUnitController::setTool(GTool* tool)
{
    // The new tool is counted before the old one is released, so setting the current tool again
    // cannot destroy it.
    if (tool)
        tool->addRef();
    if (currentTool)
        currentTool->release();
    currentTool = tool;
    std::unique_ptr<CmIterator> it(viewers.newIterator());
    while (!it->isDone())
        giveTool(static_cast<GViewer*>(it->next()));
    return true;
}

void GEditUnitController::addViewer(GViewer* viewer)
{
    if (!viewer || viewers.contains(viewer))
        return;
    viewers.add(viewer);
    viewer->setEditUnit(this);
    // Without a current tool a new viewer is left as it is, whereas setTool(nullptr) clears the
    // tool of the listed viewers that take one.
    if (currentTool)
        giveTool(viewer);
}

void GEditUnitController::removeViewer(GViewer* viewer)
{
    if (!viewer)
        return;
    // Leaving the list may drop the last reference, and setEditUnit is still to be called, so the
    // viewer is held until the end.
    viewer->addRef();
    if (viewers.contains(viewer))
    {
        viewers.remove(viewer);
        viewer->setEditUnit(nullptr);
    }
    viewer->release();
}

GViewer* GEditUnitController::getViewer(std::int32_t index) const
{
    return static_cast<GViewer*>(viewers.at(index));
}

GViewer* GEditUnitController::getMainViewer() const
{
    // The head of the list is not enough: a viewer there that cannot take the focus is passed
    // over, so the answer may differ from getViewer(0).
    for (std::int32_t i = 0; i < viewers.count(); ++i)
        if (auto* viewer = static_cast<GViewer*>(viewers.at(i)); viewer->canTakeFocus())
            return viewer;
    return nullptr;
}

bool GEditUnitController::invalidateViewers()
{
    for (std::int32_t i = 0; i < viewers.count(); ++i)
        static_cast<GViewer*>(viewers.at(i))->invalidate();
    return true;
}

void GEditUnitController::addTool(GTool* tool)
{
    if (tool)
        tools.add(tool);
}

GTool* GEditUnitController::getToolAt(std::int32_t index) const
{
    return static_cast<GTool*>(tools.at(index));
}

UView* GEditUnitController::getWindow() const
{
    if (frame && frame->getWindow())
        return frame->getWindow();
    GViewer* main = getMainViewer();
    return main ? main->getWindow() : nullptr;
}

FDefaults* GEditUnitController::getDefaults()
{
    String name;
    std::int32_t number = 0;
    if (!getWindowIdentity(name, &number))
        return nullptr;
    return FDefaultPool::instance().getDefaults(name.text8(), number, true);
}

void GEditUnitController::crossHairStarted(const Point& point, GManipulator* manipulator, GViewer* viewer)
{
    if (!viewer)
        return;
    // The point is turned into window coordinates once, then into each other viewer's own. For
    // unscrolled, unscaled viewers at window x 100 and 150, a local x of 20 becomes 120 and then
    // -30.
    Point inWindow = point;
    viewer->localToWindow(inWindow);
    for (std::int32_t i = 0; i < viewers.count(); ++i)
        if (auto* other = static_cast<GViewer*>(viewers.at(i)); other != viewer)
        {
            Point there = inWindow;
            other->windowToLocal(there);
            other->showCrossHair(there, manipulator, false, true, false);
        }
}

void GEditUnitController::crossHairMoved(const Point& point, GManipulator* manipulator, GViewer* viewer)
{
    if (!viewer)
        return;
    Point inWindow = point;
    viewer->localToWindow(inWindow);
    for (std::int32_t i = 0; i < viewers.count(); ++i)
        if (auto* other = static_cast<GViewer*>(viewers.at(i)); other != viewer)
        {
            // windowToLocal changes its argument, so each viewer starts from a fresh copy of the
            // window position.
            Point there = inWindow;
            other->windowToLocal(there);
            other->moveCrossHair(there, manipulator, true);
        }
}

void GEditUnitController::crossHairEnded(GViewer* viewer)
{
    if (!viewer)
        return;
    for (std::int32_t i = 0; i < viewers.count(); ++i)
        if (auto* other = static_cast<GViewer*>(viewers.at(i)); other != viewer)
            other->hideCrossHair(true);
}

void GEditUnitController::updateFrom(CmObject* changed, std::int32_t message)
{
    for (std::int32_t i = 0; i < viewers.count(); ++i)
        static_cast<GViewer*>(viewers.at(i))->updateFrom(changed, message);
}

std::int32_t GEditUnitController::receiveMessage(FMessage* message)
{
    if (!message || message->isNamed("ContextMenu"))
        return 0;
    // Answered here without asking the viewers, so they do not hear this message through the unit.
    if (message->isNamed("Idle"))
        return 1;
    GViewer* main = getMainViewer();
    std::int32_t result = 0;
    if (main)
    {
        result = main->receiveMessage(message);
        // 1 and -1 end the round at once; with other answers the remaining viewers are asked as
        // well.
        if (result == 1 || result == -1)
            return result;
    }
    for (std::int32_t i = 0; i < viewers.count(); ++i)
    {
        auto* viewer = static_cast<GViewer*>(viewers.at(i));
        if (viewer == main)
            continue;
        const std::int32_t answer = viewer->receiveMessage(message);
        // Once the result is 2 it stays 2: later viewers still hear the message, but their answers
        // are dropped. If the main viewer answers 0, the next 2 and the last 1, the last one is
        // still called and the unit returns 2. Without a 2, the latest answer counts.
        if (result == 2)
            continue;
        result = answer;
        if (result == 1 || result == -1)
            return result;
    }
    return result;
}

// ---- GEditFrame ----

GEditFrame::GEditFrame(const Rect& frame, GEditUnitController* unit) : UView(frame), unit(unit)
{
    // Unit and frame now point at each other and neither counts the other, so each pointer is good
    // only while the other object lives.
    if (unit)
        unit->setFrame(this);
}

GEditController* GEditFrame::getEditController() const
{
    return unit ? unit->getEditController() : nullptr;
}

GViewer* GEditFrame::findViewerAtMouse()
{
    if (!unit || !unit->getWindow())
        return nullptr;
    for (std::int32_t i = 0; i < unit->countViewers(); ++i)
    {
        GViewer* viewer = unit->getViewer(i);
        Point mouse;
        Rect visible;
        // The visible part is tested, not the whole frame, so a viewer does not answer for an area
        // that is clipped away. Where viewers overlap, the earlier one in the list wins.
        if (viewer->getMousePosition(mouse) && viewer->getVisibleRect(visible) && visible.pointInside(mouse))
            return viewer;
    }
    return nullptr;
}

std::int32_t GEditFrame::receiveMessage(FMessage* message)
{
    if (unit && message && message->isNamed("ContextMenu"))
        unit->activate();
    return 0;
}

bool GEditFrame::onMouseDown(Point& local)
{
    // The unit is made active before the press is handled, so whatever the base class sets off
    // already finds it active.
    if (unit)
        unit->activate();
    return UView::onMouseDown(local);
}
