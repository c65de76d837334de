// The colour dialog driven as a user would: keys and clicks injected while
// it runs its own loop.

#include "dialogscript.h"
#include "windowtesting.h"

#include <array>
#include <cstdlib>
#include <optional>

using namespace windowtesting;
using namespace dialogscript;

namespace
{

// The record points into the custom array of the same object. A copy would still point to the
// colours of the original, so each test makes its own and uses it in place.
struct ColorRecord
{
    explicit ColorRecord(COLORREF start)
    {
        // Gives each cell a colour that can be worked out from its index: cell 11 is RGB(110, 111,
        // 50). The highest red is 150, so nothing wraps.
        for (std::size_t i = 0; i < custom.size(); ++i)
            custom[i] = RGB(static_cast<BYTE>(i * 10), static_cast<BYTE>(100 + i), 50);
        record.lStructSize = sizeof record;
        record.rgbResult = start;
        record.lpCustColors = custom.data();
        // CC_RGBINIT makes the dialog start from rgbResult instead of a colour of its own.
        record.Flags = CC_RGBINIT | CC_ANYCOLOR;
    }
    std::array<COLORREF, 16> custom{};
    CHOOSECOLORW record{};
};

// Valid only while the dialog runs, so it is called from script steps.
HWND runningDialog()
{
    return GetActiveWindow();
}

// The colour the red, green and blue numbers of the running dialog show.
COLORREF numbersShown()
{
    BYTE channels[3] = {};
    const int ids[] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
    for (int k = 0; k < 3; ++k)
    {
        WCHAR text[8] = {};
        GetWindowTextW(GetDlgItem(runningDialog(), ids[k]), text, 8);
        int value = 0;
        // Reads decimal digits from the left, so "200" goes 2, 20, 200. An empty field counts as
        // 0, and other characters are not expected.
        for (const WCHAR* c = text; *c; ++c)
            value = value * 10 + (*c - u'0');
        channels[k] = static_cast<BYTE>(value);
    }
    return RGB(channels[0], channels[1], channels[2]);
}

// The centre of a cell of a grid with 8 columns, in screen coordinates.
POINT cellCentre(int id, int index, int rows)
{
    HWND grid = GetDlgItem(runningDialog(), id);
    RECT r{};
    GetClientRect(grid, &r);
    // A client rectangle starts at 0, so right and bottom are its size. With 2 rows, index 11 is
    // column 3 of row 1, and cells of 20 by 20 would give the point (70, 30) before the change to
    // screen coordinates.
    const int width = r.right / 8, height = r.bottom / rows;
    POINT p{(index % 8) * width + width / 2, (index / 8) * height + height / 2};
    ClientToScreen(grid, &p);
    return p;
}

} // namespace

using ColorDialogs = WindowTest;

// Tab order: basic colours, custom colours, red, green, blue, Add, OK, Cancel.
TEST_F(ColorDialogs, AColourIsChosenWithTheKeyboardOrTheMouse)
{
    const COLORREF start = RGB(10, 20, 30);
    COLORREF shownBeforeOk = 0;
    // Runs as a script step just before Return and stores what the number fields show, for the
    // case whose colour is not fixed in the table.
    const auto noteShown = [&] { shownBeforeOk = numbersShown(); };
    struct Case
    {
        const char* what;
        std::vector<Script::Step> steps;
        // The colour chosen: fixed, else the one the numbers showed before OK.
        std::optional<COLORREF> chosen;
        int customChanged; // the custom cell that changed, -1 none
    };
    // Two Tabs lead from the basic colours to red. Typing replaces the number there, and fields
    // not typed into keep their start value, hence the 20 and 30 in the second case. In the last
    // case Return presses Add, and one more Tab reaches OK.
    const std::vector<Case> cases = {
        {"typed numbers",
         {key(VK_TAB), key(VK_TAB), type(u"200"), key(VK_TAB), type(u"100"), key(VK_TAB), type(u"50"),
          key(VK_RETURN)},
         RGB(200, 100, 50),
         -1},
        {"numbers above 255 are held to 255",
         {key(VK_TAB), key(VK_TAB), type(u"999"), key(VK_RETURN)},
         RGB(255, 20, 30),
         -1},
        {"arrows in the basic colours", {key(VK_DOWN), key(VK_RIGHT), key(VK_DOWN), noteShown, key(VK_RETURN)}, {}, -1},
        {"a click on a custom colour",
         {[] { win32::injectClick(cellCentre(COLOR_CUSTOM, 11, 2)); }, key(VK_RETURN)},
         RGB(110, 111, 50),
         -1},
        {"added to the custom colours",
         {key(VK_TAB), key(VK_TAB), type(u"1"), key(VK_TAB), type(u"2"), key(VK_TAB), type(u"3"), key(VK_TAB),
          key(VK_RETURN), key(VK_TAB), key(VK_RETURN)},
         RGB(1, 2, 3),
         0},
    };
    for (const Case& c : cases)
    {
        ColorRecord color(start);
        const auto before = color.custom;
        // Must exist before ChooseColorW, which does not return until the dialog is closed.
        Script script(c.steps);
        // Only the first case runs with the variable set. It is removed right after the dialog so
        // that later ones do not see it.
        if (&c == &cases.front())
            setenv("QF_SCREENSHOT_DIR", ".", 1);
        EXPECT_TRUE(ChooseColorW(&color.record)) << c.what;
        unsetenv("QF_SCREENSHOT_DIR");
        EXPECT_TRUE(script.finished()) << c.what;
        const COLORREF expected = c.chosen ? *c.chosen : shownBeforeOk;
        EXPECT_EQ(color.record.rgbResult, expected) << c.what;
        // Guards the arrow case: if the arrows did nothing, the colour shown would equal the
        // result and the check above would pass.
        EXPECT_NE(color.record.rgbResult, start) << c.what;
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(color.custom[i], static_cast<int>(i) == c.customChanged ? expected : before[i])
                << c.what << " custom " << i;
    }
}

TEST_F(ColorDialogs, CancelLeavesTheColourAndTheCustomColoursAsTheyWere)
{
    // In the second script the colour is added inside the dialog before Escape. The caller's array
    // must still be unchanged, so the dialog may not write to it before OK.
    const std::vector<std::vector<Script::Step>> cancels = {
        {key(VK_DOWN), key(VK_ESCAPE)},
        // Added to the custom colours, then cancelled.
        {key(VK_TAB), key(VK_TAB), type(u"77"), key(VK_TAB), key(VK_TAB), key(VK_TAB), key(VK_RETURN),
         key(VK_ESCAPE)},
        // The Cancel button, reached with Tab.
        {key(VK_DOWN), shift(true), key(VK_TAB), shift(false), key(VK_RETURN)},
    };
    for (const auto& steps : cancels)
    {
        ColorRecord color(RGB(10, 20, 30));
        const auto before = color.custom;
        Script script(steps);
        EXPECT_FALSE(ChooseColorW(&color.record));
        EXPECT_TRUE(script.finished());
        // The dialog returns FALSE for a cancel and for an error alike. An error code of 0 means
        // it was a cancel.
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_EQ(color.record.rgbResult, RGB(10, 20, 30));
        EXPECT_EQ(color.custom, before);
    }
}

TEST_F(ColorDialogs, TheHookSeesTheDialogFirstAndBadRecordsFail)
{
    // Static because the hook is a plain function pointer, and a lambda that becomes one cannot
    // capture. They are cleared below since they would outlive a repeated run of the test.
    static std::vector<UINT> heard;
    static LPARAM initParameter = 0;
    heard.clear();
    ColorRecord color(RGB(1, 1, 1));
    color.record.Flags |= CC_ENABLEHOOK;
    color.record.lpfnHook = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> UINT_PTR
    {
        if (message == WM_INITDIALOG)
        {
            initParameter = lParam;
            SetWindowPos(dialog, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        if (message == WM_INITDIALOG || message == WM_DESTROY)
            heard.push_back(message);
        // A hook that takes OK keeps the dialog open.
        return message == WM_COMMAND && LOWORD(wParam) == IDOK ? 1 : 0;
    };
    RECT frame{};
    // The hook takes the OK that Return causes, so the dialog stays open until Escape ends it. If
    // Return had closed it, the call would return TRUE.
    Script script({[&] { GetWindowRect(runningDialog(), &frame); }, key(VK_RETURN), key(VK_ESCAPE)});
    EXPECT_FALSE(ChooseColorW(&color.record));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(heard, (std::vector<UINT>{WM_INITDIALOG, WM_DESTROY}));
    // WM_INITDIALOG hands the hook the address of the caller's record itself.
    EXPECT_EQ(initParameter, reinterpret_cast<LPARAM>(&color.record));
    EXPECT_EQ(frame.left, 40);
    EXPECT_EQ(frame.top, 50);

    struct Case
    {
        const char* what;
        std::function<void(CHOOSECOLORW&)> spoil;
        DWORD error;
    };
    const Case cases[] = {
        {"wrong size", [](CHOOSECOLORW& r) { r.lStructSize = 12; }, CDERR_STRUCTSIZE},
        {"no custom colours", [](CHOOSECOLORW& r) { r.lpCustColors = nullptr; }, CDERR_INITIALIZATION},
    };
    // No script is set up, so these calls have to return by themselves without waiting in a
    // dialog.
    for (const Case& c : cases)
    {
        ColorRecord bad(RGB(1, 1, 1));
        c.spoil(bad.record);
        EXPECT_FALSE(ChooseColorW(&bad.record)) << c.what;
        EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
    }
}
