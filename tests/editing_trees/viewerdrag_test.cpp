// Selections dragged between editing viewers: how a viewer judges a drag of
// another viewer's selection, how a selection dragged into another window
// becomes a drag of its objects, and what the drop of a viewer's own
// selection tells the viewer.

#include "base/sharedref.h"
#include "base/upoint.h"
#include "editing/trees/geditmodifierpool.h"
#include "editing/trees/geditmodifiers.h"
#include "editing/trees/gselectionlist.h"
#include "tests/editing_trees/editortesting.h"
#include "ui/shell/udragpack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A selection the owner drags as what lies within its bounds.
class BoundsSelection : public GSelectionList
{
public:
    using GSelectionList::GSelectionList;
    std::int32_t getKind() const override { return GViewer::kBoundsSelectionKind; }
};

// Box "one" and "two" selected; "inner" lies between them, unselected;
// "three" lies below. With a stand-in, the viewer drags one object for its
// whole selection.
class OwnerViewer : public BoxViewer
{
public:
    OwnerViewer(bool boundsKind, bool withStandIn) : BoxViewer(Rect(0, 0, 300, 200))
    {
        if (boundsKind)
            setSelection(new BoundsSelection(this));
        addBox("one", Rect(20, 20, 80, 60));
        addBox("two", Rect(120, 20, 180, 60));
        addBox("three", Rect(20, 100, 80, 140));
        addBox("inner", Rect(90, 30, 110, 50));
        getSelection()->add(box("one"));
        getSelection()->add(box("two"));
        if (withStandIn)
            standIn = new Box("stand-in", Rect());
    }
    ~OwnerViewer() override
    {
        if (standIn)
            standIn->release();
    }
    CmObject* getSelectionObject(GSelection*) override
    {
        if (standIn)
            standIn->addRef();
        return standIn;
    }
    Box* standIn = nullptr;
};

// Takes only the box of one name and records what it was asked about.
class TargetViewer : public BoxViewer
{
public:
    explicit TargetViewer(std::string accepted)
        : BoxViewer(Rect(0, 0, 300, 200)), accepted(std::move(accepted))
    {
    }
    bool acceptsObject(const Point&, CmObject* object) override
    {
        auto* box = dynamic_cast<Box*>(object);
        judged.push_back(box ? box->name : "?");
        return box && box->name == accepted;
    }
    std::string accepted;
    std::vector<std::string> judged;
};

// The names of the boxes a drag carries (a selection shows as "selection").
std::string carried(UDragPack& pack)
{
    std::string out;
    for (std::int32_t i = 0; i < pack.countObjects(); ++i)
    {
        CmObject* object = pack.getObject(i, nullptr);
        if (!out.empty())
            out += ' ';
        if (auto* box = dynamic_cast<Box*>(object))
            out += box->name;
        else
            out += dynamic_cast<GSelection*>(object) ? "selection" : "?";
    }
    return out;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

struct DragCase
{
    const char* name;
    bool boundsKind;
    bool withStandIn;
    const char* accepted;
    bool result;
    const char* judged;
    const char* carried; // after the judging
};

TEST(ViewerDragTest, AForeignSelectionIsJudgedByWhatItStandsFor)
{
    const DragCase cases[] = {
        {"every selected object", false, false, "two", true, "one two", "selection"},
        {"none of them taken", false, false, "inner", false, "one two", "selection"},
        {"the objects within the bounds", true, false, "inner", true, "one two inner", "selection"},
        // The stand-in replaces the selection in the drag.
        {"the stand-in alone", false, true, "stand-in", true, "stand-in", "stand-in"},
        {"the stand-in refused", true, true, "one", false, "stand-in", "stand-in"},
    };
    for (const DragCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ViewTestHost host(300, 200);
        SharedRef<OwnerViewer> owner(new OwnerViewer(c.boundsKind, c.withStandIn));
        SharedRef<TargetViewer> target(new TargetViewer(c.accepted));
        SharedRef<UDragPack> pack(new UDragPack(owner->getSelection(), owner.get(), 0));
        EXPECT_EQ(target->trackDrop(Point(10, 10), pack.get()), c.result);
        EXPECT_EQ(joined(target->judged), c.judged);
        EXPECT_EQ(carried(*pack), c.carried);
    }
}

TEST(ViewerDragTest, ASelectionDraggedIntoAnotherWindowBecomesItsObjects)
{
    const DragCase cases[] = {
        {"every selected object", false, false, "", true, "", "one two"},
        {"the objects within the bounds", true, false, "", true, "", "one two inner"},
        {"the stand-in", true, true, "", true, "", "stand-in"},
    };
    for (const DragCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ViewTestHost source(300, 200);
        ViewTestHost other(300, 200);
        auto* owner = source.add(new OwnerViewer(c.boundsKind, c.withStandIn));
        auto* target = other.add(new TargetViewer("one"));
        SharedRef<UDragPack> pack(new UDragPack(owner->getSelection(), owner, 0));
        EXPECT_EQ(target->resolveSelectionDrag(pack.get()), c.result);
        EXPECT_EQ(carried(*pack), c.carried);
        source.window().removeAllViews();
        other.window().removeAllViews();
    }
}

// A drag over its own viewer, or over another viewer of the same window,
// keeps carrying the selection, which those viewers know; so does a drag of
// nothing selected.
TEST(ViewerDragTest, ASelectionStaysInTheDragWithinItsWindow)
{
    ViewTestHost host(600, 200);
    auto* owner = host.add(new OwnerViewer(false, false));
    auto* neighbour = host.add(new TargetViewer("one"));
    neighbour->setFrame(Rect(300, 0, 600, 200), false);
    SharedRef<UDragPack> pack(new UDragPack(owner->getSelection(), owner, 0));
    EXPECT_FALSE(owner->resolveSelectionDrag(pack.get()));
    EXPECT_FALSE(neighbour->resolveSelectionDrag(pack.get()));
    EXPECT_EQ(carried(*pack), "selection");

    ViewTestHost other(300, 200);
    auto* stranger = other.add(new TargetViewer("one"));
    owner->getSelection()->removeAll();
    EXPECT_FALSE(stranger->resolveSelectionDrag(pack.get()));
    EXPECT_EQ(carried(*pack), "selection");
    host.window().removeAllViews();
    other.window().removeAllViews();
}

// A viewer that a drag enters from another window sees the objects.
TEST(ViewerDragTest, ADragEnteringFromAnotherWindowCarriesTheObjects)
{
    ViewTestHost source(300, 200);
    ViewTestHost other(300, 200);
    auto* owner = source.add(new OwnerViewer(false, false));
    auto* target = other.add(new TargetViewer("two"));
    SharedRef<UDragPack> pack(new UDragPack(owner->getSelection(), owner, 0));
    Point at(10, 10);
    EXPECT_TRUE(target->onDragEnter(at, pack.get()));
    EXPECT_EQ(carried(*pack), "one two");
    source.window().removeAllViews();
    other.window().removeAllViews();
}

// The drop viewer lies 30 and 25 pixels up and left of its window's origin,
// where the drag starts (no mouse was pressed): 10 and 5 into the selected
// box "one", whose top-left lies at (20, 20).
class DropFixture
{
public:
    explicit DropFixture(std::uint32_t viewerOptions = 0) : viewer(host.add(new DropViewer()))
    {
        viewer->setFrame(Rect(-30, -25, 270, 205), false);
        viewer->setViewerOptions(viewer->getViewerOptions() | viewerOptions);
        viewer->addBox("one", Rect(20, 20, 80, 60));
        viewer->getSelection()->add(viewer->box("one"));
    }
    ~DropFixture()
    {
        ViewDesktop::get().setMouseState(0, 0, 0);
        host.window().removeAllViews();
    }
    DropFixture(const DropFixture&) = delete;
    DropFixture& operator=(const DropFixture&) = delete;

    std::int32_t drop(Point at, std::int32_t modifiers = 0)
    {
        SharedRef<UDragPack> pack(new UDragPack(viewer->getSelection(), viewer, 0));
        ViewDesktop::get().setMouseState(UView::kLeftButton, 0, modifiers);
        viewer->told.clear();
        return viewer->onDrop(at, pack.get());
    }

    ViewTestHost host{300, 230};
    DropViewer* viewer;
};

// The grab offset's x comes off both points; with the viewer option, its y
// too, and the destination stays within the view.
TEST(ViewerDragTest, TheDropOfTheOwnSelectionTellsWhereItCameFromAndGoes)
{
    struct Case
    {
        const char* name;
        std::uint32_t options;
        Point at;
        std::int32_t modifiers;
        std::int32_t result;
        const char* told;
    };
    // The keys of the drag modifiers as they are without a "Drag & Drop"
    // set of the user's (another test may have left one of its own).
    if (!GEditModifierPool::global().findModifiers("Drag & Drop"))
        GEditModifierPool::global().addModifiers(new GEditModifiers("Drag & Drop"));
    GEditModifiers* keys = GEditModifierPool::global().findModifiers("Drag & Drop");
    keys->setModifiers("Copy", 2);
    keys->setModifiers("Shared Copy", 3);
    keys->setModifiers("Constraint Direction", 4);
    const std::int32_t copy = getCopyModifiers();
    const std::int32_t shared = getSharedCopyModifiers();
    const std::int32_t constraint = getConstraintModifiers();
    const Case cases[] = {
        {"a move", 0, Point(150, 150), 0, 1, "Move from 20,25 to 140,150 sized with reference"},
        {"a move with the constraint keys", 0, Point(150, 150), constraint, 1,
         "Move from 20,25 to 140,150 sized with reference"},
        {"a copy", 0, Point(150, 150), copy, 2, "Duplicate from 20,25 to 140,150 sized with reference"},
        {"a shared copy", 0, Point(150, 150), shared, 2,
         "Duplicate from 20,25 to 140,150 light 1 sized with reference"},
        {"offset vertically", GViewer::kDropOffsetsVertically, Point(150, 150), 0, 1,
         "Move from 20,20 to 140,145 sized with reference"},
        {"above the top", GViewer::kDropOffsetsVertically, Point(150, 3), 0, 1,
         "Move from 20,20 to 140,0 sized with reference"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DropFixture f(c.options);
        EXPECT_EQ(f.drop(c.at, c.modifiers), c.result);
        EXPECT_EQ(f.viewer->told, c.told);
    }
}

// The viewer keeps the action it was told of: afterwards it no longer
// carries the points, the size or the reference, whatever the answer.
TEST(ViewerDragTest, AfterTheDropTheActionCarriesNoneOfItsPoints)
{
    for (const std::int32_t answer : {1, 0})
    {
        SCOPED_TRACE(answer);
        DropFixture f;
        f.viewer->answer = answer;
        EXPECT_EQ(f.drop(Point(150, 150)), answer);
        ASSERT_NE(f.viewer->heard, nullptr);
        for (const char* name : {"Origin", "Destination", "Pack Size", "RefObject"})
            EXPECT_EQ(f.viewer->heard->getObjectAttribute(name), nullptr) << name;
    }
}
} // namespace
