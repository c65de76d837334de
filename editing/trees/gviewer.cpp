/*
 * Turns mouse, key and drag events on a view into tool gestures, cross-hair updates and actions. A
 * press runs a whole manipulator gesture inside pressWithTool, while moves and modifier keys go to
 * the current tool, which getTool may borrow from an enclosing viewer. Drags are judged in
 * onDragEnter and onDragOver; a drop of the viewer's own drag becomes an action that it sends to
 * itself in an "Interpret" message. The edit controller is reached only through the edit unit, so
 * a viewer without a unit skips the reports to it.
 */
#include "editing/trees/gviewer.h"

#include "base/cmarray.h"
#include "base/fmessage.h"
#include "base/upoint.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessorbase.h"
#include "editing/trees/geditcontroller.h"
#include "editing/trees/geditunitcontroller.h"
#include "editing/trees/gmanipulator.h"
#include "editing/trees/gselection.h"
#include "editing/trees/gselectionlist.h"
#include "editing/trees/gtool.h"
#include "editing/trees/selectionmovefeedback.h"
#include "editing/trees/ucrosshaircursor.h"
#include "ui/shell/datacontainer.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/udragpack.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uscrollview.h"
#include "ui/values/viewdesktop.h"

#include <memory>

namespace
{
// The distance kept from the edge when auto-scrolling.
constexpr std::int32_t kAutoScrollMargin = 20;

// The walk starts at the parent, so a view that is itself a scroll view is not its own answer, and
// the innermost scroll view wins.
UScrollView* enclosingScrollView(UView* view)
{
    for (UView* up = view->getParent(); up; up = up->getParent())
        if (auto* scroll = dynamic_cast<UScrollView*>(up))
            return scroll;
    return nullptr;
}

std::int32_t ancestorCount(UView* view)
{
    // A view without a parent gives 0 and its child 1, so among views below the same viewer a
    // smaller count means less deeply nested.
    std::int32_t count = 0;
    for (UView* up = view->getParent(); up; up = up->getParent())
        ++count;
    return count;
}
} // namespace

GViewer::GViewer(const Rect& frame) : UView(frame) {}

GViewer::~GViewer()
{
    if (selection)
    {
        // Others may hold references, so the release need not destroy the selection. Switching its
        // notifications off first keeps it from reporting to a viewer that is going away.
        selection->setNotify(false);
        selection->release();
    }
    if (tool)
    {
        // The tool may live on in other hands; clearing its editor leaves it no pointer to the
        // destroyed viewer.
        tool->setEditor(nullptr);
        tool->release();
    }
    if (crossHair)
        crossHair->release();
}

// ---- Selection ----

GSelection* GViewer::getSelection()
{
    if (!selection)
        selection = createSelection();
    return selection;
}

void GViewer::setSelection(GSelection* newSelection)
{
    // There is no addRef here because the caller's reference is taken over. Passing null is
    // allowed: the next getSelection then creates a new one.
    if (selection)
        selection->release();
    selection = newSelection;
}

GSelection* GViewer::createSelection()
{
    // The owner given here matters for drags: trackDrop and resolveSelectionDrag ask a dragged
    // selection for its owner to find the viewer that can name its objects.
    return new GSelectionList(this);
}

bool GViewer::getObjectsBounds(CmObject*, Rect&)
{
    return false;
}

// ---- Tools ----

GViewer* GViewer::getEnclosingViewer() const
{
    for (UView* up = parent; up; up = up->getParent())
        if (auto* viewer = dynamic_cast<GViewer*>(up))
            return viewer;
    return nullptr;
}

GTool* GViewer::getTool()
{
    if (tool)
        return tool;
    // The outer viewer's getTool does the same in turn, so the search climbs until a viewer has a
    // tool of its own or no viewer encloses.
    GViewer* outer = getEnclosingViewer();
    return outer ? outer->getTool() : nullptr;
}

void GViewer::setTool(GTool* newTool)
{
    bool discarded = false;
    // The tool's kinds are a bit mask tested against the selection's kind. With kind 2, a mask of
    // 1 gives 0 and the selection is discarded, while a mask of 3 gives 2 and it stays. A mask of
    // 0 skips the test, as does a null tool.
    if (selection && newTool && newTool->getSelectionKinds() != 0 &&
        !(newTool->getSelectionKinds() & selection->getKind()))
    {
        // The mark and the call to selectionWillChange come before removeAll, so an override still
        // finds the objects that are about to go.
        selection->markDiscarded();
        selectionWillChange(selection);
        selection->removeAll();
        discarded = true;
    }
    if (tool)
    {
        // The cross-hair belongs to the old tool's display, so it goes while that tool is still
        // installed, and the edit unit is told.
        if (crossHair)
            hideCrossHair(false);
        tool->setEditor(nullptr);
        tool->release();
    }
    tool = newTool;
    if (tool)
    {
        tool->addRef();
        tool->setEditor(this);
        setWantsFocus(true);
    }
    if (discarded)
    {
        // The emptied selection is replaced only now, so an overridden createSelection already
        // finds the new tool in place.
        selection->setNotify(false);
        selection->release();
        selection = createSelection();
    }
}

GManipulator* GViewer::createManipulatorAt(GTool* withTool, const Point& point)
{
    CmArray views(0, 10);
    views.setOwnership(CmContainer::kSharing);
    if (!collectViewsAt(point, views, true, nullptr))
        return nullptr;
    GViewer* nearest = nullptr;
    std::int32_t fewest = 0;
    // Picks the viewer with the fewest ancestors; on a tie the first one found stays. With
    // candidates at 4 and 6 ancestors the one at 4 is asked, and its own createManipulatorAt can
    // then go on to the one at 6.
    for (std::int32_t i = 0; i < views.count(); ++i)
    {
        auto* viewer = dynamic_cast<GViewer*>(views.at(i));
        if (!viewer || viewer == this)
            continue;
        const std::int32_t count = ancestorCount(viewer);
        if (!nearest || count < fewest)
        {
            nearest = viewer;
            fewest = count;
        }
    }
    if (!nearest)
        return nullptr;
    // Plain views may lie between the two viewers, so the point goes through window coordinates
    // instead of a single parent offset.
    Point inNearest = point;
    localToWindow(inNearest);
    nearest->windowToLocal(inNearest);
    return nearest->createManipulatorAt(withTool, inNearest);
}

bool GViewer::trackPoint(Point& point, GManipulator* manipulator)
{
    // The answer of snapPoint is not used; callers get the point as snapPoint left it.
    snapPoint(point, manipulator);
    return true;
}

bool GViewer::autoScroll(const Point& point, bool horizontal, bool vertical)
{
    Rect visible;
    UScrollView* scroll = enclosingScrollView(this);
    // A point inside the visible area ends it here. The right and bottom edges count as outside
    // below: with a visible range of 0 to 100, x = 99 does not scroll, while x = 130 passes 130 -
    // 20 = 110 to scrollToX.
    if (!scroll || !getVisibleRect(visible) || visible.pointInside(point))
        return false;
    bool scrolled = false;
    if (horizontal && (point.x < visible.left || point.x >= visible.right) && scroll->getHScroller())
    {
        scroll->scrollToX(point.x - kAutoScrollMargin);
        scrolled = true;
        if (GEditController* controller = getEditController())
        {
            FMessage message("SuspendAutoScroll");
            controller->receiveMessage(&message);
        }
    }
    if (vertical && (point.y < visible.top || point.y >= visible.bottom) && scroll->getVScroller())
    {
        scroll->scrollToY(point.y - kAutoScrollMargin);
        scrolled = true;
    }
    return scrolled;
}

std::int32_t GViewer::pressWithTool(const Point& local)
{
    GTool* current = getTool();
    if (!current)
        return -1;
    // A nested viewer under the point has the first say; only when it offers nothing does the tool
    // make a manipulator for this viewer.
    GManipulator* manipulator = createManipulatorAt(current, local);
    if (!manipulator)
        manipulator = current->createManipulator(this, local);
    if (!manipulator)
        return -1;
    // The gesture may end in a change that releases this viewer.
    addRef();
    if (editUnit)
        editUnit->manipulatorStarted(manipulator);
    GEditController* controller = getEditController();
    // Decided once before the gesture, so that the two setManipulating calls stay paired even if
    // the manipulator's flags change while it tracks.
    const bool tells = controller && (manipulator->getFlags() & GManipulator::kTellsController);
    if (tells)
        controller->setManipulating(true);
    const bool tracked = manipulator->track();
    if (tells)
        controller->setManipulating(false);
    // The manipulator may belong to another viewer, such as a nested one; that viewer gets the
    // chance to finish it and the closing message.
    GViewer* target = manipulator->getView() ? manipulator->getView() : this;
    bool answer = true;
    // Exactly one route gives the final answer: a performer alone if there is one, else the target
    // viewer, and the tool only when the viewer declines. A gesture whose track returns false
    // skips all of them and leaves the answer true, so the press still counts as taken.
    if (tracked)
    {
        if (IManipulatorPerformer* performer = manipulator->getPerformer())
            answer = performer->perform(manipulator);
        else if (!(answer = target->finishManipulator(manipulator)))
            answer = current->finishManipulation(manipulator);
    }
    // The manipulator goes before the message is sent, so the target needs a reference of its own
    // until it has received it. This viewer's reference is dropped last, and no member is touched
    // after that.
    target->addRef();
    manipulator->release();
    FMessage finished("ManipulatorFinished");
    target->receiveMessage(&finished);
    target->release();
    release();
    return answer ? 1 : 0;
}

// ---- Edit unit ----

void GViewer::setEditUnit(GEditUnitController* unit)
{
    // Each viewer sub-view repeats this for its own sub-views. A viewer below a plain view is not
    // reached here; one without a unit looks for it in attached. Null clears the unit along the
    // same path.
    editUnit = unit;
    for (UView* sub : getSubViews())
        if (auto* viewer = dynamic_cast<GViewer*>(sub))
            viewer->setEditUnit(unit);
}

GEditController* GViewer::getEditController() const
{
    return editUnit ? editUnit->getEditController() : nullptr;
}

// ---- Cross-hair ----

bool GViewer::wantsCrossHair()
{
    return isCrossHairEnabled();
}

void GViewer::drawCrossHair(const Rect& update)
{
    if (crossHair)
        crossHair->draw(update);
}

void GViewer::updateCrossHair(const Point& point)
{
    GTool* current = getTool();
    if (current && current->showsCrossHair() && wantsCrossHair())
    {
        if (crossHair)
            moveCrossHair(point, nullptr, false);
        else
            showCrossHair(point, nullptr, false, false, false);
    }
    else if (crossHair)
        hideCrossHair(false);
}

void GViewer::showCrossHair(const Point& point, CmObject* manipulator, bool noHorizontal, bool quiet, bool noVertical)
{
    // This is the only place that creates a cross-hair, so a nested viewer never has one, and its
    // move and hide calls return early.
    if (getEnclosingViewer())
        return;
    if (!crossHair)
    {
        // The flags for leaving out a line count only at creation; showing an existing cross-hair
        // again just moves it. The position is set before show so that it first appears at the
        // point.
        crossHair = new UCrossHairCursor(this, (noHorizontal ? UCrossHairCursor::kNoHorizontal : 0) |
                                                   (noVertical ? UCrossHairCursor::kNoVertical : 0));
        crossHair->applyPreferences();
        crossHair->setPosition(point);
        crossHair->show();
    }
    else
        crossHair->setPosition(point);
    if (!quiet && editUnit)
        editUnit->crossHairStarted(point, dynamic_cast<GManipulator*>(manipulator), this);
}

void GViewer::moveCrossHair(const Point& at, CmObject* manipulator, bool quiet)
{
    if (!crossHair)
        return;
    // Works on a copy, since trackPoint may move the point. Both the cursor and the edit unit get
    // the adjusted position, so mirrored cross-hairs agree with this one.
    Point point = at;
    trackPoint(point, dynamic_cast<GManipulator*>(manipulator));
    crossHair->setPosition(point);
    if (!quiet && editUnit)
        editUnit->crossHairMoved(point, dynamic_cast<GManipulator*>(manipulator), this);
}

void GViewer::hideCrossHair(bool quiet)
{
    if (!crossHair)
        return;
    // The pointer is cleared before the unit is told, so a hideCrossHair called from within
    // crossHairEnded finds nothing and returns.
    crossHair->hide();
    crossHair->release();
    crossHair = nullptr;
    if (!quiet && editUnit)
        editUnit->crossHairEnded(this);
}

// ---- Mouse and keys ----

bool GViewer::onMouseDown(Point& local)
{
    const std::int32_t answer = pressWithTool(local);
    // Both -1 (no manipulator) and 0 (the finished gesture was refused) count as not handled.
    return answer > 0;
}

bool GViewer::onMouseMove(Point& local)
{
    if (GTool* current = getTool())
    {
        current->mouseMoved(local, true);
        // A tool that wants no cross-hair does not get to the hiding branch from here; setTool and
        // onMouseEnter take care of that.
        if (current->showsCrossHair())
            updateCrossHair(local);
    }
    return true;
}

bool GViewer::onMouseEnter(Point& local)
{
    if (getEnclosingViewer())
        return false;
    GTool* current = getTool();
    if (!current)
        return true;
    // Keys may have changed while the mouse was elsewhere, so the tool's modifiers are refreshed
    // before it is asked for a cursor, which can depend on them.
    current->setModifiers(ViewDesktop::get().getModifiers());
    ViewDesktop::get().setCursor(current->getCursor(local), this);
    updateCrossHair(local);
    return true;
}

bool GViewer::onMouseLeave(Point&)
{
    // While a drag is under way the tool, cross-hair and cursor are left as they are, even if the
    // mouse leaves.
    if (getEnclosingViewer() || UDragPack::getCurrent())
        return true;
    if (GTool* current = getTool())
    {
        current->setModifiers(0);
        current->mouseMoved(Point(), false);
    }
    hideCrossHair(false);
    ViewDesktop::get().setCursor(nullptr, this);
    return true;
}

void GViewer::noteModifierKey(const UKeyCode& key, bool down)
{
    GTool* current = getTool();
    // Only bare modifier keys matter here; a key that carries a character is ordinary typing.
    if (!current || key.character != 0)
        return;
    std::int32_t bit = 0;
    if (key.virtualKey == UKeyCode::kShiftKey)
        bit = UKeyCode::kShift;
    else if (key.virtualKey == UKeyCode::kCtrlKey)
        bit = UKeyCode::kControl;
    else if (key.virtualKey == UKeyCode::kAltKey)
        bit = UKeyCode::kAlt;
    if (bit == 0 || !getWindow())
        return;
    // Only the viewer of the window the events go to follows the keys; a
    // viewer in a window behind keeps its tool's word.
    if (UDesktop* desktop = UDesktop::get())
        if (desktop->getMouseWindow() != getWindow())
            return;
    // With Shift held, pressing Ctrl gives Shift and Ctrl together, and letting go of Shift leaves
    // Ctrl. A repeated key-down changes nothing and stops at the comparison.
    const std::int32_t before = current->getModifiers();
    const std::int32_t after = down ? before | bit : before & ~bit;
    if (after == before)
        return;
    current->setModifiers(after);
    // The tool may show another cursor for the new keys.
    Point mouse;
    Rect visible;
    if (getMousePosition(mouse) && getVisibleRect(visible) && visible.pointInside(mouse))
    {
        // Replays a move at the same spot, so the tool and cross-hair react to the new keys
        // without waiting for the mouse to move.
        onMouseMove(mouse);
        ViewDesktop::get().setCursor(current->getCursor(mouse), this);
    }
}

bool GViewer::onKeyDown(UKeyCode& key)
{
    // Noted before the base class sees the key, so the tool's modifiers are current whether or not
    // the key is then handled; the result is the base class's alone.
    noteModifierKey(key, true);
    return UView::onKeyDown(key);
}

bool GViewer::onKeyUp(UKeyCode& key)
{
    noteModifierKey(key, false);
    return UView::onKeyUp(key);
}

void GViewer::onFocusTaken()
{
    if (editUnit)
    {
        editUnit->activate();
        editUnit->makeMainViewer(this);
    }
}

// ---- Attachment ----

bool GViewer::attached(UView* newParent)
{
    if (!editUnit)
    {
        // A nested viewer just copies the outer one's unit; only a viewer with no viewer around it
        // is added to the unit of a frame.
        if (GViewer* outer = getEnclosingViewer())
            editUnit = outer->getEditUnit();
        else
            for (UView* up = newParent; up; up = up->getParent())
                if (auto* frame = dynamic_cast<GEditFrame*>(up))
                {
                    if (GEditUnitController* unit = frame->getUnit())
                        unit->addViewer(this);
                    // The search ends at the nearest frame even when that has no unit; frames
                    // further out are not asked.
                    break;
                }
    }
    return UView::attached(newParent);
}

bool GViewer::detached(UView* oldParent)
{
    // Dropped directly and not through hideCrossHair, so the unit hears of the viewer's removal
    // but gets no crossHairEnded.
    if (crossHair)
    {
        crossHair->release();
        crossHair = nullptr;
    }
    if (editUnit)
        editUnit->removeViewer(this);
    return UView::detached(oldParent);
}

// ---- Drag and drop ----

bool GViewer::objectsOfDraggedSelection(GViewer& owner, GSelection& selection, CmContainer& out)
{
    // Such a selection is turned into a rectangle first, and its objects are whatever the owner
    // finds there. If the owner cannot give the bounds, nothing is collected and the answer is
    // false.
    if (selection.getKind() == kBoundsSelectionKind)
    {
        Rect bounds;
        return owner.getObjectsBounds(&selection, bounds) && owner.collectObjectsInRect(bounds, out);
    }
    // The caller owns the new iterator, hence the unique_ptr. Null entries are skipped, and an
    // empty selection still answers true.
    std::unique_ptr<CmIterator> it(selection.newIterator());
    while (!it->isDone())
        if (CmObject* object = it->next())
            out.add(object);
    return true;
}

bool GViewer::trackDrop(const Point& local, UDragPack* pack)
{
    if (!pack || pack->isSourceView(this))
        return true;
    const std::int32_t count = pack->countObjects();
    if (count == 0)
        return true;
    // Goes from the last object to the first, and one accepted object is enough.
    for (std::int32_t i = count - 1; i >= 0; --i)
    {
        if (auto* dragged = dynamic_cast<GSelection*>(pack->getObject(i, nullptr)))
        {
            auto* owner = dynamic_cast<GViewer*>(dragged->getOwner());
            if (!owner)
                continue;
            // Returns a new reference, released below once acceptsObject has used it. After
            // setData the pack may hold other objects than the loop counted, so the function
            // returns at once instead of going on.
            if (CmObject* single = owner->getSelectionObject(dragged))
            {
                // The object stands for the whole selection: from now on the
                // drag carries it alone.
                if (IDataContainer* data = newDataContainer())
                {
                    data->addObject(single);
                    pack->setData(data);
                }
                const bool accepted = acceptsObject(local, single);
                single->release();
                return accepted;
            }
            CmArray objects(0, 10);
            // The result can be ignored: when the owner cannot tell, no object gets accepted from
            // the list and the loop moves on to the next one.
            objectsOfDraggedSelection(*owner, *dragged, objects);
            for (std::int32_t k = 0; k < objects.count(); ++k)
                if (acceptsObject(local, objects.at(k)))
                    return true;
            continue;
        }
        if (CmObject* object = pack->getObject(i, "CmObject"))
            if (acceptsObject(local, object))
                return true;
    }
    return false;
}

bool GViewer::onDragEnter(Point& local, CmObject* data)
{
    auto* pack = dynamic_cast<UDragPack*>(data);
    if (!pack)
        return false;
    const bool fromHere = pack->isSourceView(this);
    // A nested viewer takes only drags that began in it; others are left to the outer viewer.
    if (!fromHere && getEnclosingViewer())
        return false;
    // A selection dragged in from another window arrives as its objects.
    if (!fromHere)
        resolveSelectionDrag(pack);
    String label;
    Rect rect;
    // The order matters: a drag from here gets the feedback without being asked about, and
    // getObjectRect is tried only when getDropInfo declines.
    if (fromHere || getDropInfo(local, pack, label) || getObjectRect(pack, rect))
    {
        if (GEditController* controller = getEditController())
            controller->setManipulating(true);
        auto* feedback = new SelectionMoveFeedback(this, pack);
        if (wantsDropFeedbackFlag())
            feedback->setFlags(SelectionMoveFeedback::kCrossHair);
        pack->setDragHandler(feedback);
        return true;
    }
    // Without move feedback the drag is only judged: no handler is set and the controller is not
    // marked as manipulating.
    return trackDrop(local, pack);
}

bool GViewer::onDragOver(Point& local, CmObject* data)
{
    return trackDrop(local, dynamic_cast<UDragPack*>(data));
}

bool GViewer::onDragLeave(Point&, CmObject*)
{
    if (GEditController* controller = getEditController())
        controller->setManipulating(false);
    return true;
}

std::int32_t GViewer::onDrop(Point& local, CmObject* data)
{
    auto* pack = dynamic_cast<UDragPack*>(data);
    if (!pack || !pack->isSourceView(this))
        return 0;
    SelectionMoveFeedback feedback(this, pack);
    const Point grab = feedback.getGrabOffset();
    // Constraint keys are masked out, so holding one during a copy does not spoil the comparison
    // below. What is left must match exactly; an extra key makes it a move.
    std::int32_t keys = ViewDesktop::get().getModifiers() & ~getConstraintModifiers();
    std::int32_t result = 1;
    auto* action = new GAction("Edit", "Move");
    // The test for 0 keeps a viewer whose copy modifiers are 0 from turning each plain drop into a
    // duplicate. The result is 1 for a move, 2 for a duplicate and 0 when the action is refused.
    if (keys != 0 && (keys == getCopyModifiers() || keys == getSharedCopyModifiers()))
    {
        action->setName("Duplicate");
        if (keys == getSharedCopyModifiers())
            action->setIntAttribute("LightCopy", 1);
        result = 2;
    }
    Point origin = feedback.getStartPoint();
    Point destination = local;
    // Both ends shift by the grab offset, so the distance stays that of the mouse: start 50, grab
    // 10 and drop 90 give 40 and 80, still 40 apart.
    origin.x -= grab.x;
    destination.x -= grab.x;
    if (getViewerOptions() & kDropOffsetsVertically)
    {
        origin.y -= grab.y;
        // Keeps the destination from going above the top: a drop at 5 with a grab offset of 12
        // gives 0, not -7.
        destination.y = std::max(destination.y - grab.y, 0);
    }
    // Applied after the offsets, so a held axis has exactly the origin's value and no movement
    // along it.
    if (pack->getState() & UDragPack::kHoldY)
        destination.y = origin.y;
    if (pack->getState() & UDragPack::kHoldX)
        destination.x = origin.x;
    action->setObjectAttribute("Origin", new UPoint(origin.x, origin.y), true);
    action->setObjectAttribute("Destination", new UPoint(destination.x, destination.y), true);
    // Lives on the stack and is passed with false, unlike the allocated points passed with true,
    // so it must outlast its attribute.
    URect packSize(pack->getFeedbackRect().left, pack->getFeedbackRect().top, pack->getFeedbackRect().right,
                   pack->getFeedbackRect().bottom);
    action->setObjectAttribute("Pack Size", &packSize, false);
    if (CmObject* reference = pack->getObject(0, nullptr))
        action->setObjectAttribute("RefObject", reference, false);
    FMessage message("Interpret");
    message.setObject("Action", action, false);
    if (receiveMessage(&message) <= 0)
        result = 0;
    // Whoever handled the message may still hold the action. The attributes are removed before
    // packSize goes out of scope, so the action keeps no pointer to it.
    for (const char* name : {"Origin", "Destination", "Pack Size", "RefObject"})
        action->removeAttribute(name);
    action->release();
    return result;
}

bool GViewer::resolveSelectionDrag(UDragPack* pack)
{
    if (!pack || pack->isSourceView(this))
        return false;
    GSelection* dragged = nullptr;
    // Stops at the first selection in the pack; further ones are not looked at.
    for (std::int32_t i = 0; i < pack->countObjects() && !dragged; ++i)
        dragged = dynamic_cast<GSelection*>(pack->getObject(i, nullptr));
    auto* owner = dragged ? dynamic_cast<GViewer*>(dragged->getOwner()) : nullptr;
    if (!owner || isLocalDrag(*pack, *owner) || dragged->isEmpty())
        return false;
    IDataContainer* data = newDataContainer();
    if (!data)
        return true;
    if (CmObject* single = owner->getSelectionObject(dragged))
    {
        data->addObject(single);
        single->release();
    }
    else
    {
        CmArray objects(0, 10);
        // If the owner cannot list the objects, the new container is dropped and the drag keeps
        // its old data. True only says that the data was looked at.
        if (!objectsOfDraggedSelection(*owner, *dragged, objects))
        {
            data->release();
            return true;
        }
        for (std::int32_t i = 0; i < objects.count(); ++i)
            data->addObject(objects.at(i));
    }
    // The pack's data is replaced only once the new container is filled, so it never shows a
    // partly built list.
    pack->setData(data);
    return true;
}

bool GViewer::isLocalDrag(const UDragPack& pack, GViewer& owner)
{
    UView* window = getWindow();
    // A viewer without a window is not local: the null test keeps two missing windows from
    // counting as the same one.
    return !pack.isExternal() && window && window == owner.getWindow();
}

// ---- Actions ----

bool GViewer::perform(GAction* action, const char16_t* description)
{
    if (!action)
        return false;
    // An editor window's actions go into its own history; without one
    // nothing is done.
    GActionProcessorBase* processor = nullptr;
    if (GEditController* controller = getEditController())
    {
        processor = controller->getActionProcessor();
        // A controller without a processor ends it here; the action does not fall through to the
        // default processor.
        if (!processor)
            return false;
    }
    else
        processor = GActionProcessorBase::getDefault();
    if (processor)
        return processor->perform(action, description);
    // Only the direct path sets the description on the action itself; a processor gets it as an
    // argument.
    if (description)
        action->setDescription(description);
    return action->execute();
}
