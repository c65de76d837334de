// The message box driven as a user would: keys and clicks injected while it
// runs its own loop.

#include "dialogscript.h"
#include "longwordtexts.h"
#include "tempfolder.h"
#include "windowtesting.h"

#include <algorithm>
#include <filesystem>
#include <string>

using namespace windowtesting;
using namespace dialogscript;

namespace
{

HWND runningBox()
{
    return GetActiveWindow();
}

// A click on the running box's button with that ID.
Script::Step clickButton(int id)
{
    return [id]
    {
        HWND button = GetDlgItem(runningBox(), id);
        RECT r{};
        GetClientRect(button, &r);
        const POINT p = screenPoint(button, r.right / 2, r.bottom / 2);
        win32::injectClick(p);
    };
}

Script::Step closeWindow()
{
    return [] { PostMessageW(runningBox(), WM_CLOSE, 0, 0); };
}

} // namespace

using MessageBoxes = WindowTest;

TEST_F(MessageBoxes, TheButtonChosenIsTheAnswer)
{
    struct Case
    {
        const char* what;
        UINT type;
        std::vector<Script::Step> steps;
        int answer;
    };
    const Case cases[] = {
        {"OK with Return", MB_OK, {key(VK_RETURN)}, IDOK},
        {"OK alone with Escape", MB_OK, {key(VK_ESCAPE)}, IDOK},
        {"OK alone closed", MB_OK, {closeWindow()}, IDOK},
        {"OK and Cancel with Escape", MB_OKCANCEL, {key(VK_ESCAPE)}, IDCANCEL},
        {"OK and Cancel closed", MB_OKCANCEL, {closeWindow()}, IDCANCEL},
        {"Cancel the default", MB_OKCANCEL | MB_DEFBUTTON2, {key(VK_RETURN)}, IDCANCEL},
        {"Cancel clicked", MB_OKCANCEL, {clickButton(IDCANCEL)}, IDCANCEL},
        {"No by Tab", MB_YESNO, {key(VK_TAB), key(VK_RETURN)}, IDNO},
        // Without Cancel neither Escape nor closing answers.
        {"Yes and No ignore Escape", MB_YESNO, {key(VK_ESCAPE), closeWindow(), key(VK_RETURN)}, IDYES},
        {"Yes, No, Cancel with Escape", MB_YESNOCANCEL | MB_DEFBUTTON2, {key(VK_ESCAPE)}, IDCANCEL},
        {"Ignore the default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {key(VK_RETURN)}, IDIGNORE},
        {"Retry by Shift+Tab from Ignore", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3,
         {shift(true), key(VK_TAB), shift(false), key(VK_RETURN)}, IDRETRY},
        {"Abort clicked", MB_ABORTRETRYIGNORE, {clickButton(IDABORT)}, IDABORT},
        {"Retry and Cancel", MB_RETRYCANCEL, {key(VK_RETURN)}, IDRETRY},
    };
    for (const Case& c : cases)
    {
        Script script(c.steps);
        EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Question", c.type | MB_ICONQUESTION), c.answer) << c.what;
        EXPECT_TRUE(script.finished()) << c.what;
        pump();
    }
}

TEST_F(MessageBoxes, RunsCentredOnItsDisabledOwnerWithItsTextIconAndCaption)
{
    RecordingClass windows(u"MessageBoxOwner");
    HWND owner = windows.create(u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 80, 700, 580});
    pump();
    const std::u16string text = u"A serious problem & a long line that is wrapped because it is much wider "
                                u"than a message box may grow, and then some more words.";
    HWND box = nullptr;
    bool ownerEnabled = true;
    RECT boxRect{}, labelRect{};
    std::u16string caption;
    bool topmost = false;
    COLORREF iconPixel = 0;
    Script script({[&]
                   {
                       box = runningBox();
                       ownerEnabled = IsWindowEnabled(owner);
                       GetWindowRect(box, &boxRect);
                       HWND label = GetWindow(box, GW_CHILD);
                       GetWindowRect(label, &labelRect);
                       WCHAR title[32] = {};
                       GetWindowTextW(box, title, 32);
                       caption = title;
                       topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
                       // The error icon's red disc, left of its mark.
                       iconPixel = pixelOf(box, 12 + 6, 12 + 16);
                   },
                   key(VK_RETURN)});
    EXPECT_EQ(MessageBoxW(owner, reinterpret_cast<LPCWSTR>(text.c_str()), nullptr,
                          MB_OKCANCEL | MB_ICONERROR | MB_TOPMOST),
              IDOK);
    ASSERT_TRUE(script.finished());
    EXPECT_NE(box, owner);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(caption, u"Error");
    EXPECT_TRUE(topmost);
    // Centred on the owner (within a pixel of rounding).
    EXPECT_NEAR((boxRect.left + boxRect.right) / 2, 400, 1);
    EXPECT_NEAR((boxRect.top + boxRect.bottom) / 2, 330, 1);
    // The text wraps to lines no wider than the box, right of the icon.
    EXPECT_GT(labelRect.bottom - labelRect.top, 20);
    EXPECT_LE(labelRect.right, boxRect.right);
    EXPECT_GE(labelRect.left - boxRect.left, 12 + 32);
    EXPECT_GT(GetRValue(iconPixel), 150);
    EXPECT_LT(GetGValue(iconPixel), 100);
}

TEST_F(MessageBoxes, RefusesUnknownButtonsAndStaleOwners)
{
    struct Case
    {
        const char* what;
        HWND owner;
        UINT type;
        DWORD error;
    };
    RecordingClass windows(u"MessageBoxGone");
    HWND gone = windows.create(u"Gone", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100});
    DestroyWindow(gone);
    const Case cases[] = {
        {"unknown buttons", nullptr, 0x6, ERROR_INVALID_MSGBOX_STYLE},
        {"a third default of two", nullptr, MB_YESNO | MB_DEFBUTTON3, ERROR_INVALID_MSGBOX_STYLE},
        {"a second default of one", nullptr, MB_OK | MB_DEFBUTTON2, ERROR_INVALID_MSGBOX_STYLE},
        {"a destroyed owner", gone, MB_OK, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases)
    {
        SetLastError(0);
        EXPECT_EQ(MessageBoxW(c.owner, u"Text", u"Caption", c.type), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_EQ(GetActiveWindow(), nullptr) << c.what;
    }
}

// Texts with a word longer than any line, as the program gives them: the
// paths are broken (at their separators) so that the text is no wider than
// a box's text may be and the box stands whole on the work area, also where
// the work area is narrower than such a box. Each box is written as a
// picture to look at (the box's screenshot, "Error.png").
TEST_F(MessageBoxes, AWordLongerThanALineIsBrokenAndTheBoxStandsOnTheWorkArea)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case
    {
        const char* what;
        std::u16string text;
        int workWidth;
        const char* picture;
    };
    const Case cases[] = {
        {"a second start's path", longwords::secondStartText(), screenWidth, "messagebox second start.png"},
        {"a settings file's path", longwords::settingsNotSavedText(), screenWidth,
         "messagebox settings not saved.png"},
        {"a second start's path on a narrow work area", longwords::secondStartText(), 300,
         "messagebox narrow work area.png"},
    };
    TempFolder folder;
    setenv("QF_SCREENSHOT_DIR", folder.host().c_str(), 1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RECT work{0, 0, c.workWidth, screenHeight};
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &work, 0));
        RECT boxRect{}, labelRect{};
        int lineHeight = 0;
        int lastLineInk = 0;
        bool pictured = false;
        Script script({[&]
                       {
                           HWND box = runningBox();
                           GetWindowRect(box, &boxRect);
                           HWND label = GetWindow(box, GW_CHILD);
                           GetWindowRect(label, &labelRect);
                           HDC dc = GetDC(label);
                           HGDIOBJ old = SelectObject(
                               dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
                           TEXTMETRICW metrics{};
                           GetTextMetricsW(dc, &metrics);
                           lineHeight = metrics.tmHeight;
                           SelectObject(dc, old);
                           ReleaseDC(label, dc);
                       },
                       [] {},
                       [&]
                       {
                           // The text's last line is drawn: the path's end, not the path cut at the
                           // label's edge on one line and nothing below.
                           HWND label = GetWindow(runningBox(), GW_CHILD);
                           const int width = labelRect.right - labelRect.left;
                           const int height = labelRect.bottom - labelRect.top;
                           for (int y = std::max(height - lineHeight, 0); y < height; ++y)
                               for (int x = 0; x < width; ++x)
                               {
                                   const COLORREF c = pixelOf(label, x, y);
                                   lastLineInk += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200 ? 1 : 0;
                               }
                           const std::filesystem::path shot = folder.host("Error.png");
                           pictured = std::filesystem::exists(shot) &&
                                      std::filesystem::copy_file(
                                          shot, c.picture, std::filesystem::copy_options::overwrite_existing);
                       },
                       key(VK_RETURN)});
        EXPECT_EQ(
            MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(c.text.c_str()), nullptr, MB_OK | MB_ICONWARNING),
            IDOK);
        SystemParametersInfoW(SPI_SETWORKAREA, 0, nullptr, 0);
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(pictured);
        // No wider than a box's text, the path over lines of its own.
        EXPECT_LE(labelRect.right - labelRect.left, 420);
        ASSERT_GT(lineHeight, 0);
        EXPECT_GE((labelRect.bottom - labelRect.top) / lineHeight, 5);
        EXPECT_GT(lastLineInk, 0) << "the text's last line is not drawn";
        // Whole on the work area.
        EXPECT_GE(boxRect.left, 0);
        EXPECT_LE(boxRect.right, c.workWidth) << "the box is " << boxRect.right - boxRect.left << " wide";
        pump();
    }
    unsetenv("QF_SCREENSHOT_DIR");
}

// A text of a path of thousands of characters, as a second start gives it:
// the box stands whole on the work area with its OK, its text (where it is
// taller than the work area leaves room for) shortened in the middle, the
// message's start and the path's file name kept, and still filling most of
// the box.
TEST_F(MessageBoxes, APathOfThousandsOfCharactersLeavesTheBoxWholeOnTheWorkAreaWithItsOK)
{
    struct Case
    {
        std::size_t pathLength;
        int workWidth;
        int workHeight;
    };
    const Case cases[] = {{2600, 640, 480}, {4095, 640, 480}, {2600, 1024, 768}, {4095, 1024, 768}};
    const std::u16string start = u"The document cannot be handed to the program";
    TempFolder folder;
    setenv("QF_SCREENSHOT_DIR", folder.host().c_str(), 1);
    for (const Case& c : cases)
    {
        const std::string what = std::to_string(c.pathLength) + " characters on " + std::to_string(c.workWidth) +
                                 "x" + std::to_string(c.workHeight);
        SCOPED_TRACE(what);
        RECT work{0, 0, c.workWidth, c.workHeight};
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &work, 0));
        const std::u16string text = longwords::secondStartText(longwords::firmwarePathOfLength(c.pathLength));
        RECT boxRect{}, okRect{}, labelRect{};
        std::u16string shown;
        bool pictured = false;
        Script script({[&]
                       {
                           HWND box = runningBox();
                           GetWindowRect(box, &boxRect);
                           GetWindowRect(GetDlgItem(box, IDOK), &okRect);
                           HWND label = GetWindow(box, GW_CHILD);
                           GetWindowRect(label, &labelRect);
                           shown.resize(static_cast<std::size_t>(GetWindowTextLengthW(label)) + 1);
                           shown.resize(static_cast<std::size_t>(GetWindowTextW(
                               label, shown.data(), static_cast<int>(shown.size()))));
                       },
                       [] {},
                       [&]
                       {
                           const std::filesystem::path shot = folder.host("Error.png");
                           pictured = std::filesystem::exists(shot) &&
                                      std::filesystem::copy_file(
                                          shot, "messagebox path of " + what + ".png",
                                          std::filesystem::copy_options::overwrite_existing);
                       },
                       key(VK_RETURN)});
        EXPECT_EQ(
            MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(text.c_str()), nullptr, MB_OK | MB_ICONWARNING),
            IDOK);
        SystemParametersInfoW(SPI_SETWORKAREA, 0, nullptr, 0);
        ASSERT_TRUE(script.finished());
        EXPECT_TRUE(pictured);
        EXPECT_TRUE(boxRect.left >= 0 && boxRect.top >= 0 && boxRect.right <= c.workWidth &&
                    boxRect.bottom <= c.workHeight)
            << "the box at " << boxRect.left << "," << boxRect.top << " to " << boxRect.right << ","
            << boxRect.bottom;
        EXPECT_TRUE(okRect.left >= boxRect.left && okRect.top >= boxRect.top && okRect.right <= boxRect.right &&
                    okRect.bottom <= boxRect.bottom)
            << "OK at " << okRect.left << "," << okRect.top << " to " << okRect.right << "," << okRect.bottom;
        EXPECT_EQ(shown.rfind(start, 0), 0u) << "the message's start went";
        EXPECT_TRUE(shown.size() > 11 && shown.substr(shown.size() - 11) == u"/update.chf")
            << "the file's name went";
        EXPECT_TRUE(shown == text || shown.find(u'\u2026') != std::u16string::npos)
            << "no ellipsis where the text was shortened";
        // Shortened no more than it must be.
        EXPECT_GT(labelRect.bottom - labelRect.top, c.workHeight / 2);
        pump();
    }
    unsetenv("QF_SCREENSHOT_DIR");
}

// A box over an owner that stands partly below the screen is moved up onto
// the work area instead of being centred on the owner off it.
TEST_F(MessageBoxes, ABoxOverAnOwnerPartlyOffTheScreenStandsWholeOnTheWorkArea)
{
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RecordingClass windows(u"MessageBoxLowOwner");
    HWND owner = windows.create(u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                RECT{100, screenHeight - 100, 700, screenHeight + 400});
    pump();
    RECT boxRect{};
    Script script({[&] { GetWindowRect(runningBox(), &boxRect); }, key(VK_RETURN)});
    EXPECT_EQ(MessageBoxW(owner, u"Text", u"Caption", MB_OK), IDOK);
    ASSERT_TRUE(script.finished());
    EXPECT_GE(boxRect.top, 0);
    EXPECT_LE(boxRect.bottom, screenHeight);
    EXPECT_NEAR((boxRect.left + boxRect.right) / 2, 400, 1) << "no longer centred across its owner";
}
