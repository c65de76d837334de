#include "windowtesting.h"

#include "platform/win32/user32windowregion.h"

using namespace windowtesting;
using win32::injectClick;
using win32::injectKey;
using win32::injectMouseButton;
using win32::injectMouseMove;
using win32::injectText;
using win32::injectWheel;
using win32::MouseButton;

namespace
{
constexpr DWORD kTop = WS_POPUP | WS_VISIBLE;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

const std::initializer_list<UINT> kButtons = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                              WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};

// The characters the window received, in order.
std::u16string charactersOf(const RecordingClass& c, HWND w, UINT message = WM_CHAR)
{
    std::u16string text;
    for (const Received& r : c.log)
        if (r.window == w && r.message == message)
            text.push_back(static_cast<char16_t>(r.wParam));
    return text;
}
} // namespace

using User32Input = WindowTest;

TEST_F(User32Input, ClicksReachTheWindowUnderThePointerAtItsClientPoint)
{
    struct Case
    {
        UINT classStyle;
        std::vector<UINT> messages;
    };
    const Case cases[] = {
        {0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        // A third quick press starts a new pair.
        {CS_DBLCLKS,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.classStyle);
        RecordingClass c(u"Clicks", test.classStyle);
        HWND top = c.create(u"Top", kTop, {100, 100, 300, 300});
        HWND child = c.create(u"", kChild, {20, 30, 120, 80}, top);
        pump();
        c.log.clear();
        for (int i = 0; i < 3; ++i)
            injectClick(POINT{125, 135});
        pump();
        EXPECT_EQ(c.messagesOf(child, kButtons), test.messages);
        EXPECT_TRUE(c.messagesOf(top, kButtons).empty());
        const Received down = *c.last(child, WM_LBUTTONUP);
        EXPECT_EQ(GET_X_LPARAM(down.lParam), 5);
        EXPECT_EQ(GET_Y_LPARAM(down.lParam), 5);
        // A right click further away is no double click of the left one.
        c.log.clear();
        injectClick(POINT{125, 135}, MouseButton::Right);
        pump();
        EXPECT_EQ(c.messagesOf(child, kButtons), (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
        DestroyWindow(top);
    }
}

TEST_F(User32Input, ButtonStateAndModifiersTravelInWParam)
{
    RecordingClass c(u"Modifiers");
    HWND top = c.create(u"Top", kTop, {0, 0, 100, 100});
    pump();
    injectKey(VK_LCONTROL, true);
    injectMouseButton(POINT{10, 10}, MouseButton::Left, true);
    injectMouseMove(POINT{20, 10});
    injectMouseButton(POINT{20, 10}, MouseButton::Left, false);
    injectKey(VK_LCONTROL, false);
    pump();
    EXPECT_EQ(c.last(top, WM_LBUTTONDOWN)->wParam, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(c.last(top, WM_MOUSEMOVE)->wParam, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(c.last(top, WM_LBUTTONUP)->wParam, MK_CONTROL);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 20);
}

TEST_F(User32Input, APressActivatesItsWindowUnlessTheWindowEatsIt)
{
    RecordingClass c(u"Activation");
    HWND back = c.create(u"Back", kTop, {0, 0, 100, 100});
    HWND front = c.create(u"Front", kTop, {200, 0, 300, 100});
    pump();
    ASSERT_EQ(GetActiveWindow(), front);
    c.log.clear();
    injectClick(POINT{50, 50});
    pump();
    EXPECT_EQ(GetActiveWindow(), back);
    EXPECT_EQ(LOWORD(c.last(back, WM_ACTIVATE)->wParam), WA_CLICKACTIVE);
    EXPECT_EQ(LOWORD(c.last(front, WM_ACTIVATE)->wParam), WA_INACTIVE);
    EXPECT_EQ(c.messagesOf(back, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}),
              (std::vector<UINT>{WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}));
    EXPECT_EQ(GetFocus(), back);

    // A window answering MA_NOACTIVATEANDEAT stays inactive and gets no press.
    c.handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (w == front && m == WM_MOUSEACTIVATE)
            return MA_NOACTIVATEANDEAT;
        return std::nullopt;
    };
    c.log.clear();
    injectClick(POINT{250, 50});
    pump();
    EXPECT_EQ(GetActiveWindow(), back);
    EXPECT_EQ(c.messagesOf(front, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONUP}));
}

// A point outside a window's region is not the window's: it belongs to the
// window below, also for a child's region inside its parent.
TEST_F(User32Input, APointOutsideAWindowRegionBelongsToTheWindowBelow)
{
    RecordingClass c(u"ShapedHits");
    HWND back = c.create(u"Back", kTop, {0, 0, 100, 100});
    HWND front = c.create(u"Front", kTop, {0, 0, 100, 100});
    HWND child = c.create(u"", kChild, {50, 0, 100, 100}, front);
    pump();
    ASSERT_TRUE(SetWindowRgn(front, CreateRectRgn(0, 0, 80, 100), FALSE));
    ASSERT_TRUE(SetWindowRgn(child, CreateRectRgn(0, 0, 10, 100), FALSE));
    struct Case
    {
        POINT at;
        HWND window;
    };
    const Case cases[] = {
        {{10, 10}, front},
        {{55, 10}, child},
        {{70, 10}, front},
        {{90, 10}, back},
    };
    for (const Case& test : cases)
        EXPECT_EQ(WindowFromPoint(test.at), test.window) << test.at.x;

    ASSERT_EQ(GetActiveWindow(), front);
    injectClick(POINT{90, 10});
    pump();
    EXPECT_EQ(GetActiveWindow(), back);
    EXPECT_EQ(c.messagesOf(front, {WM_LBUTTONDOWN}).size(), 0u);
    EXPECT_EQ(c.messagesOf(back, {WM_LBUTTONDOWN}).size(), 1u);
}

// When the active window is hidden or destroyed and has no owner to take
// the activation, the thread's next window in z-order that can be active
// takes it, and the application stays active; it becomes inactive only
// with its last window.
TEST_F(User32Input, TheNextWindowTakesTheActivationWhenTheActiveOneLeaves)
{
    RecordingClass c(u"Panels");
    HWND first = c.create(u"First", kTop, {0, 0, 100, 100});
    HWND second = c.create(u"Second", kTop, {200, 0, 300, 100});
    HWND third = c.create(u"Third", kTop, {400, 0, 500, 100});
    // A tool window (a panel) takes the activation like any other.
    SetWindowLongW(second, GWL_EXSTYLE, GetWindowLongW(second, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    pump();
    ASSERT_EQ(GetActiveWindow(), third);
    const auto activeAppMessages = [&] {
        std::size_t count = 0;
        for (HWND w : {first, second, third})
            count += c.messagesOf(w, {WM_ACTIVATEAPP}).size();
        return count;
    };
    c.log.clear();

    // A disabled window is passed over.
    EnableWindow(second, FALSE);
    ShowWindow(third, SW_HIDE);
    pump();
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(LOWORD(c.last(first, WM_ACTIVATE)->wParam), WA_ACTIVE);
    EXPECT_EQ(activeAppMessages(), 0u);

    EnableWindow(second, TRUE);
    DestroyWindow(first);
    pump();
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(activeAppMessages(), 0u);

    ShowWindow(second, SW_HIDE);
    pump();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    ASSERT_TRUE(c.last(second, WM_ACTIVATEAPP));
    EXPECT_EQ(c.last(second, WM_ACTIVATEAPP)->wParam, static_cast<WPARAM>(FALSE));
}

TEST_F(User32Input, TheCaptureTakesTheMouseWhereverThePointerIs)
{
    RecordingClass c(u"Capture");
    HWND top = c.create(u"Top", kTop, {0, 0, 200, 200});
    HWND child = c.create(u"", kChild, {50, 50, 100, 100}, top);
    pump();
    SetCapture(child);
    EXPECT_EQ(GetCapture(), child);
    c.log.clear();
    injectMouseMove(POINT{10, 20});
    injectMouseMove(POINT{500, 500}); // outside every window
    pump();
    std::vector<POINT> moves;
    for (const Received& r : c.log)
        if (r.window == child && r.message == WM_MOUSEMOVE)
            moves.push_back(POINT{GET_X_LPARAM(r.lParam), GET_Y_LPARAM(r.lParam)});
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].x, -40);
    EXPECT_EQ(moves[0].y, -30);
    EXPECT_EQ(moves[1].x, 450);
    EXPECT_TRUE(c.messagesOf(top, {WM_MOUSEMOVE}).empty());

    ReleaseCapture();
    EXPECT_TRUE(c.last(child, WM_CAPTURECHANGED));
    c.log.clear();
    injectMouseMove(POINT{10, 20});
    pump();
    EXPECT_EQ(c.messagesOf(top, {WM_MOUSEMOVE}).size(), 1u);
    // A destroyed capture window takes nothing any more.
    SetCapture(child);
    DestroyWindow(child);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(User32Input, FocusMovesWithItsMessagesAndLeavesHiddenOrDisabledWindows)
{
    RecordingClass c(u"Focus");
    HWND top = c.create(u"Top", kTop, {0, 0, 200, 200});
    HWND a = c.create(u"", kChild, {0, 0, 50, 50}, top);
    HWND b = c.create(u"", kChild, {60, 0, 110, 50}, top);
    pump();
    EXPECT_EQ(GetFocus(), top); // the activated window took it
    SetFocus(a);
    c.log.clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    ASSERT_TRUE(c.last(a, WM_KILLFOCUS));
    EXPECT_EQ(reinterpret_cast<HWND>(c.last(a, WM_KILLFOCUS)->wParam), b);
    EXPECT_EQ(reinterpret_cast<HWND>(c.last(b, WM_SETFOCUS)->wParam), a);
    // WM_KILLFOCUS before WM_SETFOCUS.
    std::vector<UINT> focusMessages;
    for (const Received& r : c.log)
        if (r.message == WM_KILLFOCUS || r.message == WM_SETFOCUS)
            focusMessages.push_back(r.message);
    EXPECT_EQ(focusMessages, (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));

    struct Case
    {
        const char* what;
        std::function<void(HWND)> leave;
    };
    const Case cases[] = {{"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }},
                          {"disabled", [](HWND w) { EnableWindow(w, FALSE); }},
                          {"destroyed", [](HWND w) { DestroyWindow(w); }}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        HWND w = c.create(u"", kChild, {0, 60, 50, 110}, top);
        SetFocus(w);
        ASSERT_EQ(GetFocus(), w);
        test.leave(w);
        EXPECT_EQ(GetFocus(), nullptr);
    }
    // Giving the focus to a window of an inactive top-level window activates it.
    HWND other = c.create(u"Other", kTop, {300, 0, 400, 100});
    HWND inner = c.create(u"", kChild, {0, 0, 10, 10}, other);
    SetActiveWindow(top);
    SetFocus(inner);
    EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(User32Input, KeysGoToTheFocusAndTranslateIntoCharacters)
{
    RecordingClass c(u"Keys");
    HWND top = c.create(u"Top", kTop, {0, 0, 100, 100});
    HWND edit = c.create(u"", kChild, {0, 0, 50, 20}, top);
    pump();
    SetFocus(edit);
    c.log.clear();
    injectKey('A', true);
    injectKey('A', false);
    injectKey(VK_LSHIFT, true);
    injectKey('B', true);
    injectKey('B', false);
    injectKey(VK_LSHIFT, false);
    injectKey(VK_RETURN, true);
    injectKey(VK_RETURN, false);
    injectKey('E', true, u"\u00e9"); // the text an input method made of the press
    injectKey('E', false);
    injectKey(VK_DELETE, true); // types nothing
    injectKey(VK_DELETE, false);
    injectText(u"\u00fc!");
    pump();
    EXPECT_EQ(charactersOf(c, edit), u"aB\r\u00e9\u00fc!");
    EXPECT_TRUE(c.messagesOf(top, {WM_KEYDOWN, WM_CHAR}).empty());
    // Each key's characters come right after its press.
    const std::vector<UINT> keyMessages = c.messagesOf(edit, {WM_KEYDOWN, WM_KEYUP, WM_CHAR});
    ASSERT_GE(keyMessages.size(), 3u);
    EXPECT_EQ((std::vector<UINT>(keyMessages.begin(), keyMessages.begin() + 3)),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    const Received up = *c.last(edit, WM_KEYUP);
    EXPECT_TRUE(static_cast<DWORD>(up.lParam) & 0x80000000u);

    // Alt makes system keys and system characters.
    c.log.clear();
    injectKey(VK_LMENU, true);
    injectKey('F', true);
    injectKey('F', false);
    injectKey(VK_LMENU, false);
    pump();
    EXPECT_EQ(c.messagesOf(edit, {WM_SYSKEYDOWN, WM_SYSCHAR, WM_KEYDOWN, WM_CHAR}),
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR}));
    EXPECT_EQ(charactersOf(c, edit, WM_SYSCHAR), u"f");
    // Caps Lock toggles with each press.
    injectKey(VK_CAPITAL, true);
    injectKey(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    injectKey(VK_CAPITAL, true);
    injectKey(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

// A person clicks into a field and types at once; on a busy machine the keys
// are in the queue before the click is read. The field the click focuses
// takes them, not the window that had the keyboard when they were pressed.
TEST_F(User32Input, KeysTypedRightAfterAClickGoToTheWindowTheClickFocused)
{
    RecordingClass c(u"TypeAhead");
    HWND top = c.create(u"Top", kTop, {0, 0, 200, 100});
    HWND first = c.create(u"", kChild, {0, 0, 100, 20}, top);
    HWND field = c.create(u"", kChild, {0, 40, 100, 60}, top);
    c.handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (m == WM_LBUTTONDOWN && w == field)
            SetFocus(field);
        return std::nullopt;
    };
    pump();
    SetFocus(first);
    c.log.clear();
    injectClick(POINT{50, 50});
    injectText(u"ab");
    injectKey('C', true);
    injectKey('C', false);
    pump();
    EXPECT_EQ(charactersOf(c, field), u"abc");
    EXPECT_TRUE(c.messagesOf(first, {WM_KEYDOWN, WM_KEYUP, WM_CHAR}).empty());
    DestroyWindow(top);
}

TEST_F(User32Input, TheWheelGoesToTheFocusAndUpToItsParents)
{
    RecordingClass c(u"Wheel");
    HWND top = c.create(u"Top", kTop, {0, 0, 100, 100});
    HWND child = c.create(u"", kChild, {0, 0, 50, 50}, top);
    pump();
    SetFocus(child);
    c.log.clear();
    injectWheel(POINT{80, 80}, -WHEEL_DELTA);
    pump();
    ASSERT_TRUE(c.last(child, WM_MOUSEWHEEL));
    ASSERT_TRUE(c.last(top, WM_MOUSEWHEEL)); // the child's default passed it on
    const Received wheel = *c.last(child, WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel.wParam), -WHEEL_DELTA);
    EXPECT_EQ(GET_X_LPARAM(wheel.lParam), 80); // screen coordinates
}

TEST_F(User32Input, AModalLoopRunsWhileItsOwnerIsDisabled)
{
    RecordingClass c(u"Modal");
    HWND owner = c.create(u"Owner", kTop, {0, 0, 300, 300});
    HWND dialog = c.create(u"Dialog", kTop | WS_CAPTION, {50, 50, 250, 200}, owner);
    HWND button = c.create(u"OK", kChild, {10, 10, 60, 30}, dialog, 0, 1);
    pump();
    ASSERT_EQ(GetWindow(dialog, GW_OWNER), owner);

    bool done = false;
    c.handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (w == dialog && m == WM_USER)
        {
            // The user clicks the owner behind the dialog, then the dialog's button.
            injectClick(screenPoint(owner, 5, 5));
            injectClick(screenPoint(button, 2, 2));
            return 0;
        }
        if (w == button && m == WM_LBUTTONUP)
            done = true;
        return std::nullopt;
    };
    EnableWindow(owner, FALSE);
    EXPECT_EQ(c.last(owner, WM_ENABLE)->wParam, static_cast<WPARAM>(FALSE));
    SetActiveWindow(dialog);
    PostMessageW(dialog, WM_USER, 0, 0);
    c.log.clear();
    MSG message{};
    while (!done && GetMessageW(&message, nullptr, 0, 0))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EXPECT_TRUE(done);
    // The disabled owner got nothing of the click and was not activated.
    EXPECT_TRUE(c.messagesOf(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEACTIVATE}).empty());
    EXPECT_EQ(GetActiveWindow(), dialog);

    // Ending the modal state: the owner is enabled first, then takes activation back.
    EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), owner);
}

// The last active popup of a window is the one of the windows it owns,
// through others too, that was activated last, while it is there; the
// window itself once it was activated since.
TEST_F(User32Input, TheLastActivePopupIsTheOwnedWindowActivatedLast)
{
    RecordingClass c(u"Popups");
    HWND owner = c.create(u"Owner", kTop, {0, 0, 300, 300});
    HWND dialog = c.create(u"Dialog", kTop | WS_CAPTION, {50, 50, 250, 200}, owner);
    HWND alert = c.create(u"Alert", kTop | WS_CAPTION, {80, 80, 220, 160}, dialog);
    HWND other = c.create(u"Other", kTop, {400, 0, 500, 100});
    pump();
    ASSERT_EQ(GetActiveWindow(), other);
    struct Step
    {
        const char* what;
        HWND activated; // null: none
        HWND gone;      // destroyed first, null: none
        HWND ofOwner, ofDialog;
    };
    const Step steps[] = {
        {"the alert over the dialog over the owner", nullptr, nullptr, alert, alert},
        {"the dialog", dialog, nullptr, dialog, dialog},
        {"the owner", owner, nullptr, owner, dialog},
        {"the alert again", alert, nullptr, alert, alert},
        {"a window of its own", other, nullptr, alert, alert},
        {"the alert destroyed", nullptr, alert, owner, dialog},
    };
    for (const Step& step : steps)
    {
        if (step.gone)
            DestroyWindow(step.gone);
        if (step.activated)
            SetActiveWindow(step.activated);
        pump();
        EXPECT_EQ(GetLastActivePopup(owner), step.ofOwner) << step.what;
        EXPECT_EQ(GetLastActivePopup(dialog), step.ofDialog) << step.what;
        EXPECT_EQ(GetLastActivePopup(other), other) << step.what;
    }
    EXPECT_EQ(GetLastActivePopup(alert), nullptr);
}

TEST_F(User32Input, LeaveTrackingTellsOnceWhenThePointerLeaves)
{
    RecordingClass c(u"Leave");
    HWND top = c.create(u"Top", kTop, {0, 0, 100, 100});
    HWND child = c.create(u"", kChild, {10, 10, 50, 50}, top);
    pump();
    injectMouseMove(POINT{20, 20});
    pump();
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, child, 0};
    ASSERT_TRUE(TrackMouseEvent(&track));
    c.log.clear();
    injectMouseMove(POINT{30, 30}); // still inside
    injectMouseMove(POINT{80, 80}); // into the parent
    injectMouseMove(POINT{20, 20}); // back, but no longer tracked
    injectMouseMove(POINT{90, 90});
    pump();
    EXPECT_EQ(c.messagesOf(child, {WM_MOUSELEAVE}).size(), 1u);
}

// A press in a child tells each parent first, at its own client point, up
// to a child that asks not to tell; releases tell nobody.
TEST_F(User32Input, APressInAChildIsToldToItsParents)
{
    RecordingClass c(u"Parents");
    HWND top = c.create(u"Top", kTop, {100, 100, 300, 300});
    HWND middle = c.create(u"", kChild, {10, 10, 190, 190}, top);
    HWND inner = c.create(u"", kChild, {20, 30, 120, 80}, middle);
    HWND quiet = c.create(u"", kChild, {130, 30, 170, 80}, middle, WS_EX_NOPARENTNOTIFY);
    pump();
    c.log.clear();
    injectMouseButton(POINT{135, 145}, MouseButton::Right, true);
    injectMouseButton(POINT{135, 145}, MouseButton::Right, false);
    pump();
    for (HWND parent : {middle, top})
    {
        ASSERT_EQ(c.messagesOf(parent, {WM_PARENTNOTIFY}).size(), 1u);
        const Received told = *c.last(parent, WM_PARENTNOTIFY);
        EXPECT_EQ(told.wParam, static_cast<WPARAM>(WM_RBUTTONDOWN));
        POINT client{135, 145};
        ScreenToClient(parent, &client);
        EXPECT_EQ(GET_X_LPARAM(told.lParam), client.x);
        EXPECT_EQ(GET_Y_LPARAM(told.lParam), client.y);
    }
    EXPECT_EQ(c.messagesOf(inner, {WM_RBUTTONDOWN}).size(), 1u);
    c.log.clear();
    injectClick(POINT{245, 145});
    pump();
    EXPECT_EQ(c.messagesOf(quiet, {WM_LBUTTONDOWN}).size(), 1u);
    EXPECT_TRUE(c.messagesOf(middle, {WM_PARENTNOTIFY}).empty());
    DestroyWindow(top);
}
