// Edit units and the edit controller: viewers joining units, messages
// relayed to the viewers, the active unit, closing, and the drop of a
// viewer's own selection turned into "Move" or "Duplicate".

#include "base/sharedref.h"
#include "editing/commands/gactiontarget.h"
#include "editing/trees/gselectionlist.h"
#include "files/fdefaults.h"
#include "tests/editing_trees/editortesting.h"
#include "ui/shell/udragpack.h"

#include <gtest/gtest.h>

namespace
{
// A viewer that answers "Interpret" with a fixed answer and counts.
class AnsweringViewer : public GViewer
{
public:
    AnsweringViewer(std::int32_t answer, bool focusable) : GViewer(Rect(0, 0, 10, 10)), answer(answer)
    {
        // Whether the viewer wants the focus decides which one the unit picks as its main viewer,
        // so the tests set it for each viewer.
        setWantsFocus(focusable);
    }
    std::int32_t receiveMessage(FMessage* message) override
    {
        // Other messages get 0 and leave the count alone, so heard counts "Interpret" messages
        // only.
        if (!message->isNamed("Interpret"))
            return 0;
        ++heard;
        return answer;
    }
    std::int32_t answer;
    std::int32_t heard = 0;
};

// A unit whose consent to closing is a plain field, so a test can switch it between two requests.
class ClosingUnit : public GEditUnitController
{
public:
    bool canClose() override { return closable; }
    bool closable = true;
};

// Sends one "Interpret" message with a fresh action attached under "Action" and returns the
// receiver's answer. The local reference keeps the action alive until the answer is back.
std::int32_t interpret(CmObject* receiver)
{
    SharedRef<GAction> action(new GAction("Edit", "Anything"));
    FMessage message("Interpret");
    message.setObject("Action", action.get(), false);
    return receiver->receiveMessage(&message);
}

TEST(EditUnitTest, MessagesReachTheMainViewerFirstAndATwoLetsTheOthersHearIt)
{
    // otherHeard tells whether the second viewer was asked at all. With 0 from the main viewer the
    // other's 1 becomes the result; with 2 the other is asked as well, but its 1 is dropped and
    // the result stays 2.
    struct Case
    {
        const char* name;
        std::int32_t mainAnswer;
        std::int32_t otherAnswer;
        std::int32_t result;
        std::int32_t otherHeard;
    };
    const Case cases[] = {
        {"handled by the main viewer", 1, 1, 1, 0},
        {"refused by the main viewer", -1, 1, -1, 0},
        {"passed on", 0, 1, 1, 1},
        {"two: the others still hear it", 2, 1, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedRef<GEditUnitController> unit(new GEditUnitController());
        SharedRef<AnsweringViewer> main(new AnsweringViewer(c.mainAnswer, true));
        SharedRef<AnsweringViewer> other(new AnsweringViewer(c.otherAnswer, false));
        // The viewer that can't take the focus goes in first, so being added first can't be what
        // makes a viewer the main one.
        unit->addViewer(other.get());
        unit->addViewer(main.get());
        // The first viewer that can take the focus is the main one.
        EXPECT_EQ(unit->getMainViewer(), main.get());
        EXPECT_EQ(interpret(unit.get()), c.result);
        EXPECT_EQ(other->heard, c.otherHeard);
        // Both viewers leave the unit while all three objects are alive; at the end of the scope
        // the viewers' references would go before the unit's.
        unit->removeViewer(other.get());
        unit->removeViewer(main.get());
        EXPECT_EQ(main->getEditUnit(), nullptr);
    }
    // With no viewer to ask, the answer is 0, the same as for a message nobody handled.
    SharedRef<GEditUnitController> empty(new GEditUnitController());
    EXPECT_EQ(interpret(empty.get()), 0);
}

TEST(EditUnitTest, ATwiceAddedViewerIsListedOnceAndToolsGoOnlyToToolTakers)
{
    SharedRef<GEditUnitController> unit(new GEditUnitController());
    SharedRef<BoxViewer> taker(new BoxViewer(Rect(0, 0, 10, 10)));
    SharedRef<AnsweringViewer> other(new AnsweringViewer(0, true));
    unit->addViewer(taker.get());
    unit->addViewer(taker.get());
    unit->addViewer(other.get());
    EXPECT_EQ(unit->countViewers(), 2);
    auto* tool = new GLineTool();
    unit->addTool(tool);
    unit->setTool(tool);
    // This has to stop the test on null, because a null tool would also pass the next check for
    // being different from the unit's tool.
    ASSERT_NE(taker->getTool(), nullptr);
    // The viewer works with a tool object of its own, not with the one handed to the unit.
    EXPECT_NE(taker->getTool(), tool);
    EXPECT_EQ(other->getTool(), nullptr);
    // Clearing the unit's tool reaches the viewers too: the taker loses its own tool.
    unit->setTool(nullptr);
    EXPECT_EQ(taker->getTool(), nullptr);
    unit->removeViewer(taker.get());
    unit->removeViewer(other.get());
}

TEST(EditControllerTest, TheFirstUnitIsActiveAndRemovingItActivatesTheNext)
{
    SharedRef<GEditController> controller(new GEditController());
    auto* first = new ClosingUnit();
    auto* second = new ClosingUnit();
    controller->addUnit(first);
    controller->addUnit(second);
    EXPECT_EQ(controller->getActiveUnit(), first);
    // Adding a unit a second time is refused with false and leaves the active unit as it was.
    EXPECT_FALSE(controller->addUnit(first));
    // Only the second, inactive unit refuses. The first would still agree to close, so the -1
    // shows that one refusal anywhere is enough.
    second->closable = false;
    FMessage close("MsgCloseRequest");
    EXPECT_EQ(controller->receiveMessage(&close), -1);
    EXPECT_TRUE(controller->removeUnit(first));
    EXPECT_EQ(controller->getActiveUnit(), second);
}

TEST(EditControllerTest, NavigationCommandsNameTheirKeys)
{
    // "Add " in front of a direction sets extend, but not every name takes it: "Top" is known
    // while "Add Top" is not. The key and extend of unknown rows are fillers.
    struct Case
    {
        const char* name;
        bool known;
        std::uint8_t key;
        bool extend;
    };
    const Case cases[] = {
        {"Left", true, UKeyCode::kLeft, false},  {"Add Down", true, UKeyCode::kDown, true},
        {"Top", true, UKeyCode::kHome, false},   {"Bottom", true, UKeyCode::kEnd, false},
        {"Add Top", false, 0, false},            {"Sideways", false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::uint8_t key = 0;
        bool extend = false;
        EXPECT_EQ(GEditController::parseNavigationCommand(c.name, key, extend), c.known);
        // For an unknown name only the false result is checked, not what the call leaves in key
        // and extend.
        if (c.known)
        {
            EXPECT_EQ(key, c.key);
            EXPECT_EQ(extend, c.extend);
        }
    }
}

// A drop of the viewer's own selection becomes "Edit"/"Move", or
// "Duplicate" with the copy keys; a drop from elsewhere does nothing.
TEST(EditControllerTest, DroppingTheOwnSelectionMovesOrDuplicates)
{
    BoxEditor e;
    e.viewer->getSelection()->add(e.viewer->box("one"));
    // A plain drop answers 1 and a copying one 2. The constraint modifiers by themselves don't
    // copy, so the third row is a move again.
    struct Case
    {
        std::int32_t modifiers;
        std::int32_t result;
        const char* action;
    };
    for (const Case& c : {Case{0, 1, "Move"}, Case{getCopyModifiers(), 2, "Duplicate"},
                          Case{getConstraintModifiers(), 1, "Move"}})
    {
        SCOPED_TRACE(c.action);
        // Emptied for each row, so that the name compared below must come from this row's drop.
        e.viewer->lastDrop.clear();
        SharedRef<UDragPack> pack(new UDragPack(e.viewer->getSelection(), e.viewer, 0));
        // The drop call has no argument for modifiers; they are set in the desktop's mouse state,
        // which must happen before onDrop.
        ViewDesktop::get().setMouseState(UView::kLeftButton, 0, c.modifiers);
        Point at(150, 150);
        EXPECT_EQ(e.viewer->onDrop(at, pack.get()), c.result);
        EXPECT_EQ(e.viewer->lastDrop, c.action);
    }
    // The mouse state is still that of the last row, which gave a "Move"; what differs now is the
    // pack, with another viewer and that viewer's selection.
    SharedRef<BoxViewer> stranger(new BoxViewer(Rect(0, 0, 10, 10)));
    SharedRef<UDragPack> foreign(new UDragPack(stranger->getSelection(), stranger.get(), 0));
    Point at(150, 150);
    e.viewer->lastDrop.clear();
    EXPECT_EQ(e.viewer->onDrop(at, foreign.get()), 0);
    EXPECT_EQ(e.viewer->lastDrop, "");
    // The desktop is shared by the whole process, so the button and modifiers are reset for the
    // tests that follow.
    ViewDesktop::get().setMouseState(0, 0, 0);
}

// A tool that works on other kinds of selection discards the selection.
TEST(EditControllerTest, AToolForAnotherSelectionKindStartsAFreshSelection)
{
    SharedRef<BoxViewer> viewer(new BoxViewer(Rect(0, 0, 100, 100)));
    Box* box = viewer->addBox("b", Rect(0, 0, 10, 10));
    // Kept to compare identity: a tool of the same kind must leave this very object in place, not
    // an equal copy. It isn't used again once the other tool is set.
    GSelection* before = viewer->getSelection();
    before->add(box);
    SharedRef<GSelectTool> sameKind(new GSelectTool());
    viewer->setTool(sameKind.get());
    EXPECT_EQ(viewer->getSelection(), before);
    EXPECT_EQ(viewer->getSelection()->count(), 1);
    SharedRef<GSelectTool> otherKind(new GSelectTool());
    otherKind->setSelectionKinds(2);
    viewer->setTool(otherKind.get());
    EXPECT_EQ(viewer->getSelection()->count(), 0);
}
// Counts how often it is carried out.
class CountingTarget : public GActionTarget
{
public:
    // The counter belongs to the test and is held by reference, so clones count into the same
    // variable. It must outlive any call of doIt.
    explicit CountingTarget(std::int32_t& done) : done(done) {}
    CmObject* clone() const override { return new CountingTarget(done); }
    // The count is at least 1 after the increment, so this reports success. Undo and redo don't
    // count.
    bool doIt() override { return ++done > 0; }
    bool undoIt() override { return true; }
    bool redoIt() override { return true; }
    std::int32_t& done;
};

// A unit whose viewer answers 2 leaves the action to the others: the
// controller's history carries it out, unless it was carried out already
// or has nothing to carry out.
TEST(EditControllerTest, AnActionLeftToTheOthersGoesIntoTheHistoryOnlyWhenNew)
{
    // A result of 1 means the controller's history took the action, 2 that the viewer's answer
    // came back unchanged. In the second row done is 1 before the message is sent and must stay 1;
    // a second run would make it 2.
    struct Case
    {
        const char* name;
        bool withTarget;
        bool carriedOutBefore;
        std::int32_t result;
        std::int32_t done;
        bool recorded;
    };
    const Case cases[] = {
        {"new", true, false, 1, 1, true},
        {"carried out already", true, true, 2, 1, false},
        {"nothing to carry out", false, false, 2, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedRef<GEditController> controller(new GEditController());
        auto* history = new GActionProcessor();
        history->addRef(); // the controller takes one
        controller->setActionProcessor(history);
        auto* unit = new GEditUnitController();
        controller->addUnit(unit);
        // The answer 2 is what leaves the action open to the controller after the viewer has heard
        // it.
        SharedRef<AnsweringViewer> viewer(new AnsweringViewer(2, true));
        unit->addViewer(viewer.get());
        std::int32_t done = 0;
        SharedRef<GAction> action(new GAction("Edit", "Anything"));
        if (c.withTarget)
            action->addObject(new CountingTarget(done), false);
        if (c.carriedOutBefore)
        {
            // Runs the target once outside the history, so the action arrives already carried out
            // but unrecorded.
            ASSERT_TRUE(action->execute());
        }
        FMessage message("Interpret");
        message.setObject("Action", action.get(), false);
        // Sent to the controller, not the unit, so that the history gets its turn after the unit's
        // viewer has answered.
        EXPECT_EQ(controller->receiveMessage(&message), c.result);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(history->getUndoAction() != nullptr, c.recorded);
        unit->removeViewer(viewer.get());
        // Gives back the test's own reference, after the last look at the history.
        history->release();
    }
}

// The editor's settings are named by the window identity: the
// controller's own, else the active unit's.
TEST(EditControllerTest, TheDefaultsAreTheGroupOfTheWindowIdentity)
{
    // The two classes report different names and numbers, so the group found shows whose identity
    // was used.
    class NamedUnit : public GEditUnitController
    {
    public:
        bool getWindowIdentity(String& name, std::int32_t* number) override
        {
            name.assign(u"Unit Settings Test");
            *number = 4;
            return true;
        }
    };
    class NamedController : public GEditController
    {
    public:
        bool getWindowIdentity(String& name, std::int32_t* number) override
        {
            name.assign(u"Controller Settings Test");
            *number = 2;
            return true;
        }
    };
    SharedRef<GEditController> plain(new GEditController());
    // With no identity of its own and no unit to ask, the controller has no group.
    EXPECT_EQ(plain->getDefaults(), nullptr);
    plain->addUnit(new NamedUnit());
    FDefaults* unitGroup = plain->getDefaults();
    ASSERT_NE(unitGroup, nullptr);
    EXPECT_TRUE(unitGroup->getName().equals16(u"Unit Settings Test"));
    // The number of the window identity comes back as the version of the group.
    EXPECT_EQ(unitGroup->getVersion(), 4);

    SharedRef<GEditController> named(new NamedController());
    // This unit offers an identity as well, but it must lose to the controller's own.
    named->addUnit(new NamedUnit());
    FDefaults* own = named->getDefaults();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->getName().equals16(u"Controller Settings Test"));
    EXPECT_EQ(own->getVersion(), 2);
    // Asking again yields the same group object, not a new one.
    EXPECT_EQ(named->getDefaults(), own);
}
} // namespace
