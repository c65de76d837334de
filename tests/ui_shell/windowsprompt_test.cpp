// The plain system prompt: a dialog box from a template in memory over a
// framework window, driven by injected input.

#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32input.h"
#include "shelltestenvironment.h"
#include "tests/platform/dialogscript.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/upanel.h"
#include "ui/shell/windowsprompt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using dialogscript::Script;

namespace
{
// Looks the dialog up afresh on each call by the system's dialog class and its title, so it is
// null until the prompt is up and no handle outlives one case.
HWND promptWindow()
{
    return FindWindowW(u"#32770", u"Rename Device");
}

// Only builds the step. The button is looked up when the script runs it, because no dialog exists
// yet when the table of cases is filled.
Script::Step pressButton(int id)
{
    return [id]
    {
        HWND button = GetDlgItem(promptWindow(), id);
        RECT r{};
        GetClientRect(button, &r);
        // A client rectangle starts at 0, 0, so half its right and bottom is the centre: a button
        // of 80 by 24 gives 40, 12, which is then turned into screen coordinates.
        POINT centre{r.right / 2, r.bottom / 2};
        ClientToScreen(button, &centre);
        win32::injectClick(centre);
    };
}

class WindowsPromptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        controller.emplace(1);
        UScheme::createApplicationSchemes();
        owner = new UPanel(Rect(200, 150, 600, 450), 0, u"Owner");
        owner->show();
    }
    // Undoes SetUp backwards: the window closes while schemes and controller still exist, and the
    // active scheme is cleared before the schemes are released.
    void TearDown() override
    {
        owner->closeNow();
        UScheme::setActive(nullptr);
        UScheme::releaseApplicationSchemes();
        controller.reset();
    }

    OneTimeProcedure::IsolatedLists procedures;
    std::optional<UController> controller;
    UPanel* owner = nullptr;
};
} // namespace

// The first run leaves the prompt's picture, "Rename Device.png", in the
// test's working folder (the build folder).
TEST_F(WindowsPromptTest, TheEditTextReplacesTheAnswerHoweverThePromptEnds)
{
    struct Case
    {
        const char* what;
        Script::Step end;
        bool expected;
    };
    // WM_CLOSE is posted, not sent, so that step returns without waiting for the dialog to close.
    const Case cases[] = {
        {"OK", pressButton(IDOK), true},
        {"Cancel", pressButton(IDCANCEL), false},
        {"closing the window", [] { PostMessageW(promptWindow(), WM_CLOSE, 0, 0); }, false},
        {"Return", dialogscript::key(VK_RETURN), true},
    };
    for (const Case& c : cases)
    {
        String answer(u"Quellbridge");
        RECT placed{};
        std::u16string shownPrompt;
        std::u16string okTitle;
        // The script has to exist before the prompt is shown, since that call returns only once
        // the dialog has ended. The texts and the position are copied out while the window is
        // still there and checked afterwards. The End key puts the caret behind the text, so " 2"
        // is appended to "Quellbridge" instead of replacing a selection.
        Script script({dialogscript::waitFor([] { return promptWindow() != nullptr; }),
                       [&]
                       {
                           GetWindowRect(promptWindow(), &placed);
                           char16_t text[64] = {};
                           GetWindowTextW(GetDlgItem(promptWindow(), 100), reinterpret_cast<LPWSTR>(text), 64);
                           shownPrompt = text;
                           GetWindowTextW(GetDlgItem(promptWindow(), IDOK), reinterpret_cast<LPWSTR>(text), 64);
                           okTitle = text;
                       },
                       dialogscript::key(VK_END), dialogscript::type(u" 2"), c.end});
        // Comparing addresses picks out the first case, so the variable is set for that one prompt
        // and removed straight after it.
        if (&c == &cases[0])
            setenv("QF_SCREENSHOT_DIR", ".", 1);
        const bool accepted = showWindowsPrompt(owner, u"Rename Device", u"New name of the interface:", answer);
        unsetenv("QF_SCREENSHOT_DIR");
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(accepted, c.expected) << c.what;
        // The same text is expected after Cancel as after OK, so only the returned bool tells a
        // caller whether the answer was accepted.
        EXPECT_EQ(std::u16string(answer.text16()), u"Quellbridge 2") << c.what;
        EXPECT_EQ(shownPrompt, u"New name of the interface:") << c.what;
        EXPECT_EQ(okTitle, u"OK") << c.what;
        // 20 right of and 40 below the owner's top-left corner.
        RECT ownerRect{};
        GetWindowRect(owner->getPlatformHandle(), &ownerRect);
        EXPECT_EQ(placed.left, ownerRect.left + 20) << c.what;
        EXPECT_EQ(placed.top, ownerRect.top + 40) << c.what;
    }
}

TEST_F(WindowsPromptTest, AnAnswerLongerThanTheFieldTakesIsCutAt255Characters)
{
    // Nothing is typed here, so the cut from 300 to 255 comes from passing through the prompt
    // alone.
    String answer(std::u16string(300, u'x').c_str());
    Script script({dialogscript::waitFor([] { return promptWindow() != nullptr; }), pressButton(IDOK)});
    EXPECT_TRUE(showWindowsPrompt(owner, u"Rename Device", u"Name", answer));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(answer.length(), 255);
}
