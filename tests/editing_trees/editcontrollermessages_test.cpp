// The messages the edit controller answers itself: the right click that
// opens the popup of the tools as the "Popup Toolbox" setting says, the
// "Popup Tools" and "History" commands, the manipulation bracket, "Before
// Open" and the activation of the editor's window.

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "editing/commands/gactionprocessorcontroller.h"
#include "editing/trees/gtoolpopup.h"
#include "tests/editing_trees/editortesting.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/uwindow.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RecordingEditController : public GEditController
{
public:
    void setManipulating(bool on) override { manipulating.push_back(on); }
    std::vector<bool> manipulating;
};

// The box editor's unit, recording the messages it hears and the
// activations of its window.
class ListeningUnit : public BoxUnit
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        heard.emplace_back(message->getName());
        return BoxUnit::receiveMessage(message);
    }
    void windowActivated(bool active) override { activations.push_back(active); }
    bool heardOf(const std::string& name) const
    {
        for (const std::string& one : heard)
            if (one == name)
                return true;
        return false;
    }
    std::vector<std::string> heard;
    std::vector<bool> activations;
};

class EditControllerMessageTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        UIWizard::deleteInstance();
        UIWizard::setCurrent(UIWizard::instance());
        editor = new RecordingEditController();
        unit = new ListeningUnit();
        editor->addUnit(unit);
        window = editor->createWindow(Rect(40, 50, 340, 280), UWindow::kTitle);
        window->show();
    }
    void TearDown() override
    {
        for (UWindow* open : std::vector<UWindow*>(desktop().getWindows()))
            open->closeNow();
        idle();
        editor->release();
        GEditController::setPopupToolbox(true);
        UIWizard::deleteInstance();
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }

    GToolPopup* popup()
    {
        return static_cast<GToolPopup*>(
            desktop().findWindow([](UWindow* w) { return dynamic_cast<GToolPopup*>(w) != nullptr; }));
    }
    void closePopup()
    {
        if (GToolPopup* open = popup())
            open->closeNow();
        idle();
    }
    std::int32_t send(const char* name)
    {
        FMessage message(name);
        return editor->receiveMessage(&message);
    }
    std::int32_t command(const char* category, const char* name, bool perform)
    {
        SharedRef<GAction> action(new GAction(category, name));
        FMessage message(perform ? "Interpret" : "CanInterpret");
        message.setObject("Action", action.get(), false);
        return editor->receiveMessage(&message);
    }
    UWindow* historyOf(GActionProcessor* processor)
    {
        return desktop().findWindow(
            [processor](UWindow* w)
            {
                auto* history = dynamic_cast<GActionProcessorController*>(w->getControllerObject());
                return history && history->getProcessor() == processor;
            });
    }

    RecordingEditController* editor = nullptr;
    ListeningUnit* unit = nullptr; // the editor owns it
    UWindow* window = nullptr;     // open until the test's end
};

// With the setting on, a plain right click opens the popup and one with a
// modifier does not; with it off, the other way round. A click that opens
// no popup is the units' to answer.
TEST_F(EditControllerMessageTest, ARightClickOpensTheToolsAsTheSettingSays)
{
    struct Case
    {
        bool popupToolbox;
        std::int32_t modifiers;
        bool opens;
    };
    const Case cases[] = {
        {true, 0, true},
        {true, UKeyCode::kShift, false},
        {false, 0, false},
        {false, UKeyCode::kControl, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.popupToolbox ? "toolbox on" : "toolbox off") + ", modifiers " +
                     std::to_string(c.modifiers));
        GEditController::setPopupToolbox(c.popupToolbox);
        controller->setModifiers(c.modifiers);
        unit->heard.clear();
        const std::int32_t answer = send("RightMouseClick");
        EXPECT_EQ(popup() != nullptr, c.opens);
        EXPECT_EQ(unit->heardOf("RightMouseClick"), !c.opens);
        if (c.opens)
        {
            EXPECT_EQ(answer, 1);
        }
        closePopup();
    }
    controller->setModifiers(0);
}

TEST_F(EditControllerMessageTest, PopupToolsOpensThePopupOnlyWhenPerformed)
{
    EXPECT_EQ(command("Tool", "Popup Tools", false), 1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(command("Tool", "Popup Tools", true), 1);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getSubViews().size(), 4u) << "a button per tool";
}

// "History" opens the undo history of the editor's processor; without a
// processor of the editing kind it is not the editor's command.
TEST_F(EditControllerMessageTest, HistoryOpensTheEditorsUndoHistory)
{
    SharedRef<GActionProcessor> processor(new GActionProcessor());
    processor->addRef(); // the editor takes one
    editor->setActionProcessor(processor.get());
    EXPECT_EQ(command("Edit", "History", false), 1);
    EXPECT_EQ(historyOf(processor.get()), nullptr) << "a check opens nothing";
    EXPECT_EQ(command("Edit", "History", true), 1);
    EXPECT_NE(historyOf(processor.get()), nullptr);

    editor->setFlags(GEditController::kNoActionHistory);
    EXPECT_EQ(command("Edit", "History", false), 0);
}

TEST_F(EditControllerMessageTest, TheBracketAndBeforeOpenReachEveryUnit)
{
    auto* second = new ListeningUnit();
    editor->addUnit(second);
    unit->heard.clear(); // the window's opening was told before
    EXPECT_EQ(send("Begin Manipulation"), 1);
    EXPECT_EQ(send("End Manipulation"), 1);
    EXPECT_EQ(send("Before Open"), 1);
    EXPECT_EQ(editor->manipulating, (std::vector<bool>{true, false}));
    const std::vector<std::string> all{"Begin Manipulation", "End Manipulation", "Before Open"};
    EXPECT_EQ(unit->heard, all);
    EXPECT_EQ(second->heard, all);
}

TEST_F(EditControllerMessageTest, TheWindowsActivationReachesTheUnits)
{
    unit->activations.clear();
    for (std::int64_t state : {1, 0, 2})
    {
        FMessage message("MsgWindowOnActivate");
        message.setInt("State", state);
        EXPECT_EQ(editor->receiveMessage(&message), 1);
    }
    EXPECT_EQ(unit->activations, (std::vector<bool>{true, false, true}));
}
} // namespace
