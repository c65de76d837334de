// The page "Tool Modifiers": its view on a working copy of the global pool,
// assigning held keys to an action (asking first when another action has
// them), and apply, revert and closing. One test writes the page as the
// user sees it ("edit_modifier_page.png", in the working folder).

#include "base/sharedref.h"
#include "base/urect.h"
#include "platform/win32.h"
#include "editing/trees/geditmodifiermatrixdef.h"
#include "editing/trees/geditmodifierpool.h"
#include "editing/trees/geditmodifierpreference.h"
#include "editing/trees/geditmodifiers.h"
#include "editing/trees/geditmodifierview.h"
#include "files/fattributes.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/umatrixview.h"
#include "ui/controls/utextdisplay.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/ualertcontroller.h"
#include "ui/shell/upanel.h"
#include "ui/values/ulistbox.h"
#include "ui/values/ustringlistvalue.h"
#include "tests/editing_trees/freshprocess.h"
#include "windowtest.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class EditModifierPageTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
    }
    void TearDown() override
    {
        TestPlatformWindow::setModalStep(nullptr);
        controller->setModifiers(0);
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }

    // The set of the global pool (made once per program): A with Shift,
    // B with Alt, C with Ctrl+Shift.
    static GEditModifiers* globalSet(const char* name)
    {
        GEditModifierPool& pool = GEditModifierPool::global();
        if (!pool.findModifiers(name))
        {
            auto* set = new GEditModifiers(name);
            pool.addModifiers(set);
        }
        GEditModifiers* set = pool.findModifiers(name);
        set->setModifiers("A", 1);
        set->setModifiers("B", 2);
        set->setModifiers("C", 5);
        return set;
    }

    // Shows the set of that name in the page's table.
    static void choose(GEditModifierView* page, const char* name)
    {
        auto* names = static_cast<UStringListValue*>(page->getCategoryList()->getValue());
        for (std::int32_t i = 0; i < names->countStrings(); ++i)
            if (std::string(String(names->getStringAt(i)).text8()) == name)
                page->getCategoryList()->selectRow(i);
    }

    static std::string cell(GEditModifierView* page, std::int32_t column, std::int32_t row)
    {
        String text;
        page->getTableDef()->getCellText(column, row, text);
        return text.text8();
    }

    // The alert's button of that tag pressed: its value set, and the idle
    // turns that tell the change and deliver the close.
    void pressAlertButton(std::int32_t tag)
    {
        UWindow* window = UDesktop::get()->findWindowByType(UWindow::kModalDialog);
        auto* alert = window ? dynamic_cast<UAlertController*>(window->getController()) : nullptr;
        ASSERT_NE(alert, nullptr);
        alert->getValueByTag(tag)->setValue(1);
        idle();
        idle();
    }
};
} // namespace

TEST_F(EditModifierPageTest, AssigningKeysThatAnotherActionHasAsksFirst)
{
    struct Case
    {
        const char* name;
        std::int32_t held;
        std::int32_t answerTag; // 0: no question expected
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"Alt, overwritten", 2, UAlertController::kButton1Tag, {"Alt", "(none)", "Ctrl+Shift"}},
        {"Alt, cancelled", 2, UAlertController::kButton2Tag, {"Shift", "Alt", "Ctrl+Shift"}},
        {"Ctrl, which no action has", 4, 0, {"Ctrl", "Alt", "Ctrl+Shift"}},
        {"no keys", 0, 0, {"(none)", "Alt", "Ctrl+Shift"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        globalSet("Page");
        SharedRef<GEditModifierPreference> preference(new GEditModifierPreference);
        auto* page = static_cast<GEditModifierView*>(preference->createView(URect(0, 0, 300, 260)));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getWidth(), 350);
        choose(page, "Page");
        ASSERT_EQ(page->getTable()->getRowCount(), 3);
        EXPECT_EQ(cell(page, 0, 2), "C");
        page->getTable()->selectRow(0);

        std::string question;
        TestPlatformWindow::setModalStep(
            [&]
            {
                UWindow* window = UDesktop::get()->findWindowByType(UWindow::kModalDialog);
                auto* alert = window ? dynamic_cast<UAlertController*>(window->getController()) : nullptr;
                if (alert)
                {
                    String text;
                    alert->findValue("message")->toString(text);
                    question = text.text8();
                }
                pressAlertButton(c.answerTag);
            });
        controller->setModifiers(c.held);
        page->getAssignValue()->editIntValue(1);
        EXPECT_EQ(question, c.answerTag ? "This modifier combination is used by B.\nDo you want to overwrite it?" : "");
        EXPECT_EQ((std::vector<std::string>{cell(page, 1, 0), cell(page, 1, 1), cell(page, 1, 2)}), c.keys);
        EXPECT_EQ(page->getAssignValue()->getValue(), 0) << "the button is ready again";

        // The global pool changes only when the page is applied.
        GEditModifiers* applied = GEditModifierPool::global().findModifiers("Page");
        EXPECT_EQ(applied->getModifiers("A"), 1);
        preference->apply();
        EXPECT_EQ(GEditModifiers::modifiersToText(applied->getModifiers("A")),
                  c.keys[0] == "(none)" ? "none" : c.keys[0] == "Ctrl" ? "Ctrl" : c.keys[0]);
        preference->discardEdit();
        EXPECT_EQ(preference->getWorkingCopy(), nullptr);
        page->release();
    }
}

// Revert brings back the pool as it was before the user's assignments were
// first read; the global pool keeps its keys until apply.
TEST_F(EditModifierPageTest, RevertBringsBackThePoolFromBeforeTheFirstRestore)
{
    // The snapshot is the program's first: a fresh process has none yet.
    inFreshProcess(
        [&]
        {
            GEditModifiers* set = globalSet("Reverted");
            SharedRef<GEditModifierPreference> preference(new GEditModifierPreference);
            // Without a snapshot there is nothing to go back to.
            preference->resetToDefault();

            SharedRef<FAttributes> stored(new FAttributes);
            preference->storeAttributes(stored);
            stored->getAttributes("Reverted")->setAnsiText("A", "Meta", true);
            preference->restoreAttributes(stored);
            ASSERT_EQ(set->getModifiers("A"), 8);

            auto* page = static_cast<GEditModifierView*>(preference->createView(URect(0, 0, 400, 260)));
            choose(page, "Reverted");
            EXPECT_EQ(cell(page, 1, 0), "Meta");
            preference->resetToDefault();
            EXPECT_EQ(cell(page, 1, 0), "Shift");
            EXPECT_EQ(set->getModifiers("A"), 8) << "the global pool waits for apply";
            preference->apply();
            EXPECT_EQ(set->getModifiers("A"), 1);
            preference->discardEdit();
            page->release();
        });
}

// The page as the user sees it, in a native window with the platform's
// push button: written as "Tool Modifiers.png" into the working folder.
TEST_F(EditModifierPageTest, PagePicture)
{
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    globalSet("Drag & Drop");
    SharedRef<GEditModifierPreference> preference(new GEditModifierPreference);
    auto* panel = new UPanel(Rect(100, 100, 540, 400), 0, u"Tool Modifiers");
    auto* page = static_cast<GEditModifierView*>(preference->createView(URect(0, 0, 440, 300)));
    panel->addView(page);
    choose(page, "Drag & Drop");
    page->getTable()->selectRow(1);
    controller->setModifiers(5);

    setenv("QF_SCREENSHOT_DIR", ".", 1);
    panel->show();
    idle();
    panel->invalidateAll();
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    unsetenv("QF_SCREENSHOT_DIR");

    String held;
    page->getHeldKeysDisplay()->getText(held);
    EXPECT_EQ(std::string(held.text8()), "Ctrl+Shift") << "the desktop's idle tick shows the keys held";
    panel->closeNow();
    preference->discardEdit();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
}
