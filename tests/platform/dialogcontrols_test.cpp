#include "platform/win32/user32dialogbox.h"
#include "windowtesting.h"

#include <algorithm>
#include <string>

using namespace windowtesting;
using win32::injectClick;
using win32::injectKey;

namespace
{
constexpr DWORD kTop = WS_POPUP | WS_VISIBLE;

HWND child(LPCWSTR className, DWORD style, RECT r, HWND parent, int id)
{
    return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)),
                           nullptr, nullptr);
}

void key(int k)
{
    injectKey(k, true);
    injectKey(k, false);
    pump();
}

std::vector<WORD> codesFrom(const RecordingClass& c, HWND parent, int id)
{
    std::vector<WORD> codes;
    for (const Received& r : c.log)
        if (r.window == parent && r.message == WM_COMMAND && LOWORD(r.wParam) == id)
            codes.push_back(HIWORD(r.wParam));
    return codes;
}

// A relayed mouse message, as a window passes it to its tool tip.
void relay(HWND tip, HWND window, UINT message, int x, int y)
{
    MSG m{window, message, 0, pointToLParam(x, y), 0, {}};
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}
} // namespace

using DialogControls = WindowTest;

TEST_F(DialogControls, TheListMovesWithTheKeysAndTellsOfTheUsersChoicesOnly)
{
    RecordingClass c(u"ListHost");
    HWND host = c.create(u"ListHost", kTop, {0, 0, 200, 200});
    HWND list = child(u"LISTBOX", LBS_NOTIFY, {0, 0, 150, 60}, host, 5);
    for (const char16_t* text : {u"alpha", u"beta", u"Bravo", u"gamma", u"delta", u"epsilon", u"zeta"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 7);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    EXPECT_TRUE(codesFrom(c, host, 5).empty()); // a choice by message is not told
    SetFocus(list);

    struct Step
    {
        int key;
        LRESULT selected;
    };
    // "b" goes to the next entry beginning with it (either case), round to the first.
    const Step steps[] = {{VK_DOWN, 2}, {'B', 1},     {'B', 2},  {VK_END, 6},
                          {VK_DOWN, 6}, {VK_HOME, 0}, {VK_UP, 0}};
    for (const Step& s : steps)
    {
        key(s.key);
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), s.selected) << s.key;
    }
    // Only moves that changed the choice were told.
    EXPECT_EQ(codesFrom(c, host, 5), (std::vector<WORD>(5, LBN_SELCHANGE)));
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), -1);
    // The last entry in view, then the first again.
    key(VK_END);
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);

    WCHAR text[16] = {};
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"Bravo");
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 7, reinterpret_cast<LPARAM>(text)), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"GA")), 3);
    // Removing the chosen entry leaves none chosen.
    SendMessageW(list, LB_SETCURSEL, 3, 0);
    SendMessageW(list, LB_DELETESTRING, 3, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 6);
}

// WS_VSCROLL gives the list a scroll bar at its right edge that shows and
// moves the entries in view; clicks left of it choose entries, clicks on it
// choose none. While every entry is in view the bar moves nothing.
TEST_F(DialogControls, AListsScrollBarShowsAndMovesTheEntriesInView)
{
    RecordingClass c(u"ScrolledListHost");
    HWND host = c.create(u"ScrolledListHost", kTop, {0, 0, 300, 300});
    HWND plain = child(u"LISTBOX", LBS_NOTIFY, {160, 0, 260, 60}, host, 6);
    EXPECT_EQ(GetWindow(plain, GW_CHILD), nullptr);
    HWND list = child(u"LISTBOX", WS_VSCROLL | LBS_NOTIFY, {0, 0, 150, 100}, host, 5);
    const int entries = 30;
    for (int i = 0; i < entries; ++i)
    {
        const std::u16string text = u"entry " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    pump();
    HWND bar = GetWindow(list, GW_CHILD);
    ASSERT_NE(bar, nullptr);
    WCHAR name[16] = {};
    GetClassNameW(bar, name, 16);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"SCROLLBAR");
    RECT client{}, place{};
    GetClientRect(list, &client);
    GetWindowRect(bar, &place);
    const POINT corner = screenPoint(list, client.right, client.bottom);
    EXPECT_EQ(place.right, corner.x);
    EXPECT_EQ(place.bottom, corner.y);
    const int height = static_cast<int>(place.bottom - place.top);
    const int rows = client.bottom / static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_LT(rows, entries);

    auto top = [&] { return static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0)); };
    auto barAt = [&]
    {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
        EXPECT_EQ(info.nMax, entries - 1);
        EXPECT_EQ(info.nPage, static_cast<UINT>(rows));
        return info.nPos;
    };
    EXPECT_EQ(barAt(), 0);
    injectClick(screenPoint(bar, 8, height - 4)); // the lower arrow: one entry
    pump();
    EXPECT_EQ(top(), 1);
    EXPECT_EQ(barAt(), 1);
    injectClick(screenPoint(bar, 8, height - 24)); // the track below the thumb: a page
    pump();
    EXPECT_EQ(top(), 1 + rows);
    EXPECT_EQ(barAt(), 1 + rows);
    // The thumb dragged to the end shows the last entries.
    // The thumb: as long against the track (between arrows as long as the
    // bar is wide) as the page against the range, placed by the position.
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    const int track = height - 2 * arrow;
    const int thumbLength = std::max(8, track * rows / entries);
    const int thumb = arrow + (track - thumbLength) * (1 + rows) / (entries - rows) + thumbLength / 2;
    win32::injectMouseButton(screenPoint(bar, 8, thumb), win32::MouseButton::Left, true);
    pump();
    win32::injectMouseMove(screenPoint(bar, 8, height));
    win32::injectMouseButton(screenPoint(bar, 8, height), win32::MouseButton::Left, false);
    pump();
    EXPECT_EQ(top(), entries - rows);
    EXPECT_EQ(barAt(), entries - rows);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR) << "the bar's clicks chose an entry";
    EXPECT_TRUE(codesFrom(c, host, 5).empty());
    // The keys and the wheel move the bar with the list.
    SetFocus(list);
    key(VK_HOME);
    EXPECT_EQ(barAt(), 0);
    SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(barAt(), top());
    EXPECT_GT(top(), 0);
    // A click left of the bar chooses the entry under it.
    injectClick(screenPoint(list, 10, 2));
    pump();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), top());

    // Every entry in view: the bar moves nothing.
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"only"));
    injectClick(screenPoint(bar, 8, height - 4));
    pump();
    EXPECT_EQ(top(), 0);
}

TEST_F(DialogControls, ATipShowsOverItsToolAndHidesWhenThePointerLeavesOrPresses)
{
    RecordingClass c(u"TipOwner");
    HWND owner = c.create(u"TipOwner", kTop, {100, 100, 400, 300});
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0,
                               0, owner, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tip);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    char16_t text[] = u"Output port";
    TTTOOLINFOW tool{};
    tool.hwnd = owner;
    tool.uId = 42;
    tool.rect = {10, 10, 110, 40};
    tool.lpszText = reinterpret_cast<LPWSTR>(text);
    // The shorter records of older callers are taken too; a record of no known size is not.
    tool.cbSize = 7;
    EXPECT_EQ(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)), FALSE);
    tool.cbSize = 44;
    EXPECT_EQ(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)), TRUE);
    EXPECT_EQ(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)), FALSE); // one per ID
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);

    relay(tip, owner, WM_MOUSEMOVE, 200, 100);
    EXPECT_FALSE(IsWindowVisible(tip));
    relay(tip, owner, WM_MOUSEMOVE, 20, 20);
    EXPECT_TRUE(IsWindowVisible(tip));
    WCHAR shown[32] = {};
    GetWindowTextW(tip, shown, 32);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(shown)), u"Output port");
    relay(tip, owner, WM_MOUSEMOVE, 200, 100);
    EXPECT_FALSE(IsWindowVisible(tip));
    relay(tip, owner, WM_MOUSEMOVE, 20, 20);
    relay(tip, owner, WM_LBUTTONDOWN, 20, 20);
    EXPECT_FALSE(IsWindowVisible(tip));

    // Switched off, or with the tool gone, nothing shows.
    SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
    relay(tip, owner, WM_MOUSEMOVE, 30, 30);
    EXPECT_FALSE(IsWindowVisible(tip));
    SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
    tool.cbSize = 48;
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    relay(tip, owner, WM_MOUSEMOVE, 20, 20);
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(DialogControls, ADialogMovesTheFocusWithTabAndAnswersReturnAndEscape)
{
    RecordingClass c(u"KeyDialog");
    HWND dialog = c.create(u"KeyDialog", kTop, {0, 0, 300, 200});
    HWND name = child(u"EDIT", WS_TABSTOP | WS_BORDER, {10, 10, 200, 30}, dialog, 10);
    HWND notes = child(u"EDIT", WS_TABSTOP | ES_MULTILINE, {10, 40, 200, 90}, dialog, 11);
    child(u"STATIC", 0, {10, 95, 200, 110}, dialog, 12); // no tab stop
    HWND ok = child(u"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, {10, 120, 90, 145}, dialog, IDOK);
    HWND other = child(u"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, {100, 120, 180, 145}, dialog, 20);
    SetWindowTextW(name, u"abc");
    SetFocus(name);
    auto dispatch = [dialog]
    {
        MSG m{};
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageW(dialog, &m))
            {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
    };
    auto typeKey = [&](int k, bool shift = false)
    {
        if (shift)
        {
            injectKey(VK_SHIFT, true);
            dispatch();
        }
        injectKey(k, true);
        injectKey(k, false);
        dispatch();
        if (shift)
        {
            injectKey(VK_SHIFT, false);
            dispatch();
        }
    };
    auto commands = [&]
    {
        std::vector<int> ids;
        for (const Received& r : c.log)
            if (r.window == dialog && r.message == WM_COMMAND && HIWORD(r.wParam) == BN_CLICKED)
                ids.push_back(LOWORD(r.wParam));
        c.log.clear();
        return ids;
    };

    typeKey(VK_TAB);
    EXPECT_EQ(GetFocus(), notes);
    // A multi-line edit keeps Tab, but Return presses the default button unless it wants Return.
    typeKey(VK_RETURN);
    EXPECT_EQ(commands(), (std::vector<int>{IDOK}));
    typeKey(VK_TAB);
    EXPECT_EQ(GetFocus(), notes);
    WCHAR typed[8] = {};
    GetWindowTextW(notes, typed, 8);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(typed)), u"\t");
    SetFocus(ok);
    typeKey(VK_TAB);
    EXPECT_EQ(GetFocus(), other);
    typeKey(VK_TAB);
    EXPECT_EQ(GetFocus(), name); // round to the first
    DWORD start = 9, end = 9;
    SendMessageW(name, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(std::make_pair(start, end),
              std::make_pair(DWORD{0}, DWORD{3})); // entered with Tab: all selected
    typeKey(VK_TAB, true);
    EXPECT_EQ(GetFocus(), other);
    // Return presses the focused push button, else the default one; Escape cancels.
    typeKey(VK_RETURN);
    EXPECT_EQ(commands(), (std::vector<int>{20}));
    SetFocus(name);
    typeKey(VK_RETURN);
    typeKey(VK_ESCAPE);
    EXPECT_EQ(commands(), (std::vector<int>{IDOK, IDCANCEL}));
    // Messages for other windows are left to the caller.
    MSG foreign{GetDesktopWindow(), WM_NULL, 0, 0, 0, {}};
    EXPECT_FALSE(IsDialogMessageW(dialog, &foreign));
}

// Return presses what the dialog manager takes for the default: never a
// disabled button, and OK only where there is one to press.
TEST_F(DialogControls, ReturnPressesTheDefaultPushButtonOnlyWhenItCanBePressed)
{
    struct Button
    {
        int id;
        DWORD kind;
        bool enabled;
    };
    const struct
    {
        const char* what;
        std::vector<Button> buttons;
        LRESULT namedDefault; // the dialog's answer to DM_GETDEFID
        int focusedButton;    // 0: the focus is in the edit field
        std::vector<int> pressed;
    } cases[] = {
        {"the default push button", {{IDOK, BS_DEFPUSHBUTTON, true}, {IDCANCEL, BS_PUSHBUTTON, true}}, 0, 0, {IDOK}},
        {"a disabled default push button", {{IDOK, BS_DEFPUSHBUTTON, false}, {IDCANCEL, BS_PUSHBUTTON, true}}, 0, 0,
         {}},
        {"another default push button", {{IDOK, BS_PUSHBUTTON, true}, {30, BS_DEFPUSHBUTTON, true}}, 0, 0, {30}},
        {"no default: OK", {{IDOK, BS_PUSHBUTTON, true}, {IDCANCEL, BS_PUSHBUTTON, true}}, 0, 0, {IDOK}},
        {"no default and OK disabled", {{IDOK, BS_PUSHBUTTON, false}, {IDCANCEL, BS_PUSHBUTTON, true}}, 0, 0, {}},
        {"no default and no OK", {{IDCANCEL, BS_PUSHBUTTON, true}}, 0, 0, {}},
        {"the default the dialog names",
         {{IDOK, BS_DEFPUSHBUTTON, true}, {40, BS_PUSHBUTTON, true}},
         MAKELONG(40, DC_HASDEFID),
         0,
         {40}},
        {"a disabled button the dialog names",
         {{IDOK, BS_DEFPUSHBUTTON, true}, {40, BS_PUSHBUTTON, false}},
         MAKELONG(40, DC_HASDEFID),
         0,
         {}},
        {"the focused push button before a disabled default",
         {{IDOK, BS_DEFPUSHBUTTON, false}, {20, BS_PUSHBUTTON, true}},
         0,
         20,
         {20}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingClass dialogClass(u"ReturnDialog");
        dialogClass.handler = [&c](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (message == DM_GETDEFID && c.namedDefault)
                return c.namedDefault;
            return std::nullopt;
        };
        HWND dialog = dialogClass.create(u"ReturnDialog", kTop, {0, 0, 300, 200});
        HWND name = child(u"EDIT", WS_TABSTOP | WS_BORDER, {10, 10, 200, 30}, dialog, 10);
        HWND focus = name;
        int x = 10;
        for (const Button& b : c.buttons)
        {
            HWND button = child(u"BUTTON", WS_TABSTOP | b.kind, {x, 120, x + 80, 145}, dialog, b.id);
            EnableWindow(button, b.enabled);
            if (b.id == c.focusedButton)
                focus = button;
            x += 90;
        }
        SetFocus(focus);
        injectKey(VK_RETURN, true);
        injectKey(VK_RETURN, false);
        MSG m{};
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageW(dialog, &m))
            {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        std::vector<int> pressed;
        for (const Received& r : dialogClass.log)
            if (r.window == dialog && r.message == WM_COMMAND && HIWORD(r.wParam) == BN_CLICKED)
                pressed.push_back(LOWORD(r.wParam));
        EXPECT_EQ(pressed, c.pressed);
        DestroyWindow(dialog);
    }
}
