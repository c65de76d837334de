// The file dialog and the message box on a real X display (a private Xvfb,
// see with-xvfb.sh), driven with xdotool as a user drives them: clicks in
// the list, on the buttons and on empty spots, and keys typed while the
// pointer rests outside every window.
//
// Their owner is a top-most window that will not be disabled, as the
// framework's modal windows are: the dialogs must still be above it for the
// mouse, and have the keyboard.

#include "platform/win32.h"
#include "platform/win32/x11presenter.h"
#include "tests/platform/dialogscript.h"
#include "tests/platform/tempfolder.h"
#include "tests/platform/x11/xdotool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{

using dialogscript::Script;

// The owner: top-most, and enabled again at once when it is disabled.
LRESULT ownerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENABLE && !wParam)
    {
        EnableWindow(window, TRUE);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class DialogsOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("QF_NO_XVFB"))
            GTEST_SKIP() << "Xvfb is not installed";
        display = dynamic_cast<win32::X11Presenter*>(&win32::windowPresenter());
        ASSERT_NE(display, nullptr) << "the display did not open";
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = ownerProcedure;
        info.lpszClassName = u"X11 Dialog Owner";
        ASSERT_TRUE(RegisterClassExW(&info));
        owner = CreateWindowExW(WS_EX_TOPMOST, u"X11 Dialog Owner", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                100, 100, 600, 500, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(owner);
    }
    void TearDown() override
    {
        if (owner)
            DestroyWindow(owner);
        UnregisterClassW(u"X11 Dialog Owner", nullptr);
    }

    win32::X11Presenter* display = nullptr;
    HWND owner = nullptr;
};

// The dialog running now, once the display shows it.
HWND shownDialog()
{
    HWND dialog = GetActiveWindow();
    auto* display = dynamic_cast<win32::X11Presenter*>(&win32::windowPresenter());
    return dialog && GetWindow(dialog, GW_OWNER) && IsWindowVisible(dialog) && display->nativeWindow(dialog)
               ? dialog
               : nullptr;
}

// Holds the script until ready() answers true; gives up after 20 seconds.
Script::Step waitFor(std::function<bool()> ready)
{
    auto since = std::make_shared<std::chrono::steady_clock::time_point>();
    return [ready, since]
    {
        if (ready())
        {
            *since = {};
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (*since == std::chrono::steady_clock::time_point{})
            *since = now;
        if (now - *since > std::chrono::seconds(20))
            Script::giveUp();
        else
            Script::again();
    };
}

// Runs xdotool with the arguments made when the step comes (the dialog's
// window and its controls' places are known only then) and holds the script
// until it has ended.
Script::Step xdotool(std::function<std::vector<std::string>()> arguments)
{
    auto pid = std::make_shared<pid_t>(0);
    return [arguments, pid]
    {
        int status = 0;
        if (*pid == 0)
        {
            std::vector<std::string> command{"xdotool"};
            for (std::string& a : arguments())
                command.push_back(std::move(a));
            *pid = x11test::start(command);
            if (*pid < 0)
                Script::giveUp();
            else
                Script::again();
        }
        else if (!x11test::ended(*pid, status))
            Script::again();
    };
}

// Holds the script until the display shows a window of that title: a
// window manager maps a new window in its own time, and a click before that
// goes to whatever lies beneath.
Script::Step untilTheDisplayShows(const std::u16string& title)
{
    std::string name = "^";
    for (char16_t c : title)
        name += static_cast<char>(c);
    name += "$";
    return xdotool([name] { return std::vector<std::string>{"search", "--sync", "--onlyvisible", "--name", name}; });
}

std::string nativeOf(HWND window)
{
    auto* display = dynamic_cast<win32::X11Presenter*>(&win32::windowPresenter());
    return std::to_string(display->nativeWindow(window));
}

// A click at a point of the dialog's client area.
Script::Step clickAt(std::function<POINT(HWND dialog)> where)
{
    return xdotool(
        [where]
        {
            HWND dialog = shownDialog();
            const POINT at = where(dialog);
            return std::vector<std::string>{"mousemove", "--window", nativeOf(dialog), std::to_string(at.x),
                                            std::to_string(at.y), "click", "1"};
        });
}

// The middle of a control, in the dialog's client area.
POINT middleOf(HWND dialog, int id)
{
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(dialog, &at);
    return at;
}

// The middle of a row of the file list.
POINT rowOf(HWND dialog, const std::u16string& entry)
{
    HWND list = GetDlgItem(dialog, lst1);
    const auto row = static_cast<int>(
        SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry.c_str())));
    const auto height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    POINT at{20, row * height + height / 2};
    MapWindowPoints(list, dialog, &at, 1);
    return at;
}

std::u16string nameField()
{
    WCHAR text[MAX_PATH] = {};
    GetWindowTextW(GetDlgItem(shownDialog(), edt1), text, MAX_PATH);
    return reinterpret_cast<const char16_t*>(text);
}

// Keys typed with the pointer resting on the empty screen, outside every
// window: they reach the window that has the keyboard, not the one under
// the pointer.
Script::Step keysAwayFromThePointer(std::vector<std::string> keys)
{
    return xdotool(
        [keys]
        {
            std::vector<std::string> arguments{"mousemove", "1010", "750", "key"};
            arguments.insert(arguments.end(), keys.begin(), keys.end());
            return arguments;
        });
}

TEST_F(DialogsOnDisplay, TheFileDialogTakesClicksAndKeysToTheEnd)
{
    TempFolder folder;
    folder.write("sub/song.wav", "RIFF");
    folder.write("other.wav", "RIFF");
    folder.write("top.wav", "RIFF");
    const auto inList = [](const char16_t* entry) { return [entry](HWND dialog) { return rowOf(dialog, entry); }; };
    const auto emptySpot = [](HWND) { return POINT{3, 150}; };
    const auto onButton = [](int id) { return [id](HWND dialog) { return middleOf(dialog, id); }; };
    const auto named = [](const char16_t* name) { return waitFor([name] { return nameField() == name; }); };
    const struct
    {
        const char* what;
        std::vector<Script::Step> steps;
        BOOL answer;
        std::string chosen;
    } cases[] = {
        {"a click in the list, on an empty spot, a key, then Open",
         {clickAt(inList(u"other.wav")), named(u"other.wav"), clickAt(emptySpot),
          keysAwayFromThePointer({"Down"}), named(u"top.wav"), clickAt(onButton(IDOK))},
         TRUE,
         "top.wav"},
        {"clicks, then Return", {clickAt(inList(u"other.wav")), clickAt(emptySpot), keysAwayFromThePointer({"Return"})},
         TRUE,
         "other.wav"},
        {"a click in the list, then Cancel", {clickAt(inList(u"top.wav")), named(u"top.wav"), clickAt(onButton(IDCANCEL))},
         FALSE,
         ""},
        {"the keyboard without a click", {keysAwayFromThePointer({"t", "o", "p", "period", "w", "a", "v", "Return"})},
         TRUE,
         "top.wav"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Script::Step> steps{waitFor([] { return shownDialog() != nullptr; })};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        WCHAR name[MAX_PATH] = {};
        const std::u16string start = folder.windows();
        const char16_t filter[] = u"Wave (.wav)\0*.wav\0Any Type (*.*)\0*.*\0";
        OPENFILENAMEW record{};
        record.lStructSize = sizeof record;
        record.hwndOwner = owner;
        record.lpstrFilter = reinterpret_cast<LPCWSTR>(filter);
        record.nFilterIndex = 1;
        record.lpstrFile = name;
        record.nMaxFile = MAX_PATH;
        record.lpstrInitialDir = reinterpret_cast<LPCWSTR>(start.c_str());
        record.Flags = OFN_FILEMUSTEXIST | OFN_EXPLORER;
        Script script(steps);
        EXPECT_EQ(GetOpenFileNameW(&record), c.answer);
        // The dialog ended of what the user did, not cancelled by the script.
        EXPECT_FALSE(script.endedTheDialog());
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        if (c.answer)
        {
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), folder.windows(c.chosen));
        }
    }
}

// The types show whole: every row of the type list is inside the list.
TEST_F(DialogsOnDisplay, TheTypeListShowsEveryTypeWhole)
{
    TempFolder folder;
    int rows = 0, rowHeight = 0;
    RECT client{};
    const char16_t filter[] = u"Quellbridge Firmware (.chf)\0*.chf\0Any Type (*.*)\0*.*\0";
    Script script({waitFor([] { return shownDialog() != nullptr; }),
                   [&]
                   {
                       HWND types = GetDlgItem(shownDialog(), cmb1);
                       rows = static_cast<int>(SendMessageW(types, LB_GETCOUNT, 0, 0));
                       rowHeight = static_cast<int>(SendMessageW(types, LB_GETITEMHEIGHT, 0, 0));
                       GetClientRect(types, &client);
                   },
                   dialogscript::key(VK_ESCAPE)});
    WCHAR name[MAX_PATH] = {};
    const std::u16string start = folder.windows();
    OPENFILENAMEW record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = owner;
    record.lpstrFilter = reinterpret_cast<LPCWSTR>(filter);
    record.lpstrFile = name;
    record.nMaxFile = MAX_PATH;
    record.lpstrInitialDir = reinterpret_cast<LPCWSTR>(start.c_str());
    EXPECT_FALSE(GetOpenFileNameW(&record));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows, 2);
    EXPECT_GT(rowHeight, 0);
    EXPECT_EQ(client.bottom, rows * rowHeight);
}

TEST_F(DialogsOnDisplay, AMessageBoxEndsWithAClickOnItsButton)
{
    const struct
    {
        const char* what;
        UINT type;
        int button;
    } cases[] = {
        {"OK", MB_OK | MB_ICONINFORMATION, IDOK},
        {"No of Yes and No", MB_YESNO | MB_ICONQUESTION, IDNO},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Script script({waitFor([] { return shownDialog() != nullptr; }), untilTheDisplayShows(u"Quellflash"),
                       clickAt([&c](HWND dialog) { return middleOf(dialog, c.button); })});
        EXPECT_EQ(MessageBoxW(owner, u"Firmware Upload was successful.", u"Quellflash", c.type), c.button);
        EXPECT_FALSE(script.endedTheDialog());
    }
}

} // namespace
