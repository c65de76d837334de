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

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's macros last.
#include "tests/platform/x11/displayrecord.h"

namespace
{

using dialogscript::Script;
using dialogscript::waitFor;
using x11test::DisplayRecord;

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
        ASSERT_TRUE(record.opened());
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
    // What the display shows, read as another client reads it.
    const DisplayRecord record;
};

// The dialog running now, once it has a window on the display.
HWND shownDialog()
{
    HWND dialog = GetActiveWindow();
    auto* display = dynamic_cast<win32::X11Presenter*>(&win32::windowPresenter());
    return dialog && GetWindow(dialog, GW_OWNER) && IsWindowVisible(dialog) && display->nativeWindow(dialog)
               ? dialog
               : nullptr;
}

unsigned long nativeOf(HWND window)
{
    auto* display = dynamic_cast<win32::X11Presenter*>(&win32::windowPresenter());
    return display->nativeWindow(window);
}

// Runs xdotool with the arguments made when the step comes (the dialog's
// window and its controls' places are known only then) and holds the script
// until it has ended; one that fails, or has not ended within the step's
// bound (it is ended then), ends the script.
Script::Step xdotool(std::function<std::vector<std::string>()> arguments)
{
    struct Run
    {
        pid_t pid = 0;
        std::string command;
        std::chrono::steady_clock::time_point started;
    };
    auto run = std::make_shared<Run>();
    return [arguments, run]
    {
        int status = 0;
        if (run->pid == 0)
        {
            std::vector<std::string> command{"xdotool"};
            for (std::string& a : arguments())
                command.push_back(std::move(a));
            for (const std::string& part : command)
                run->command += (run->command.empty() ? "" : " ") + part;
            run->pid = x11test::start(command);
            run->started = std::chrono::steady_clock::now();
            if (run->pid < 0)
                Script::giveUp("\"" + run->command + "\" did not start");
            else
                Script::again();
        }
        else if (!x11test::ended(run->pid, status))
        {
            if (std::chrono::steady_clock::now() - run->started <= dialogscript::kStepBound)
            {
                Script::again();
                return;
            }
            kill(run->pid, SIGKILL);
            waitpid(run->pid, &status, 0);
            Script::giveUp("\"" + run->command + "\" did not end");
        }
        else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            Script::giveUp("\"" + run->command + "\" failed");
    };
}

std::string placeText(POINT at)
{
    return std::to_string(at.x) + "," + std::to_string(at.y);
}

// Holds the script until the user can reach the dialog: the display shows
// it where the dialog is (a window manager frames and places a new window in
// its own time, and a click before that goes to whatever lies beneath) and
// it has the display's keyboard.
Script::Step untilTheDialogIsShown(const DisplayRecord& record)
{
    return waitFor(
        [&record]
        {
            HWND dialog = shownDialog();
            if (!dialog)
                return false;
            const unsigned long native = nativeOf(dialog);
            POINT client{0, 0};
            ClientToScreen(dialog, &client);
            const POINT shown = record.place(native);
            return record.shown(native) && shown.x == client.x && shown.y == client.y &&
                   record.focus() == native;
        },
        [&record]
        {
            HWND dialog = shownDialog();
            if (!dialog)
                return std::string("the dialog shown: the program's active window is none of its dialogs");
            const unsigned long native = nativeOf(dialog);
            POINT client{0, 0};
            ClientToScreen(dialog, &client);
            return "the dialog shown with the keyboard: its window " + std::to_string(native) +
                   (record.shown(native) ? " shown" : " not shown") + " at " +
                   placeText(record.place(native)) + " (the dialog at " + placeText(client) +
                   "), the keyboard with window " + std::to_string(record.focus());
        });
}

// What the pointer rests on, for a wait's message.
std::string pointerText(const DisplayRecord& record)
{
    const x11test::PointerPlace pointer = record.pointer();
    return "the pointer on window " + std::to_string(pointer.window) + " at " + placeText(pointer.at);
}

// A click at a point of the dialog's client area, as a user makes it: the
// pointer goes there once the point is known (nothing while where() has
// none), the button once the pointer rests on the dialog's window there. The
// script goes on once the click is handed on to the dialog: a window manager
// holds the pointer while it looks at a click, and what comes after must not
// overtake it.
std::vector<Script::Step> clickAt(const DisplayRecord& record,
                                  std::function<std::optional<POINT>(HWND)> where)
{
    auto screen = std::make_shared<POINT>();
    return {
        waitFor(
            [where, screen]
            {
                HWND dialog = shownDialog();
                const std::optional<POINT> at = dialog ? where(dialog) : std::nullopt;
                if (!at)
                    return false;
                *screen = *at;
                ClientToScreen(dialog, screen.get());
                return true;
            },
            [] {
                return std::string(shownDialog() ? "the place to click in the dialog" : "the dialog active");
            }),
        xdotool(
            [screen] {
                return std::vector<std::string>{"mousemove", std::to_string(screen->x),
                                                std::to_string(screen->y)};
            }),
        waitFor([&record, screen] { return record.pointerRestsOn(nativeOf(shownDialog()), *screen); },
                [&record, screen]
                {
                    return "the pointer resting on the dialog's window " +
                           std::to_string(nativeOf(shownDialog())) + " at " + placeText(*screen) + ": " +
                           pointerText(record);
                }),
        xdotool(
            [] {
                return std::vector<std::string>{"click", "1"};
            }),
        waitFor([&record] { return record.pointerFree(); },
                [] { return std::string("the pointer free (a client holds it)"); }),
    };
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

// The middle of a row of the file list; none until the list shows the entry.
std::optional<POINT> rowOf(HWND dialog, const std::u16string& entry)
{
    HWND list = GetDlgItem(dialog, lst1);
    const auto row = static_cast<int>(
        SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry.c_str())));
    if (row == LB_ERR)
        return std::nullopt;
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
// the pointer. They go once the pointer is there and the dialog has the
// keyboard.
std::vector<Script::Step> keysAwayFromThePointer(const DisplayRecord& record, std::vector<std::string> keys)
{
    const POINT away{1010, 750};
    return {
        xdotool(
            [away] {
                return std::vector<std::string>{"mousemove", std::to_string(away.x), std::to_string(away.y)};
            }),
        waitFor([&record, away]
                { return record.pointerRestsOn(0, away) && record.focus() == nativeOf(shownDialog()); },
                [&record, away]
                {
                    return "the pointer on the bare screen at " + placeText(away) +
                           " and the keyboard with the dialog's window " +
                           std::to_string(nativeOf(shownDialog())) + ": " + pointerText(record) +
                           ", the keyboard with window " + std::to_string(record.focus());
                }),
        xdotool(
            [keys]
            {
                std::vector<std::string> arguments{"key"};
                arguments.insert(arguments.end(), keys.begin(), keys.end());
                return arguments;
            }),
    };
}

// The program's windows that `owner` owns, directly or through its owners:
// the dialogs running over it.
std::vector<HWND> dialogsOf(HWND owner)
{
    struct Found
    {
        HWND owner;
        std::vector<HWND> dialogs;
    } found{owner, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL
        {
            auto& into = *reinterpret_cast<Found*>(data);
            for (HWND up = GetWindow(window, GW_OWNER); up; up = GetWindow(up, GW_OWNER))
                if (up == into.owner)
                {
                    into.dialogs.push_back(window);
                    break;
                }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.dialogs;
}

// Ends a dialog that the steps left open: Escape, as a user presses it, to
// the window with the program's keyboard, while that is one of the dialogs.
// The owner stays enabled, and may have the keyboard: an Escape would then
// never reach the dialog and the test would never end. The dialogs' windows
// are destroyed then, which ends their loops, and the script says where the
// keyboard was.
Script::End escapeOrDestroy(HWND owner)
{
    return [owner]
    {
        const std::vector<HWND> dialogs = dialogsOf(owner);
        const HWND keyboard = GetFocus() ? GetFocus() : GetActiveWindow();
        const HWND top = keyboard ? GetAncestor(keyboard, GA_ROOT) : nullptr;
        if (top && std::find(dialogs.begin(), dialogs.end(), top) != dialogs.end())
        {
            win32::injectKey(VK_ESCAPE, true);
            win32::injectKey(VK_ESCAPE, false);
            return;
        }
        const char* where = top == owner ? "with the owner" : top ? "with another window" : "with no window";
        Script::tell(std::string("the program's keyboard was ") + where +
                     ", not with the dialog: the dialog's window was destroyed");
        for (HWND dialog : dialogs)
            if (IsWindow(dialog))
                DestroyWindow(dialog);
    };
}

// The steps of the parts, one after the other.
std::vector<Script::Step> joined(std::initializer_list<std::vector<Script::Step>> parts)
{
    std::vector<Script::Step> steps;
    for (const std::vector<Script::Step>& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

TEST_F(DialogsOnDisplay, TheFileDialogTakesClicksAndKeysToTheEnd)
{
    TempFolder folder;
    folder.write("sub/song.wav", "RIFF");
    folder.write("other.wav", "RIFF");
    folder.write("top.wav", "RIFF");
    const auto inList = [this](const char16_t* entry)
    { return clickAt(record, [entry](HWND dialog) { return rowOf(dialog, entry); }); };
    const auto onEmptySpot = [this] {
        return clickAt(record, [](HWND) { return std::optional<POINT>{{3, 150}}; });
    };
    const auto onButton = [this](int id)
    { return clickAt(record, [id](HWND dialog) { return std::optional<POINT>{middleOf(dialog, id)}; }); };
    const auto keys = [this](std::vector<std::string> names)
    { return keysAwayFromThePointer(record, names); };
    const auto named = [](const char16_t* name)
    { return std::vector<Script::Step>{waitFor([name] { return nameField() == name; })}; };
    const struct
    {
        const char* what;
        std::vector<Script::Step> steps;
        BOOL answer;
        std::string chosen;
    } cases[] = {
        {"a click in the list, on an empty spot, a key, then Open",
         joined({inList(u"other.wav"), named(u"other.wav"), onEmptySpot(), keys({"Down"}), named(u"top.wav"),
                 onButton(IDOK)}),
         TRUE, "top.wav"},
        {"clicks, then Return", joined({inList(u"other.wav"), onEmptySpot(), keys({"Return"})}), TRUE,
         "other.wav"},
        {"a click in the list, then Cancel",
         joined({inList(u"top.wav"), named(u"top.wav"), onButton(IDCANCEL)}), FALSE, ""},
        {"the keyboard without a click", keys({"t", "o", "p", "period", "w", "a", "v", "Return"}), TRUE,
         "top.wav"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Script::Step> steps{untilTheDialogIsShown(record)};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        WCHAR name[MAX_PATH] = {};
        const std::u16string start = folder.windows();
        const char16_t filter[] = u"Wave (.wav)\0*.wav\0Any Type (*.*)\0*.*\0";
        OPENFILENAMEW request{};
        request.lStructSize = sizeof request;
        request.hwndOwner = owner;
        request.lpstrFilter = reinterpret_cast<LPCWSTR>(filter);
        request.nFilterIndex = 1;
        request.lpstrFile = name;
        request.nMaxFile = MAX_PATH;
        request.lpstrInitialDir = reinterpret_cast<LPCWSTR>(start.c_str());
        request.Flags = OFN_FILEMUSTEXIST | OFN_EXPLORER;
        Script script(steps, escapeOrDestroy(owner));
        EXPECT_EQ(GetOpenFileNameW(&request), c.answer);
        // The dialog ended of what the user did, not cancelled by the script.
        EXPECT_FALSE(script.endedTheDialog()) << script.why();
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
    Script script(
        {waitFor([] { return shownDialog() != nullptr; }, [] { return std::string("the dialog active"); }),
         [&]
         {
             HWND types = GetDlgItem(shownDialog(), cmb1);
             rows = static_cast<int>(SendMessageW(types, LB_GETCOUNT, 0, 0));
             rowHeight = static_cast<int>(SendMessageW(types, LB_GETITEMHEIGHT, 0, 0));
             GetClientRect(types, &client);
         },
         dialogscript::key(VK_ESCAPE)},
        escapeOrDestroy(owner));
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
    EXPECT_TRUE(script.finished()) << script.why();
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
        Script script(joined({{untilTheDialogIsShown(record)},
                              clickAt(record, [&c](HWND dialog)
                                      { return std::optional<POINT>{middleOf(dialog, c.button)}; })}),
                      escapeOrDestroy(owner));
        EXPECT_EQ(MessageBoxW(owner, u"Firmware Upload was successful.", u"Quellflash", c.type), c.button);
        EXPECT_FALSE(script.endedTheDialog()) << script.why();
    }
}

} // namespace
