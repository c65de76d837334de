// The text editor's find dialog as the shell opens it, over a text editor
// panel with the platform's editor: the user types the search text and
// presses Enter, then Enter again on "Find Next"; the search goes forward
// from the selection and starts once more from the top after the last
// match. The test writes the dialog as "Find.png" and the editor as
// "Notes.png" into its working folder (the build folder).

#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "files/fdefaultpool.h"
#include "platform/win32.h"
#include "platform/win32/user32input.h"
#include "shelltestenvironment.h"
#include "ui/description/graphicsdescriptionservices.h"
#include "tests/platform/pngpixel.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/utexteditorbuffer.h"
#include "ui/controls/utexteditorview.h"
#include "ui/controls/utextfindconroller.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mstexteditorview.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/iplatformeventhandler.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/utexteditorwindow.h"
#include "ui/values/urootview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kGroup = "find dialog test";

// Handles what waits as the program's loop does (keys first to the
// framework's windows and controls), then an idle turn.
void pump()
{
    UController* controller = UController::get();
    IPlatformEventHandler* handler = controller->getEventHandler();
    while (handler->hasPendingEvents())
        handler->processMessage();
    controller->onIdle(false);
}

// The first control inside the view bound to the value.
UControl* controlOf(UView* view, UValue* value)
{
    if (auto* control = dynamic_cast<UControl*>(view); control && control->getValueObject() == value)
        return control;
    for (UView* sub : view->getSubViews())
        if (UControl* found = controlOf(sub, value))
            return found;
    return nullptr;
}

void press(int key)
{
    win32::injectKey(key, true);
    win32::injectKey(key, false);
    pump();
}
} // namespace

TEST(FindDialog, FindsForwardFromTheSelectionAndStartsAgainAtTheTop)
{
    // The shell's windows for templates and the view makers install
    // themselves at start-up.
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    useScratchEnvironment();
    std::optional<UController> controller;
    controller.emplace(1);
    UScheme::createApplicationSchemes();
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    FDefaultPool::instance().remove(kGroup, 0);
    // The editor is the platform's rich editor and the descriptions read the
    // scheme's sizes, as in the program (this test program does not take the
    // description library whole, and a test before this one may have run the
    // exit procedures, which unload the editor).
    MsTextEditorView::loadRichEdit();
    GraphicsDescriptionServices::installInstance();

    SharedRef<UTextEditorBuffer> buffer(new UTextEditorBuffer(true));
    auto* panel = new UTextEditorPanel(Rect(100, 100, 420, 260), u"Notes", buffer.get(), 0, nullptr);
    ASSERT_TRUE(panel->show());
    pump();
    UTextEditorView* editor = panel->getEditorView();
    ASSERT_TRUE(editor);
    editor->setText(String(u"alpha beta\nBeta gamma\nbeta"));
    editor->setCaret(0);

    auto* find = new UTextFindConroller(buffer.get(), kGroup);
    setenv("QF_SCREENSHOT_DIR", ".", 1);
    ASSERT_TRUE(UTextFindConroller::openFindDialog(find, nullptr));
    pump();
    ASSERT_TRUE(find->getWindow());

    auto selection = [&]
    {
        std::int32_t start = -1, end = -1;
        EXPECT_TRUE(editor->getSelection(start, end));
        return std::pair<std::int32_t, std::int32_t>(start, end);
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> found;
    // Typed into the search field; Enter searches and hands the focus to
    // "Find Next", whose Enter searches again.
    // "Close" lies below "Find Next" (the template places it by the other's
    // bottom and the scheme's button height).
    UControl* findNext = controlOf(find->getWindow(), find->findValue("findNext"));
    UControl* close = controlOf(find->getWindow(), find->findValue("close"));
    ASSERT_TRUE(findNext && close);
    EXPECT_EQ(close->getFrame().top, findNext->getFrame().bottom + 5);
    UControl* field = controlOf(find->getWindow(), find->findValue("findText"));
    ASSERT_TRUE(field);
    Point inField(20, field->getHeight() / 2);
    field->localToScreen(inField);
    win32::injectClick(POINT{inField.x, inField.y});
    pump();
    win32::injectText(u"beta");
    pump();
    press(VK_RETURN);
    found.push_back(selection());
    for (int i = 0; i < 3; ++i)
    {
        press(VK_RETURN);
        found.push_back(selection());
    }
    panel->invalidateAll();
    pump();
    unsetenv("QF_SCREENSHOT_DIR");
    // Any case: "beta", "Beta", "beta", then from the top again.
    using Range = std::pair<std::int32_t, std::int32_t>;
    EXPECT_EQ(found, (std::vector<Range>{{6, 10}, {11, 15}, {22, 26}, {6, 10}}));
    // The editor shows its text on the scheme's list background, also when
    // it was made outside any drawing.
    const COLORREF below = pngPixel(std::filesystem::path("Notes.png"), 200, 100);
    EXPECT_EQ(below, editor->getBackgroundColor().toColorRef());
    EXPECT_NE(below, RGB(0, 0, 0));

    static_cast<URootView*>(find->getWindow())->close();
    find->release();
    panel->closeNow();
    FDefaultPool::instance().remove(kGroup, 0);
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
    controller.reset();
}
