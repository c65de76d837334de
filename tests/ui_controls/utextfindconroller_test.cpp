/*
 * Drives a find controller over a text buffer and checks what a search changes: the view's
 * selection and find flags, the history list, the alert text, the keyboard focus and the stored
 * defaults. The fixture links a buffer, a view on it and a defaults group; each test makes its own
 * controller on the same buffer and group. Tests act by setting the controller's named values and
 * then running the host's idle work, after which they look at the results. The alert function, the
 * defaults pool and the window service are shared by the whole process, so they are put back or
 * emptied after use.
 */
#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/useralert.h"
#include "tests/ui_controls/memorytexteditor.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/linkedcontrolclasses.h"
#include "ui/controls/ucombobox.h"
#include "ui/controls/utexteditorbuffer.h"
#include "ui/controls/utexteditorview.h"
#include "ui/controls/utextfindconroller.h"
#include "ui/description/templatewindowservice.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/urootview.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/viewdesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Both the name of the defaults group and, in the last test, the name expected for the opened
// window.
const char* const kGroup = "find controller test";

std::vector<std::u16string> alertTexts;
// Takes the place of the alert function while a fixture test runs, so a failed search leaves its
// text in alertTexts for the test to compare. The kind of alert is ignored.
void recordAlert(const ConstString& text, AlertKind)
{
    alertTexts.emplace_back(String(text).text16());
}

// An editor view over a buffer in a window, with the defaults group of the
// test emptied before and after.
class FindFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pool outlives a single test, so a history or option left under this group would turn
        // up in the next controller made for it.
        FDefaultPool::instance().remove(kGroup, 0);
        // The old function has to be read before the new one is set; otherwise TearDown would put
        // recordAlert back.
        previousAlert = getAlertFunction();
        setAlertFunction(recordAlert);
        alertTexts.clear();
        buffer = new UTextEditorBuffer(true);
        view = host.add(new UTextEditorView(Rect(0, 0, 300, 200), buffer, 0));
        // Offsets the tests count on: "beta" at 6, "Beta" at 11, "gamma" at 16 and "beta" again at
        // 22, each line end taking one position.
        view->setText(String(u"alpha beta\nBeta gamma\nbeta"));
    }
    void TearDown() override
    {
        setAlertFunction(previousAlert);
        // Gives back the reference from new in SetUp. The host is a member, so it is destroyed
        // only after TearDown has returned.
        buffer->release();
        FDefaultPool::instance().remove(kGroup, 0);
    }
    // Stores a history of the texts "t0", "t1", ... under the group.
    void storeHistory(std::int32_t count)
    {
        auto* list = new CmLinkedList;
        // The entries are made with new and kept nowhere else, so the list has to own them.
        list->setOwnership(CmContainer::kOwning);
        for (std::int32_t i = 0; i < count; ++i)
            list->add(new CmString(("t" + std::to_string(i)).c_str()));
        // Something that is no text is skipped.
        list->add(new CmLinkedList);
        FDefaultPool::instance().getDefaults(kGroup, 0, true)->setObject("FindHistory", list);
    }
    std::vector<std::string> history(UTextFindConroller& controller)
    {
        // The cast is unchecked: it relies on the controller answering "history" with a string
        // list value.
        auto* list = static_cast<UStringListValue*>(controller.findValue("history"));
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < list->countStrings(); ++i)
            out.emplace_back(String(list->getStringAt(i)).text8());
        return out;
    }
    void setText(UTextFindConroller& controller, const char16_t* text)
    {
        controller.findValue("findText")->setString(text);
        // The idle work runs before the return, so callers can check the selection, history,
        // alerts and focus straight away. Option values set just before the call are carried along
        // by the same run.
        host.runIdle();
    }
    std::int32_t selectionStart()
    {
        // Both ends start at -1, which is no valid offset. A failed query is reported, but the
        // test goes on with whatever start holds.
        std::int32_t start = -1, end = -1;
        EXPECT_TRUE(view->getSelection(start, end));
        return start;
    }

    // Keep this above host: members are built in the order declared and destroyed in reverse, so
    // it exists before the host's views and outlasts them.
    MemoryEditors editors;
    ViewTestHost host{320, 220};
    UTextEditorBuffer* buffer = nullptr;
    UTextEditorView* view = nullptr;
    AlertFunction previousAlert = nullptr;
};
} // namespace

TEST_F(FindFixture, SearchesPutTheirTextFirstInTheHistoryOnce)
{
    auto* controller = new UTextFindConroller(buffer, kGroup);
    setText(*controller, u"beta");
    EXPECT_EQ(selectionStart(), 6);
    // A press is played as 1 and then 0, with idle work after each. Once both are done the
    // selection has gone from the "beta" at 6 to the one at 22.
    controller->findValue("findNext")->setValue(1);
    host.runIdle();
    controller->findValue("findNext")->setValue(0);
    host.runIdle();
    EXPECT_EQ(selectionStart(), 22);
    EXPECT_EQ(history(*controller), std::vector<std::string>({"beta"}));
    // Case counts: a second entry.
    setText(*controller, u"Beta");
    EXPECT_EQ(history(*controller), std::vector<std::string>({"Beta", "beta"}));
    // Searching for a text already in the list moves it to the front instead of adding it again:
    // {"Beta", "beta"} becomes {"beta", "Beta"}, still two entries.
    setText(*controller, u"beta");
    EXPECT_EQ(history(*controller), std::vector<std::string>({"beta", "Beta"}));
    // Nothing found: the editor's alert.
    setText(*controller, u"delta");
    // Comparing the whole list also shows that the earlier, successful searches raised no alert,
    // since SetUp emptied it.
    EXPECT_EQ(alertTexts, std::vector<std::u16string>({u"Text not found."}));
    controller->release();
}

TEST_F(FindFixture, TheOptionsBecomeTheEditorsFlagsAndAreStoredOnClose)
{
    auto* controller = new UTextFindConroller(buffer, kGroup);
    controller->findValue("matchCase")->setValue(1);
    controller->findValue("matchWholeWord")->setValue(1);
    setText(*controller, u"gamma");
    // The idle run inside setText has passed on both options by now, and the view's flags are
    // exactly these two bits.
    EXPECT_EQ(view->getFindFlags(), UTextFindConroller::kMatchCaseFlag | UTextFindConroller::kWholeWordFlag);
    // Without a window "close" stores nothing.
    controller->findValue("close")->setValue(1);
    host.runIdle();
    // Match Case was switched on above, so a 0 here means that closing wrote nothing to the group.
    EXPECT_EQ(FDefaultPool::instance().getDefaults(kGroup, 0, true)->getInt("Match Case"), 0);
    controller->release();
}

TEST_F(FindFixture, TheHistoryShowsThirtyOneStoredTextsAndTheShortSelectionComesFirst)
{
    // Stores t0 to t39 and one entry that is no text. The controllers below show 31 of them, t0 to
    // t30.
    storeHistory(40);
    struct Case
    {
        std::int32_t selectionLength;
        const char* expected;
    };
    view->setText(String(u"abcdefghijklmnopqrstuvwxyz"));
    // A selection of 24 characters becomes the search text; one of 25 is too long and an empty one
    // gives nothing, so both fall back to the newest history entry, t0.
    const Case cases[] = {{24, "abcdefghijklmnopqrstuvwx"}, {25, "t0"}, {0, "t0"}};
    for (const Case& c : cases)
    {
        view->setSelection(0, c.selectionLength);
        // The selection is set first because the controller picks up its search text when it is
        // made; nothing runs in between. A new one is needed for each case.
        auto* controller = new UTextFindConroller(buffer, kGroup);
        std::vector<std::string> shown = history(*controller);
        // The size and the last entry are the same in all three cases, so a selection taken as
        // search text is not added to the history and pushes no entry out.
        ASSERT_EQ(shown.size(), 31u);
        EXPECT_EQ(shown.back(), "t30");
        String text;
        controller->findValue("findText")->toString(text);
        EXPECT_EQ(std::string(text.text8()), c.expected) << c.selectionLength;
        controller->release();
    }
}

TEST_F(FindFixture, ModelCompareKnowsTheBuffer)
{
    auto* controller = new UTextFindConroller(buffer, kGroup);
    FMessage message("ModelCompare");
    message.setObject("Model", buffer, false);
    EXPECT_EQ(controller->receiveMessage(&message), 1);
    // A second buffer of the same class: the answer depends on which object it is, not on its
    // type.
    auto* other = new UTextEditorBuffer(true);
    message.setObject("Model", other, false);
    EXPECT_EQ(controller->receiveMessage(&message), 0);
    other->release();
    controller->release();
}

// The built-in dialog, built in a window: the combo box gets the focus when
// windowized, a found text moves the focus to "Find Next", and "close"
// stores the history and the options.
TEST_F(FindFixture, TheBuiltInDialogDrivesTheSearch)
{
    // The start-up procedures register the combo box class, which has to be known before the
    // dialog's template is built.
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(UTextFindConroller::kDialogText)) << wizard.getErrorText().text8();
    auto* controller = new UTextFindConroller(buffer, kGroup);
    UIViewBuilder builder(wizard);
    UView* dialog = builder.buildTemplate(UTextFindConroller::kDialogTemplate, controller);
    ASSERT_TRUE(dialog);
    dialog->setFrame(Rect(0, 0, 320, 90), false);
    auto* window = new URootView(Rect(0, 0, 320, 90));
    window->addView(dialog);
    host.add(window);
    // The test put the window into the host by itself, so it also sends the message that tells the
    // controller about its window. Without a window, "close" would store nothing.
    FMessage windowized("Windowized");
    windowized.setObject("Window", window, false);
    EXPECT_EQ(controller->receiveMessage(&windowized), 1);
    UControl* field = findControlOfValue(window, controller->findValue("findText"), false);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isTypeOf("UComboBox", true));
    // The combo box hands the focus to its text edit.
    ASSERT_TRUE(host.focus());
    EXPECT_TRUE(host.focus() == field || host.focus()->isDescendantOf(field));

    setText(*controller, u"gamma");
    UControl* findNext = findControlOfValue(window, controller->findValue("findNext"), true);
    ASSERT_TRUE(findNext);
    EXPECT_EQ(host.focus(), findNext) << (host.focus() ? host.focus()->className() : "none");
    // Enter goes to the focused "Find Next" button. Searching for "gamma" again must not add a
    // second entry, which the count of 1 below confirms.
    host.key(UKeyCode::kEnter);
    host.runIdle();
    // The option and "close" change before a single idle run, so this also checks that an option
    // set right before closing is still stored.
    controller->findValue("matchCase")->setValue(1);
    controller->findValue("close")->setValue(1);
    host.runIdle();
    FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, true);
    EXPECT_EQ(group->getInt("Match Case"), 1);
    auto* stored = static_cast<CmLinkedList*>(group->getObjectOfClass("FindHistory", "CmLinkedList"));
    // A missing entry stops the test here, before the list is used.
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->count(), 1);
    EXPECT_TRUE(static_cast<CmString*>(stored->at(0))->equals16(u"gamma"));
    controller->release();
}

namespace
{
// Windows for templates: plain root views, kept until the service goes.
class RootWindows : public TemplateWindowService
{
public:
    RootWindows() { TemplateWindowService::install(this); }
    // Uninstalls first, so that no request reaches this object while it is going, then closes and
    // releases the windows. The reference released is the one createWindow made with new.
    ~RootWindows()
    {
        TemplateWindowService::install(nullptr);
        for (UView* window : opened)
        {
            // The cast holds because createWindow makes nothing but URootView objects.
            static_cast<URootView*>(window)->close();
            window->release();
        }
    }
    // A copy would uninstall the service and release the same windows a second time when
    // destroyed.
    RootWindows(const RootWindows&) = delete;
    RootWindows& operator=(const RootWindows&) = delete;
    UView* createWindow(std::int32_t, const Rect& frame, std::uint32_t, const char16_t*) override
    {
        return new URootView(frame);
    }
    void setSizeLimits(UView*, const Rect&) override {}
    // Keeps the window and its name for the test to compare; the name is copied, so it need not
    // outlive the call.
    void open(UView* window, IController*, const char* name, bool) override
    {
        names.emplace_back(name);
        static_cast<URootView*>(window)->open();
        opened.push_back(window);
    }
    // Answers that no window was opened, which leaves cancelWatched with nothing to do.
    FUnknown* openOwnWindow(UView*, std::int32_t, WindowWatcher*) override { return nullptr; }
    void cancelWatched(FUnknown*, WindowWatcher*) override {}
    std::vector<UView*> opened;
    std::vector<std::string> names;
};
} // namespace

// Opening the dialog without a template name adds the built-in one to the
// application's description, opens it in a window of its own named after
// the controller, and puts the focus into the search text.
TEST_F(FindFixture, OpeningTheDialogUsesTheBuiltInTemplate)
{
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    // Has to be installed before the dialog is opened. It goes at the end of the scope, after the
    // controller has been released.
    RootWindows windows;
    auto* controller = new UTextFindConroller(buffer, kGroup);
    ASSERT_TRUE(UTextFindConroller::openFindDialog(controller, nullptr));
    ASSERT_EQ(windows.opened.size(), 1u);
    EXPECT_EQ(windows.names, std::vector<std::string>({kGroup}));
    EXPECT_EQ(controller->getWindow(), windows.opened[0]);
    UControl* field = findControlOfValue(windows.opened[0], controller->findValue("findText"), false);
    ASSERT_TRUE(field);
    ASSERT_TRUE(host.focus());
    EXPECT_TRUE(host.focus() == field || host.focus()->isDescendantOf(field));
    // A template that does not exist opens nothing.
    EXPECT_FALSE(UTextFindConroller::openFindDialog(controller, "NoSuchFindDialog"));
    // The focus is still inside a window that closes when windows goes out of scope, so the
    // desktop has to let go of it first.
    ViewDesktop::get().takeFocusView(nullptr);
    controller->release();
}
