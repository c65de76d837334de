/*
 * Edits reach the viewer as "Interpret" messages that carry a GAction. A size edit is given a
 * BoxChange and performed, which is what lets the history take it back; line, move and duplicate
 * edits are only noted in public fields for the tests to read. DropViewer goes further and notes
 * every such action without carrying it out. BoxEditor joins the parts in a fixed order, because
 * the viewer exists only once the controller has created its view, and it takes the views down
 * before it releases the controller and the history.
 */
#pragma once

// An editor of boxes for the tool tests: BoxViewer shows coloured boxes,
// lines and drawn dots, answers the tools' questions about its objects and
// carries out "Edit"/"Size", "Edit"/"LineManipulation", "Edit"/"Move" and
// "Edit"/"Duplicate" as undoable actions through its editor's history
// (a GActionProcessor). BoxEditor builds the unit with the four tools, the frame
// and the edit controller in a test window.

#include "base/fmessage.h"
#include "base/upoint.h"
#include "base/urect.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gactiontarget.h"
#include "editing/trees/gdrawtool.h"
#include "editing/trees/geditcontroller.h"
#include "editing/trees/geditunitcontroller.h"
#include "editing/trees/gselection.h"
#include "editing/trees/gselecttool.h"
#include "editing/trees/gsizemanipulator.h"
#include "editing/trees/gsizetool.h"
#include "editing/trees/gtoolbutton.h"
#include "editing/trees/gviewer.h"
#include "ui/controls/uradiogroup.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"

#include <memory>
#include <string>
#include <vector>

class Box : public CmObject
{
public:
    Box(std::string name, const Rect& rect) : name(std::move(name)), rect(rect) {}
    CmObject* clone() const override { return new Box(name, rect); }
    std::string name;
    Rect rect;
};

// Sets a box's rectangle and back.
class BoxChange : public GActionTarget
{
public:
    // The rectangle to return to is read from the box here, so the change must be built before the
    // box is altered. View and box are plain pointers without a reference, and both must still
    // exist whenever the change is applied.
    BoxChange(UView* view, Box* box, const Rect& to) : view(view), box(box), from(box->rect), to(to) {}
    bool doIt() override { return apply(to); }
    bool undoIt() override { return apply(from); }
    bool redoIt() override { return apply(to); }

private:
    bool apply(const Rect& rect)
    {
        box->rect = rect;
        view->invalidate();
        return true;
    }
    UView* view;
    Box* box;
    Rect from;
    Rect to;
};

class BoxViewer : public GViewer
{
public:
    explicit BoxViewer(const Rect& frame) : GViewer(frame) { setViewerOptions(kTakesTool); }
    // The list holds the reference each box was created with; pointers handed out by addBox and
    // box are borrowed and end with the viewer.
    ~BoxViewer() override
    {
        for (Box* box : boxes)
            box->release();
    }

    Box* addBox(const char* name, const Rect& rect)
    {
        boxes.push_back(new Box(name, rect));
        return boxes.back();
    }
    Box* box(const char* name) const
    {
        for (Box* b : boxes)
            if (b->name == name)
                return b;
        return nullptr;
    }
    // Names come in the selection's own order with one space between them, such as "one two", and
    // an empty selection gives an empty string. The cast is unchecked, so the selection may hold
    // nothing but boxes.
    std::string selectedNames()
    {
        std::string out;
        std::unique_ptr<CmIterator> it(getSelection()->newIterator());
        while (!it->isDone())
        {
            if (!out.empty())
                out += ' ';
            out += static_cast<Box*>(it->next())->name;
        }
        return out;
    }

    // The search runs from the last box added to the first. Boxes are painted in the order they
    // were added, so where two overlap the one on top is found.
    CmObject* findObjectAt(const Point& point) override
    {
        // A box is hit on its edges too, where the size tool grabs them.
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        {
            const Rect& r = (*it)->rect;
            // The rectangle tested is one larger at the right and bottom: for (20, 20, 80, 60) it
            // is (20, 20, 81, 61), so the corner point (80, 60) still hits.
            if (Rect(r.left, r.top, r.right + 1, r.bottom + 1).pointInside(point))
                return *it;
        }
        return nullptr;
    }
    bool collectObjectsInRect(const Rect& rect, CmContainer& list) override
    {
        bool any = false;
        for (Box* b : boxes)
            if (rect.rectInside(b->rect))
            {
                list.add(b);
                any = true;
            }
        return any;
    }
    bool getObjectRect(CmObject* object, Rect& out) override
    {
        auto* b = dynamic_cast<Box*>(object);
        if (!b)
            return false;
        out = b->rect;
        return true;
    }
    // Only a GSelection is accepted. Its boxes are joined into one rectangle: "one" and "two" of
    // BoxEditor give (20, 20, 180, 60). An empty selection still answers true, with an empty
    // rectangle.
    bool getObjectsBounds(CmObject* container, Rect& out) override
    {
        auto* selection = dynamic_cast<GSelection*>(container);
        if (!selection)
            return false;
        out = Rect();
        std::unique_ptr<CmIterator> it(selection->newIterator());
        // The iterator moves on inside the condition, so an object that is not a box is skipped
        // and the loop still ends.
        while (!it->isDone())
            if (auto* b = dynamic_cast<Box*>(it->next()))
            {
                if (out.isEmpty())
                    out = b->rect;
                else
                    out.join(b->rect);
            }
        return true;
    }
    bool extraHook(GManipulator*, const Point& point) override
    {
        dots.push_back(point);
        return true;
    }
    bool manipulatorPhase(GManipulator*, const Point&) override
    {
        ++phases;
        return true;
    }

    std::int32_t receiveMessage(FMessage* message) override
    {
        auto* action = message && message->isNamed("Interpret")
                           ? dynamic_cast<GAction*>(message->getObject("Action"))
                           : nullptr;
        // Whatever is not an "Edit" action to perform goes to the base class, "CanInterpret"
        // checks and a null message included.
        if (!action || !action->getCategory().equals8("Edit"))
            return GViewer::receiveMessage(message);
        if (action->getName().equals8("Size"))
        {
            auto* box = dynamic_cast<Box*>(action->getObjectAttribute("Object"));
            auto* size = dynamic_cast<URect*>(action->getObjectAttribute("NewSize"));
            if (!box || !size)
                return 0;
            // Built while the box still has its old rectangle, which becomes the undo side. The
            // box itself changes only when the action is performed.
            action->addObject(new BoxChange(this, box, *size), false);
            return perform(action, u"Size") ? 1 : 0;
        }
        if (action->getName().equals8("LineManipulation"))
        {
            auto* start = dynamic_cast<UPoint*>(action->getObjectAttribute("Start"));
            auto* end = dynamic_cast<UPoint*>(action->getObjectAttribute("End"));
            if (start && end)
                lines.emplace_back(*start, *end);
            return 1;
        }
        // The boxes stay where they are; a test learns of the drop from the name alone.
        if (action->getName().equals8("Move") || action->getName().equals8("Duplicate"))
        {
            lastDrop = action->getName().text8();
            return 1;
        }
        return GViewer::receiveMessage(message);
    }

    // The painting order decides what a pixel shows: background, boxes in list order, lines, dots,
    // and the cross hair last so that nothing drawn here covers it.
    bool drawContent(Rect& update) override
    {
        UDrawPort port(this);
        port.setBrush(UBrush(UColor(0xFF00, 0xFF00, 0xFF00)));
        port.fillRect(update);
        for (Box* b : boxes)
        {
            const bool selected = getSelection()->contains(b);
            port.setBrush(UBrush(selected ? UColor(0xFF00, 0, 0) : UColor(0, 0, 0xFF00)));
            port.fillRect(b->rect);
        }
        port.setPen(UPen(0));
        for (const auto& [a, b] : lines)
        {
            port.moveTo(a);
            port.lineTo(b);
        }
        // Each dot is a square of three by three around its point: (10, 10) fills (9, 9, 12, 12).
        for (const Point& p : dots)
            port.fillRect(Rect(p.x - 1, p.y - 1, p.x + 2, p.y + 2));
        drawCrossHair(update);
        return UView::drawContent(update);
    }

    std::vector<Box*> boxes;
    std::vector<std::pair<Point, Point>> lines;
    std::vector<Point> dots;
    std::string lastDrop;
    std::int32_t phases = 0;
};

// A viewer of boxes that records what the drop of its own selection tells
// it: the action's name, its points, "LightCopy", and whether it carries
// the pack's size and reference.
class DropViewer : public BoxViewer
{
public:
    DropViewer() : BoxViewer(Rect(0, 0, 300, 230)) {}
    ~DropViewer() override
    {
        if (heard)
            heard->release();
    }
    // Unlike the base class this takes actions of any category, and the message must not be null.
    std::int32_t receiveMessage(FMessage* message) override
    {
        auto* action =
            message->isNamed("Interpret") ? dynamic_cast<GAction*>(message->getObject("Action")) : nullptr;
        if (!action)
            return BoxViewer::receiveMessage(message);
        // Kept for the test, one reference of its own.
        action->addRef();
        // The new action was counted before the old one is let go, so being told the same action
        // twice does not destroy it.
        if (heard)
            heard->release();
        heard = action;
        // A missing point reads "none" in the text and leaves the member at its former value, so a
        // test should look at the text before it relies on the point.
        auto point = [&](const char* name, Point& out)
        {
            auto* p = dynamic_cast<UPoint*>(action->getObjectAttribute(name));
            if (p)
                out = Point(p->x, p->y);
            return p ? std::to_string(p->x) + "," + std::to_string(p->y) : std::string("none");
        };
        const std::int64_t light = action->getIntAttribute("LightCopy");
        // A move with both points, a light copy of 1 and a pack size reads "Move from 10,20 to
        // 30,40 light 1 sized".
        told = std::string(action->getName().text8()) + " from " + point("Origin", origin) + " to " +
               point("Destination", destination) + (light ? " light " + std::to_string(light) : "") +
               (action->getObjectAttribute("Pack Size") ? " sized" : "") +
               (action->getObjectAttribute("RefObject") ? " with reference" : "");
        return answer;
    }
    GAction* heard = nullptr; // counted: the last action told
    std::string told;
    Point origin;
    Point destination;
    // Handed back for each action told; a test may change it beforehand to play a viewer that
    // answers otherwise.
    std::int32_t answer = 1;
};

// An editor unit of one box viewer with the four tools.
class BoxUnit : public GEditUnitController
{
public:
    BoxUnit()
    {
        addTool(new GSelectTool());
        addTool(new GSizeTool(nullptr, GSizeManipulator::kRight | GSizeManipulator::kBottom));
        addTool(new GDrawTool());
        addTool(new GLineTool());
    }
    UView* createView(const Rect& frame) override
    {
        auto* view = new GEditFrame(frame, this);
        // The viewer starts at 0, 0 because its place is relative to the frame around it, of which
        // it takes the full size. The member is null before this call and names the latest viewer
        // after it.
        viewer = new BoxViewer(Rect(0, 0, frame.width(), frame.height()));
        view->addView(viewer);
        return view;
    }
    // A toolbar of the tool buttons.
    UView* createToolbar() override
    {
        auto* toolbar = new UView(Rect(0, 0, 10, 0));
        // Without a tool group the toolbar is still returned, just empty.
        if (UView* group = getEditController()->createToolGroup(Rect(0, 0, 10, 10)))
            toolbar->addView(group);
        return toolbar;
    }
    bool getTitle(String& out) override
    {
        out.assign(u"Boxes");
        return true;
    }
    BoxViewer* viewer = nullptr; // the view tree owns it
};

class BoxEditor
{
public:
    // The unit is added before the view is created, since creating the view is what sets the
    // unit's viewer. The processor has two references, one for the controller and one that the
    // destructor releases, so tests can use the history throughout.
    BoxEditor() : host(300, 230)
    {
        controller = new GEditController();
        unit = new BoxUnit();
        controller->addUnit(unit);
        history = new GActionProcessor();
        history->addRef(); // the controller takes one
        controller->setActionProcessor(history);
        frame = host.add(controller->createView(Rect(0, 0, 300, 230)));
        viewer = unit->viewer;
        // Each box is 60 by 40, with a gap of 40 to its neighbour, so there is empty ground
        // between them to click on.
        viewer->addBox("one", Rect(20, 20, 80, 60));
        viewer->addBox("two", Rect(120, 20, 180, 60));
        viewer->addBox("three", Rect(20, 100, 80, 140));
        controller->resetToolIndex();
        host.runIdle();
    }
    ~BoxEditor()
    {
        // The views go first, while the unit that their frame was given still exists.
        host.window().removeAllViews();
        controller->release();
        history->release();
    }
    BoxEditor(const BoxEditor&) = delete;
    BoxEditor& operator=(const BoxEditor&) = delete;

    // A point of the viewer in window coordinates.
    Point at(std::int32_t x, std::int32_t y)
    {
        Point p(x, y);
        viewer->localToWindow(p);
        return p;
    }
    // A command of the "Tool" or "Edit" category to the controller.
    std::int32_t command(const char* category, const char* name, bool perform = true)
    {
        auto* action = new GAction(category, name);
        FMessage message(perform ? "Interpret" : "CanInterpret");
        message.setObject("Action", action, false);
        const std::int32_t answer = controller->receiveMessage(&message);
        // Released only after the answer, as the message does not own the action; a receiver that
        // wants to keep it must add a reference, as DropViewer does.
        action->release();
        return answer;
    }
    std::string toolName() { return viewer->getTool() ? viewer->getTool()->getName() : "(none)"; }

    // Declared first and so destroyed last: its window is still there while the destructor above
    // clears it.
    ViewTestHost host;
    GActionProcessor* history = nullptr; // the editor's undo history
    GEditController* controller = nullptr;
    BoxUnit* unit = nullptr; // the controller owns it
    UView* frame = nullptr;
    BoxViewer* viewer = nullptr;
};
