/*
 * Exercises the window side of user32: creation and destruction, classes, window values, the
 * parent and owner tree, frames, coordinates, moving, showing, texts, and the screen metrics with
 * their single monitor. The window tests create windows through a RecordingClass, act on them with
 * plain API calls, then check both the returned state and the messages kept in its log. Many clear
 * the log just before the action under test, so that messages from creation do not mix with those
 * being checked. A handler set on the class can answer chosen messages in place of the usual
 * handling. The metrics tests need no windows and expect a screen of 1024 by 768.
 */
#include "windowtesting.h"

#include <algorithm>
#include <optional>
#include <vector>

using namespace windowtesting;

namespace
{
constexpr DWORD kTopLevel = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
} // namespace

using User32Window = WindowTest;

TEST_F(User32Window, CreationAndDestructionSendTheirMessagesInOrder)
{
    RecordingClass c(u"Order");
    // The rectangle gives edges, not a size: {10, 10, 210, 110} is a window 200 wide and 100 high.
    HWND top = c.create(u"Top", WS_OVERLAPPEDWINDOW, {10, 10, 210, 110});
    ASSERT_TRUE(top);
    HWND child = c.create(u"", kChild, {0, 0, 50, 20}, top);
    HWND grandChild = c.create(u"", kChild, {0, 0, 10, 10}, child);
    // The filter keeps just the listed messages in the order they arrived, so other messages in
    // between do not disturb the comparison.
    EXPECT_EQ(c.messagesOf(child, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    // The parent hears of its child's creation.
    ASSERT_TRUE(c.last(top, WM_PARENTNOTIFY));
    EXPECT_EQ(LOWORD(c.last(top, WM_PARENTNOTIFY)->wParam), WM_CREATE);

    // Creation has filled the log; from here it holds what destruction sends.
    c.log.clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : c.log)
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY)
            order.emplace_back(r.window, r.message);
    // WM_DESTROY parents first, WM_NCDESTROY children first.
    const std::vector<std::pair<HWND, UINT>> expected{{top, WM_DESTROY},        {child, WM_DESTROY},
                                                      {grandChild, WM_DESTROY}, {grandChild, WM_NCDESTROY},
                                                      {child, WM_NCDESTROY},    {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND w : {top, child, grandChild})
        EXPECT_FALSE(IsWindow(w));
    // Handles are never reused: a new window does not answer to a stale one.
    HWND again = c.create(u"Again", WS_OVERLAPPEDWINDOW, {0, 0, 50, 50});
    // The old handle must stay invalid even after another window was made, which is why the post
    // to it has to fail instead of reaching the new window.
    EXPECT_NE(again, top);
    EXPECT_FALSE(PostMessageW(top, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(User32Window, ARefusedCreationLeavesNoWindowBehind)
{
    // The answer that refuses differs by message: WM_NCCREATE refuses with FALSE, WM_CREATE with
    // -1. A 0 from WM_CREATE would let creation go on.
    struct Case
    {
        UINT refusing;
        LRESULT answer;
        bool destroyMessages; // WM_DESTROY is sent only to a window that got as far as WM_CREATE
    };
    for (const Case& test : {Case{WM_NCCREATE, FALSE, false}, Case{WM_CREATE, -1, true}})
    {
        SCOPED_TRACE(test.refusing);
        {
            // The inner block ends this class before the same name is registered again below.
            RecordingClass c(u"Refusing");
            c.handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                // Just the message under test is answered here; an empty optional leaves the
                // others to their usual course.
                if (m == test.refusing)
                    return test.answer;
                return std::nullopt;
            };
            EXPECT_EQ(c.create(u"No", WS_OVERLAPPEDWINDOW, {0, 0, 10, 10}), nullptr);
            ASSERT_FALSE(c.log.empty());
            // The caller got a null handle, so the handle of the short-lived window can be learned
            // only from the first message it received.
            HWND made = c.log.front().window;
            EXPECT_FALSE(IsWindow(made));
            // Even a window refused at WM_NCCREATE gets one WM_NCDESTROY, which lets a procedure
            // free what it attached early on.
            EXPECT_EQ(c.messagesOf(made, {WM_NCDESTROY}).size(), 1u);
            EXPECT_EQ(c.messagesOf(made, {WM_DESTROY}).size(), test.destroyMessages ? 1u : 0u);
        }
        // The class has no window left, so it can go.
        RecordingClass again(u"Refusing");
        EXPECT_TRUE(again.atom);
    }
}

TEST_F(User32Window, ClassesAreUniqueByNameWithoutCaseAndStayWhileTheyHaveWindows)
{
    RecordingClass c(u"Unique Class", CS_DBLCLKS, nullptr, 16);
    ASSERT_TRUE(c.atom);
    WNDCLASSEXW same{};
    same.cbSize = sizeof same;
    same.lpfnWndProc = DefWindowProcW;
    // Differs from the registered name in case alone, so it must count as the same class.
    same.lpszClassName = u"UNIQUE class";
    EXPECT_EQ(RegisterClassExW(&same), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // A fresh name makes sure that the refusal comes from the number of extra bytes and not from
    // the name being taken.
    same.lpszClassName = u"Too many bytes";
    same.cbWndExtra = 41;
    EXPECT_EQ(RegisterClassExW(&same), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    WNDCLASSEXW found{};
    // Looking the class up by its atom gives back the name in the spelling it was registered with.
    ASSERT_TRUE(GetClassInfoExW(nullptr, MAKEINTATOM(c.atom), &found));
    EXPECT_EQ(found.style, CS_DBLCLKS);
    EXPECT_EQ(std::u16string(found.lpszClassName), u"Unique Class");

    HWND w = c.create(u"W", WS_OVERLAPPEDWINDOW, {0, 0, 10, 10});
    // The class is found despite the different case, and it is the living window w that blocks the
    // removal.
    EXPECT_FALSE(UnregisterClassW(u"unique class", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(w);
    EXPECT_EQ(CreateWindowExW(0, u"No Such Class", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(User32Window, WindowValuesAndSubclassing)
{
    RecordingClass c(u"Values", 0, nullptr, 16);
    HWND w = c.create(u"W", WS_OVERLAPPEDWINDOW, {0, 0, 10, 10});
    // The setter returns the value it replaces, which is 0 in a new window.
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), 1234);
    // The window bytes: in range they keep what is stored; past the end they fail and change nothing.
    SetWindowLongPtrW(w, 8, 0x1122334455667788LL);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), 0x1122334455667788LL);
    // The class has 16 window bytes. The 8-byte value fills bytes 8 to 15 with its low half first,
    // so the 4 bytes at offset 12 are its upper half, 0x11223344.
    EXPECT_EQ(GetWindowLongW(w, 12), 0x11223344);
    // A return of 0 may be either a failure or a previous value of 0. Clearing the error
    // beforehand makes the error code tell the two apart.
    SetLastError(0);
    // Eight bytes from offset 9 would reach byte 16, one past the last valid byte, 15.
    EXPECT_EQ(SetWindowLongPtrW(w, 9, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), 0x1122334455667788LL);
    EXPECT_EQ(GetWindowLongPtrW(w, -100), 0);

    // A subclass sees messages first and passes them on with CallWindowProcW.
    static WNDPROC original = nullptr;
    // These are static because a lambda turned into a window procedure cannot capture anything.
    // The list is cleared first since a static keeps its contents when the test is run again in
    // the same process.
    static std::vector<UINT> seenBySubclass;
    seenBySubclass.clear();
    // Setting the procedure returns the one it replaces, which the subclass needs for passing
    // messages on. The unary plus turns the lambda into a function pointer, as the cast requires.
    original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT
                                                     {
                                                         seenBySubclass.push_back(m);
                                                         // Answered without passing it on, so this message
                                                         // must be missing from the class's own log, while
                                                         // WM_USER + 2 shows up in both lists.
                                                         if (m == WM_USER + 1)
                                                             return 77;
                                                         return CallWindowProcW(original, h, m, wp, lp);
                                                     })));
    ASSERT_TRUE(original);
    c.log.clear();
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 77);
    SendMessageW(w, WM_USER + 2, 0, 0);
    EXPECT_EQ(seenBySubclass, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(c.messagesOf(w), (std::vector<UINT>{WM_USER + 2}));
}

TEST_F(User32Window, TreeOfParentsChildrenAndOwners)
{
    RecordingClass c(u"Tree");
    HWND top = c.create(u"Top", kTopLevel, {0, 0, 300, 200});
    // The last two arguments are the extended style and the control id; the ids are what
    // GetDlgItem looks for below.
    HWND first = c.create(u"1", kChild, {0, 0, 10, 10}, top, 0, 1);
    HWND second = c.create(u"2", kChild, {20, 0, 30, 10}, top, 0, 2);
    HWND inner = c.create(u"3", kChild, {0, 0, 5, 5}, first, 0, 3);
    HWND popup = c.create(u"Popup", WS_POPUP, {0, 0, 50, 50}, first);

    EXPECT_EQ(GetParent(first), top);
    EXPECT_EQ(GetParent(top), nullptr);
    // A popup's parent is its owner, the top-level window of the window it was made for.
    EXPECT_EQ(GetParent(popup), top);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
    // GetParent gives null for a top-level window without an owner, while GA_PARENT names the
    // desktop.
    EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
    // GA_ROOTOWNER follows owners as well as parents, so it leads from the popup to top.
    EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
    EXPECT_TRUE(IsChild(top, inner));
    // Being owned is not being a child: the popup stands beside top, not inside it.
    EXPECT_FALSE(IsChild(top, popup));
    // Children keep the order they were made in.
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetDlgItem(top, 2), second);
    EXPECT_EQ(GetDlgCtrlID(second), 2);

    // The callback cannot capture, so the list travels through the LPARAM. Returning TRUE keeps
    // the enumeration going.
    std::vector<HWND> listed;
    EnumChildWindows(
        top,
        [](HWND w, LPARAM list)
        {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&listed));
    // The walk goes depth first: inner comes right after its parent, ahead of the sibling second.
    EXPECT_EQ(listed, (std::vector<HWND>{first, inner, second}));

    // Destroying the owner destroys what it owns.
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(popup));
}

// A child parked under the message-only parent leaves its parent's
// children and comes back where it was, with its style.
TEST_F(User32Window, AChildParkedAsMessageOnlyComesBackWhereItWas)
{
    RecordingClass c(u"Parked");
    HWND top = c.create(u"Top", kTopLevel, {0, 0, 300, 200});
    HWND child = c.create(u"", kChild, {20, 30, 70, 60}, top);
    RECT before{};
    // This rectangle is in screen coordinates. As top does not move, an equal rectangle later
    // means that the child's place within its parent was kept.
    GetWindowRect(child, &before);

    // SetParent returns the previous parent, here top; the call that brings the child back must
    // therefore return HWND_MESSAGE.
    EXPECT_EQ(SetParent(child, HWND_MESSAGE), top);
    EXPECT_EQ(GetParent(child), nullptr);
    EXPECT_EQ(GetWindow(top, GW_CHILD), nullptr);
    EXPECT_FALSE(IsChild(top, child));
    std::vector<HWND> topLevels;
    EnumWindows(
        [](HWND w, LPARAM list)
        {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&topLevels));
    // Leaving its parent must not turn the child into a top-level window either.
    EXPECT_EQ(std::count(topLevels.begin(), topLevels.end(), child), 0);

    EXPECT_EQ(SetParent(child, top), HWND_MESSAGE);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_CHILD);
    RECT after{};
    GetWindowRect(child, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    DestroyWindow(top);
    // Destroying top takes the child along, which shows that it is a real part of the tree again.
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(User32Window, FramesOfTheClassicStyles)
{
    struct Case
    {
        DWORD style;
        DWORD exStyle;
        // The insets add up from the classic metrics: a sizing frame of 4 plus a caption of 19
        // gives a top of 23, a dialog frame of 3 gives 22, and a border of 1 inside a client edge
        // of 2 gives 3.
        RECT insets; // left, top, right, bottom
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, {4, 23, 4, 4}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, {3, 22, 3, 3}},
        {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
        {WS_CHILD, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
        {WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 3, 3}},
        {WS_POPUP, 0, {0, 0, 0, 0}},
    };
    RecordingClass c(u"Frames");
    HWND parent = c.create(u"Parent", WS_POPUP | WS_VISIBLE, {0, 0, 400, 400});
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.style);
        // The wanted client area is 100 by 50. For the overlapped style it grows to {96, 77, 204,
        // 154}.
        RECT r{100, 100, 200, 150};
        ASSERT_TRUE(AdjustWindowRectEx(&r, test.style, FALSE, test.exStyle));
        EXPECT_EQ(r.left, 100 - test.insets.left);
        EXPECT_EQ(r.top, 100 - test.insets.top);
        EXPECT_EQ(r.right, 200 + test.insets.right);
        EXPECT_EQ(r.bottom, 150 + test.insets.bottom);
        // A window of that outer size has the client area asked for.
        HWND w = c.create(u"", test.style, r, (test.style & WS_CHILD) ? parent : nullptr, test.exStyle);
        // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
        RECT client{};
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 100);
        EXPECT_EQ(client.bottom, 50);
        DestroyWindow(w);
    }
}

TEST_F(User32Window, CoordinatesMapBetweenNestedWindowsAndTheScreen)
{
    RecordingClass c(u"Coordinates");
    HWND top = c.create(u"Top", WS_POPUP | WS_VISIBLE, {100, 50, 500, 350});
    HWND child = c.create(u"", kChild | WS_BORDER, {10, 20, 110, 120}, top);
    // A child's position counts from its parent's client area, so the one-pixel border of child
    // shifts inner as well.
    HWND inner = c.create(u"", kChild, {5, 6, 25, 26}, child);

    POINT p{1, 2};
    ASSERT_TRUE(ClientToScreen(inner, &p));
    // 100 + 10 + 1 (border) + 5 + 1, 50 + 20 + 1 + 6 + 2
    EXPECT_EQ(p.x, 117);
    EXPECT_EQ(p.y, 79);
    ScreenToClient(inner, &p);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);

    // Inner's client origin lies at 10 + 1 + 5 = 16 and 20 + 1 + 6 = 27 in top, so the second
    // point becomes 19, 31.
    POINT points[2] = {{0, 0}, {3, 4}};
    const int shift = MapWindowPoints(inner, top, points, 2);
    EXPECT_EQ(points[0].x, 16);
    EXPECT_EQ(points[0].y, 27);
    EXPECT_EQ(points[1].x, 19);
    // The return value packs the shift that was added to each point: horizontal in the low word,
    // vertical in the high word.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(shift)), 16);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(shift)), 27);

    RECT outer{};
    GetWindowRect(child, &outer);
    // The window rectangle includes the border, so it starts at 100 + 10 and 50 + 20, without the
    // extra pixel.
    EXPECT_EQ(outer.left, 110);
    EXPECT_EQ(outer.top, 70);
    EXPECT_EQ(outer.right, 210);

    EXPECT_EQ(WindowFromPoint(POINT{117, 79}), inner);
    // This is the first client pixel of child, just inside its border. Inner begins only at 116,
    // 77.
    EXPECT_EQ(WindowFromPoint(POINT{111, 71}), child);
    EXPECT_EQ(WindowFromPoint(POINT{99, 49}), nullptr);
    // The point lies on inner as well, but this function looks only at direct children and so
    // stops at child. A point on no child gives the parent itself, and one outside the parent
    // gives null.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{16, 27}), child);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{300, 200}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{-1, 0}), nullptr);
    // A disabled child's point belongs to its parent; hidden children are not there at all.
    EnableWindow(inner, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{117, 79}), child);
    // The point 6, 7 is inside inner, which covers 5 to 25 across and 6 to 26 down. Only the flag
    // makes the search pass over the disabled window; the plain form still finds it.
    EXPECT_EQ(ChildWindowFromPointEx(child, POINT{6, 7}, CWP_SKIPDISABLED), child);
    EXPECT_EQ(ChildWindowFromPoint(child, POINT{6, 7}), inner);
    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{117, 79}), top);
}

TEST_F(User32Window, MovingAndSizingTellTheWindow)
{
    RecordingClass c(u"Moving");
    HWND top = c.create(u"Top", WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
    HWND child = c.create(u"", kChild, {10, 10, 60, 40}, top);

    c.log.clear();
    // MoveWindow takes a position and a size, not edges. The child was 50 by 30 at 10, 10, so both
    // its place and its size change here.
    ASSERT_TRUE(MoveWindow(child, 20, 30, 100, 50, TRUE));
    EXPECT_EQ(c.messagesOf(child, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    EXPECT_EQ(c.last(child, WM_MOVE)->lParam, MAKELPARAM(20, 30));
    // WM_SIZE carries the client size, which equals the outer size because this child has no
    // frame.
    EXPECT_EQ(c.last(child, WM_SIZE)->lParam, MAKELPARAM(100, 50));

    // Only what changed is told.
    c.log.clear();
    // The zero width and height are ignored because of SWP_NOSIZE.
    SetWindowPos(child, nullptr, 25, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(c.messagesOf(child, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_MOVE}));
    c.log.clear();
    // The place and size are those the child already has, so neither message may arrive.
    MoveWindow(child, 25, 30, 100, 50, FALSE);
    EXPECT_EQ(c.messagesOf(child, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{}));

    // WM_WINDOWPOSCHANGING may change the request; a window that handles
    // WM_WINDOWPOSCHANGED itself gets no WM_SIZE.
    c.handler = [&](HWND w, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT>
    {
        // The handler serves each window of the class, so it has to check for the child before
        // changing the request.
        if (w == child && m == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(l)->cx = 77;
        // WM_MOVE and WM_SIZE come from the default handling of this message, so answering it here
        // keeps them from being sent.
        if (w == child && m == WM_WINDOWPOSCHANGED)
            return 0;
        return std::nullopt;
    };
    c.log.clear();
    SetWindowPos(child, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    GetClientRect(child, &client);
    // The call asked for 10 by 10. The handler widened it to 77 before it took effect and left the
    // height alone.
    EXPECT_EQ(client.right, 77);
    EXPECT_EQ(client.bottom, 10);
    EXPECT_EQ(c.messagesOf(child, {WM_SIZE}).size(), 0u);
}

TEST_F(User32Window, ShowingHidingAndOrder)
{
    RecordingClass c(u"Showing");
    HWND a = c.create(u"A", WS_POPUP, {0, 0, 100, 100});
    EXPECT_FALSE(IsWindowVisible(a));
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded:
    // false here, and true for the next call on the same window.
    EXPECT_FALSE(ShowWindow(a, SW_SHOWNOACTIVATE));
    EXPECT_TRUE(IsWindowVisible(a));
    // Showing without activation leaves activation where it was.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(c.last(a, WM_SHOWWINDOW)->wParam, static_cast<WPARAM>(TRUE));
    // The window is already visible, so what this call adds is the activation.
    EXPECT_TRUE(ShowWindow(a, SW_SHOW));
    EXPECT_EQ(GetActiveWindow(), a);

    HWND b = c.create(u"B", WS_POPUP | WS_VISIBLE, {50, 50, 150, 150});
    EXPECT_EQ(GetActiveWindow(), b);
    // The point 60, 60 lies in both windows, so the answer tells which is on top. The new window
    // starts there until BringWindowToTop raises the other.
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), b);
    BringWindowToTop(a);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), a);
    EXPECT_EQ(GetTopWindow(nullptr), a);

    // A child inside a hidden parent is not visible, though it has WS_VISIBLE.
    HWND child = c.create(u"", kChild, {0, 0, 10, 10}, a);
    // Visibility is worked out along the chain of parents, so hiding a changes the answer for the
    // child without touching the child's own style bit.
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(a, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);

    // Maximizing fills the work area with the client and its caption; restoring puts it back.
    HWND frame = c.create(u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {10, 20, 210, 220});
    ShowWindow(frame, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(frame));
    EXPECT_EQ(c.last(frame, WM_SIZE)->wParam, SIZE_MAXIMIZED);
    RECT client{};
    GetClientRect(frame, &client);
    // The client area alone is as wide as the screen, so the side frames of the maximized window
    // lie beyond its edges.
    EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
    WINDOWPLACEMENT placement{};
    // The structure's length has to be filled in before the call.
    placement.length = sizeof placement;
    GetWindowPlacement(frame, &placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // The normal position keeps the place from before maximizing, which is what SW_RESTORE goes
    // back to.
    EXPECT_EQ(placement.rcNormalPosition.left, 10);
    ShowWindow(frame, SW_RESTORE);
    RECT outer{};
    GetWindowRect(frame, &outer);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.bottom, 220);

    // Minimizing and restoring tell the window each state, though its size stays.
    ShowWindow(frame, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(frame));
    EXPECT_EQ(c.last(frame, WM_SIZE)->wParam, SIZE_MINIMIZED);
    ShowWindow(frame, SW_RESTORE);
    EXPECT_FALSE(IsIconic(frame));
    // The state is carried in wParam, so the window learns that it is no longer minimized even
    // though its outer rectangle is the same as before.
    EXPECT_EQ(c.last(frame, WM_SIZE)->wParam, SIZE_RESTORED);
    GetWindowRect(frame, &outer);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.bottom, 220);
}

TEST_F(User32Window, TextGoesThroughTheProcedure)
{
    RecordingClass c(u"Texts");
    HWND w = c.create(u"First", WS_POPUP, {0, 0, 10, 10});
    WCHAR buffer[4];
    EXPECT_EQ(GetWindowTextLengthW(w), 5);
    // Cut to the buffer, always terminated.
    EXPECT_EQ(GetWindowTextW(w, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"Fir");
    ASSERT_TRUE(SetWindowTextW(w, u"Second"));
    EXPECT_TRUE(c.last(w, WM_SETTEXT));
    WCHAR whole[16];
    GetWindowTextW(w, whole, 16);
    EXPECT_EQ(std::u16string(whole), u"Second");
    // Finding the window by its new title, and no longer by the first one, shows that the stored
    // text was replaced.
    EXPECT_EQ(FindWindowW(u"Texts", u"Second"), w);
    EXPECT_EQ(FindWindowW(nullptr, u"First"), nullptr);

    // WM_CLOSE's default is to destroy the window.
    SendMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
}

TEST(User32Metrics, ClassicMetricsAndTheOneMonitor)
{
    struct Case
    {
        int index;
        int value;
    };
    // The last entry is an index that names no metric and must give 0.
    const Case cases[] = {{SM_CXSCREEN, 1024},  {SM_CYSCREEN, 768},  {SM_CYCAPTION, 19}, {SM_CXFRAME, 4},
                          {SM_CXDLGFRAME, 3},   {SM_CXBORDER, 1},    {SM_CXEDGE, 2},     {SM_CYMENU, 19},
                          {SM_CXVSCROLL, 16},   {SM_CXDOUBLECLK, 4}, {SM_CMONITORS, 1},  {SM_CXICON, 32},
                          {SM_CXMINTRACK, 112}, {12345, 0}};
    for (const Case& test : cases)
        EXPECT_EQ(GetSystemMetrics(test.index), test.value) << test.index;

    // The point is far outside the screen, so the flag alone decides between null and the nearest
    // monitor.
    HMONITOR monitor = MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONULL);
    EXPECT_EQ(monitor, nullptr);
    monitor = MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONEAREST);
    ASSERT_TRUE(monitor);
    MONITORINFO info{};
    EXPECT_FALSE(GetMonitorInfoW(monitor, &info)); // cbSize not set
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
    EXPECT_EQ(info.rcMonitor.right, 1024);
    EXPECT_EQ(info.rcWork.bottom, 768);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    int count = 0;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT, LPARAM counter)
        {
            // The counter is reached through the LPARAM since the callback captures nothing.
            // Returning TRUE asks for further monitors, so a second one would be counted.
            ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 1);
}

// The monitor's work area is the one a program set (as a desktop's panels
// leave it), within the screen, and the whole screen again once it is
// given back; the work area the system parameters tell is the same.
TEST(User32Metrics, TheMonitorsWorkAreaIsTheOneSet)
{
    // The order matters: the last case has no rectangle and gives the area back after the earlier
    // ones have changed it. The second is cut to the screen, from -50 to 0 on the left and from
    // 900 to 768 at the bottom.
    const struct
    {
        const char* what;
        std::optional<RECT> set;
        RECT work;
    } cases[] = {
        {"panels at the left and at the top", RECT{200, 30, 1024, 768}, RECT{200, 30, 1024, 768}},
        {"partly off the screen", RECT{-50, 0, 600, 900}, RECT{0, 0, 600, 768}},
        {"given back", std::nullopt, RECT{0, 0, 1024, 768}},
    };
    // RECT has no comparison of its own; as vectors, all four edges are compared at once and
    // printed when they differ.
    const auto corners = [](const RECT& r) { return std::vector<LONG>{r.left, r.top, r.right, r.bottom}; };
    HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    ASSERT_TRUE(monitor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RECT set = c.set.value_or(RECT{});
        // A null pointer is the request to give the whole screen back, so an absent rectangle must
        // not be passed as an empty one.
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, c.set ? &set : nullptr, 0));
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
        RECT told{};
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &told, 0));
        EXPECT_EQ(corners(info.rcWork), corners(c.work));
        EXPECT_EQ(corners(told), corners(c.work));
        // Only the work area moves; the monitor itself keeps the full screen size.
        EXPECT_EQ(corners(info.rcMonitor), corners(RECT{0, 0, 1024, 768}));
    }
    // The setting is not tied to this test, so it is given back for those that run afterwards.
    SystemParametersInfoW(SPI_SETWORKAREA, 0, nullptr, 0);
}

// One display adapter with one monitor; the monitor functions are also
// found by name, as callers that allow for older systems look them up.
TEST(User32Metrics, OneDisplayDeviceWithOneMonitor)
{
    DISPLAY_DEVICEW device{};
    EXPECT_FALSE(EnumDisplayDevicesW(nullptr, 0, &device, 0)) << "cb not set";
    device.cb = sizeof device;
    ASSERT_TRUE(EnumDisplayDevicesW(nullptr, 0, &device, 0));
    // The name is copied because later calls write into the same structure.
    const std::u16string adapter = device.DeviceName;
    EXPECT_EQ(adapter, u"\\\\.\\DISPLAY1");
    EXPECT_EQ(device.StateFlags, DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE);
    EXPECT_FALSE(EnumDisplayDevicesW(nullptr, 1, &device, 0));

    // With an adapter's name in place of null, the same function lists the monitors of that
    // adapter, and the index counts those.
    ASSERT_TRUE(EnumDisplayDevicesW(adapter.c_str(), 0, &device, 0));
    EXPECT_EQ(std::u16string(device.DeviceName), u"\\\\.\\DISPLAY1\\Monitor0");
    EXPECT_EQ(device.StateFlags, DISPLAY_DEVICE_ACTIVE | DISPLAY_DEVICE_ATTACHED);
    EXPECT_FALSE(EnumDisplayDevicesW(adapter.c_str(), 1, &device, 0));
    EXPECT_FALSE(EnumDisplayDevicesW(u"\\\\.\\DISPLAY2", 0, &device, 0));

    // The name comes without an extension; the module lookup adds .dll by itself.
    HMODULE user32 = GetModuleHandleW(u"user32");
    ASSERT_TRUE(user32);
    for (const char* name : {"GetSystemMetrics", "MonitorFromWindow", "MonitorFromRect", "MonitorFromPoint",
                             "EnumDisplayMonitors", "EnumDisplayDevicesW", "GetMonitorInfoW"})
        EXPECT_NE(GetProcAddress(user32, name), nullptr) << name;
}
