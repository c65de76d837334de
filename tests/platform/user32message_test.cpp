/*
 * Checks how messages travel: through the thread's queue, straight into a window procedure, from
 * one thread to another, and out to the top-level windows as broadcasts or system notices. A test
 * makes windows of a RecordingClass, whose handler can answer a message or return nullopt to leave
 * it, and then asks the class's log which window got what. Queued input is seen only once the test
 * pumps or reads messages, so injected keys and posted messages are followed by a pump before the
 * log is checked. Where a second thread owns a window, that thread keeps reading messages until
 * told to stop, since a sender waits for its answer. Tests that change system settings or colours
 * put the old values back at the end.
 */
#include "windowtesting.h"

#include "platform/win32/user32modes.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace windowtesting;

using User32Messages = WindowTest;

// All three sources are ready before the first read: two posted messages, the unpainted visible
// window and a timer past its 10 ms. The order read therefore shows priority and not arrival.
TEST_F(User32Messages, PostedMessagesComeBeforePaintAndPaintBeforeTimers)
{
    RecordingClass c(u"Sources");
    HWND w = c.create(u"W", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
    ASSERT_EQ(SetTimer(w, 7, 10, nullptr), 7u);
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostMessageW(w, WM_USER + 2, 0, 0);
    Sleep(30); // the timer is due

    std::vector<UINT> read;
    MSG message{};
    // The empty check comes first because back() on an empty vector is undefined. The loop ends at
    // the first WM_TIMER, so a timer overtaking the paint would cut the list short and fail the
    // comparison.
    while (read.empty() || read.back() != WM_TIMER)
    {
        ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
        read.push_back(message.message);
        // Dispatching is what gets the window painted. Without it WM_PAINT would stay pending and
        // be read again and again, and the timer would never get its turn.
        DispatchMessageW(&message);
    }
    // The new window's WM_PAINT stays until it is painted, and comes once.
    EXPECT_EQ(read, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
    ASSERT_TRUE(c.last(w, WM_TIMER));
    EXPECT_EQ(c.last(w, WM_TIMER)->wParam, 7u);
    EXPECT_TRUE(KillTimer(w, 7));
    // The first call removed the timer, so the same ID is unknown now.
    EXPECT_FALSE(KillTimer(w, 7));
}

// Three messages carry 1, 2 and 3 in wParam, for window a, window b and the thread itself. They
// are taken out in the order 2, 3, 1, so each filter has to pass over something older that it does
// not match.
TEST_F(User32Messages, FiltersByWindowAndLeaveTheRest)
{
    RecordingClass c(u"Filters");
    HWND a = c.create(u"A", WS_POPUP, {0, 0, 10, 10});
    HWND b = c.create(u"B", WS_POPUP, {0, 0, 10, 10});
    PostMessageW(a, WM_USER, 1, 0);
    PostMessageW(b, WM_USER, 2, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER, 3, 0);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, b);
    EXPECT_EQ(message.wParam, 2u);
    // A window handle of -1 picks only messages that belong to no window, such as those of
    // PostThreadMessageW; the one for a is still queued and is skipped.
    ASSERT_TRUE(PeekMessageW(&message, reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, a);
    // A message of a window destroyed since it was posted reaches nobody.
    PostMessageW(a, WM_USER, 4, 0);
    DestroyWindow(a);
    // The message outlives its window in the queue and is still read here; it is the dispatch that
    // must drop it. The range of WM_USER alone keeps other messages out.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_REMOVE));
    // Destroying the window may have logged messages of its own, so the log is emptied just before
    // the dispatch under test.
    c.log.clear();
    EXPECT_EQ(DispatchMessageW(&message), 0);
    EXPECT_TRUE(c.log.empty());
}

// The answers add up through the nesting: WM_USER brings 1, its inner send 10, and the innermost,
// to b, 100, which makes 111.
TEST_F(User32Messages, SendingToTheOwnThreadCallsAtOnceAlsoFromInsideAMessage)
{
    RecordingClass c(u"Reentrant");
    HWND a = c.create(u"A", WS_POPUP, {0, 0, 10, 10});
    HWND b = c.create(u"B", WS_POPUP, {0, 0, 10, 10});
    std::vector<std::pair<UINT, int>> depthSeen;
    int depth = 0;
    c.handler = [&](HWND w, UINT m, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
    {
        if (m < WM_USER)
            return std::nullopt;
        // Raised before the inner send and lowered after it, so the depth recorded is the number
        // of handler calls open at once. Calls made one after another would all record 1, not 1,
        // 2, 3.
        ++depth;
        depthSeen.emplace_back(m, depth);
        LRESULT answer = static_cast<LRESULT>(wParam);
        if (m == WM_USER)
            answer += SendMessageW(w, WM_USER + 1, 10, 0); // to itself
        else if (m == WM_USER + 1)
            answer += SendMessageW(b, WM_USER + 2, 100, 0); // to another window
        --depth;
        return answer;
    };
    EXPECT_EQ(SendMessageW(a, WM_USER, 1, 0), 111);
    EXPECT_EQ(depthSeen,
              (std::vector<std::pair<UINT, int>>{{WM_USER, 1}, {WM_USER + 1, 2}, {WM_USER + 2, 3}}));
    // Nothing went through the queue.
    MSG message{};
    // The range covers all three messages used above, and PM_NOREMOVE only looks.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_USER, WM_USER + 2, PM_NOREMOVE));
}

TEST_F(User32Messages, SendingFromAnotherThreadWaitsForTheOwnerToAnswer)
{
    RecordingClass c(u"CrossThread");
    HWND w = c.create(u"W", WS_POPUP, {0, 0, 10, 10});
    const DWORD owner = GetCurrentThreadId();
    // Needs no atomic: the handler runs on the owner's thread, which is also the one that reads
    // this afterwards.
    DWORD answeredOn = 0;
    c.handler = [&](HWND, UINT m, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
    {
        if (m != WM_USER)
            return std::nullopt;
        answeredOn = GetCurrentThreadId();
        return static_cast<LRESULT>(wParam * 2);
    };
    std::atomic<LRESULT> result{0};
    std::thread sender(
        [&]
        {
            // The handler doubles 21 to 42. The result is stored before the post below, so it is
            // there once the owner reads WM_USER + 9.
            result = SendMessageW(w, WM_USER, 21, 0);
            // Posting tells the owner, waiting in GetMessageW, that the answer arrived.
            PostMessageW(w, WM_USER + 9, 0, 0);
        });
    MSG message{};
    // GetMessageW answers the sent message while it waits; the posted one ends the wait.
    while (GetMessageW(&message, nullptr, 0, 0) && message.message != WM_USER + 9)
        DispatchMessageW(&message);
    sender.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(answeredOn, owner);
}

TEST_F(User32Messages, WindowTimersBelongToTheirWindow)
{
    RecordingClass c(u"Timers");
    HWND w = c.create(u"W", WS_POPUP, {0, 0, 10, 10});
    // A lambda passed as a timer procedure can capture nothing, so it reports through a static.
    // The assignment below resets it when the test runs more than once in a process.
    static HWND procedureWindow = nullptr;
    procedureWindow = nullptr;
    ASSERT_EQ(SetTimer(w, 3, 10, [](HWND window, UINT, UINT_PTR, DWORD) { procedureWindow = window; }), 3u);
    Sleep(20);
    MSG message{};
    // Only WM_TIMER of this window is let through, so that the dispatch below is surely the
    // timer's.
    ASSERT_TRUE(PeekMessageW(&message, w, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(message.hwnd, w);
    DispatchMessageW(&message);
    // A timer with a procedure calls the procedure, not the window's.
    EXPECT_EQ(procedureWindow, w);
    EXPECT_FALSE(c.last(w, WM_TIMER));
    // The same ID on another window is another timer; destroying a window stops its timers.
    HWND other = c.create(u"Other", WS_POPUP, {0, 0, 10, 10});
    ASSERT_EQ(SetTimer(other, 3, 10, nullptr), 3u);
    DestroyWindow(w);
    // The timer went with its window, while the one of the same ID on the other window is still
    // there to be killed.
    EXPECT_FALSE(KillTimer(w, 3));
    EXPECT_TRUE(KillTimer(other, 3));
    // A timer needs a window of the calling thread.
    EXPECT_EQ(SetTimer(w, 4, 10, nullptr), 0u);
}

// The call chain crosses twice: this thread sends 4 to the other's window, whose handler sends 5
// back to this one. That is answered with 5 while this thread is still waiting, and the other
// multiplies it by 10, giving 50. If a waiting sender did not serve incoming sends, both threads
// would hang.
TEST_F(User32Messages, ThreadsSendingToEachOtherAnswerWhileTheyWait)
{
    RecordingClass c(u"AskingBack");
    HWND mine = c.create(u"Mine", WS_POPUP, {0, 0, 10, 10});
    std::atomic<HWND> theirs{nullptr};
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Set before the second thread starts, since both threads run it; the window handle tells the
    // two roles apart.
    c.handler = [&](HWND w, UINT m, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
    {
        if (m != WM_USER)
            return std::nullopt;
        // The other thread's window asks back on the thread that is waiting for it.
        if (w == theirs.load())
            return SendMessageW(mine, WM_USER, wParam + 1, 0) * 10;
        return static_cast<LRESULT>(wParam);
    };
    std::thread other(
        [&]
        {
            // A window belongs to the thread that creates it, so it is made here and not outside.
            // The event is set only after the handle is stored, so the main thread never sends to
            // a null handle.
            theirs = c.create(u"Theirs", WS_POPUP, {0, 0, 10, 10});
            SetEvent(ready);
            // Its owner answers what is sent to it until the test is over.
            while (WaitForSingleObject(finish, 0) != WAIT_OBJECT_0)
            {
                MSG message{};
                // Peeking also delivers messages sent from other threads, even when the queue
                // holds nothing to return.
                while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&message);
                Sleep(1);
            }
            // Only the thread that created a window can destroy it.
            DestroyWindow(theirs);
        });
    WaitForSingleObject(ready, INFINITE);
    EXPECT_EQ(SendMessageW(theirs, WM_USER, 4, 0), 50);
    SetEvent(finish);
    // The join comes before the handles are closed, as the loop still waits on one of them.
    other.join();
    CloseHandle(ready);
    CloseHandle(finish);
}

// The four windows separate the cases: shown and hidden are top-level and must hear it, even
// though one is invisible and disabled. An ordinary child and a message-only window must not.
TEST_F(User32Messages, ABroadcastReachesEveryTopLevelWindowAndNoChild)
{
    RecordingClass c(u"Broadcast");
    HWND shown = c.create(u"Shown", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    HWND hidden = c.create(u"Hidden", WS_POPUP | WS_DISABLED, {0, 0, 10, 10});
    HWND child = c.create(u"", WS_CHILD | WS_VISIBLE, {0, 0, 5, 5}, shown);
    HWND parked = c.create(u"", WS_CHILD, {0, 0, 5, 5}, HWND_MESSAGE);
    ASSERT_TRUE(shown && hidden && child && parked);
    // One window of another thread answers on its own thread while the sender waits.
    std::atomic<HWND> other{nullptr};
    std::atomic<bool> done{false};
    std::atomic<int> otherHeard{0};
    std::thread owner(
        [&]
        {
            // This thread uses a class with its own log and reports only through an atomic
            // counter, which leaves the other log to the main thread.
            RecordingClass elsewhere(u"BroadcastElsewhere");
            elsewhere.handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                if (m == WM_SETTINGCHANGE)
                    ++otherHeard;
                return std::nullopt;
            };
            other = elsewhere.create(u"Other", WS_POPUP, {0, 0, 10, 10});
            while (!done)
            {
                // The broadcast waits for this window's answer, so the thread has to keep reading
                // until the main thread is done.
                pump();
                Sleep(1);
            }
            DestroyWindow(other);
        });
    while (!other)
        Sleep(1);

    EXPECT_EQ(SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, 0x11, 0), TRUE);
    // Can be checked without waiting: the send returns only after the other thread has answered.
    EXPECT_EQ(otherHeard, 1);
    for (HWND w : {shown, hidden})
        EXPECT_EQ(c.messagesOf(w, {WM_SETTINGCHANGE}).size(), 1u);
    for (HWND w : {child, parked})
        EXPECT_TRUE(c.messagesOf(w, {WM_SETTINGCHANGE}).empty());

    // Posted, each window finds it in its queue.
    c.log.clear();
    EXPECT_TRUE(PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0));
    // Nothing may have arrived yet; the windows hear of it only in the pump below.
    EXPECT_TRUE(c.log.empty());
    pump();
    for (HWND w : {shown, hidden})
        EXPECT_EQ(c.messagesOf(w, {WM_FONTCHANGE}).size(), 1u);
    EXPECT_TRUE(c.messagesOf(child, {WM_FONTCHANGE}).empty());
    done = true;
    owner.join();
}

// A refusal stops the asking, but those already asked are still told the outcome. When the second
// of three refuses, the first two get WM_ENDSESSION with FALSE and the third hears nothing.
TEST_F(User32Messages, TheEndOfTheSessionAsksEveryWindowUntilOneRefuses)
{
    RecordingClass c(u"SessionEnd");
    struct Case
    {
        const char* what;
        int refusing;   // the window that refuses, -1 none
        int closing;    // the window whose answer destroys the last one, -1 none
        bool agreed;
        int asked;      // how many windows were asked, front to back
    };
    const Case cases[] = {
        {"all agree", -1, -1, true, 3},
        {"the second refuses", 1, -1, false, 2},
        {"an answer closes a window not yet asked", -1, 0, true, 2},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        c.log.clear();
        std::vector<HWND> windows;
        // Made last, the first is on top: asked in z-order, front to back.
        for (int i = 2; i >= 0; --i)
            windows.insert(windows.begin(), c.create(u"W", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}));
        c.handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
        {
            if (m != WM_QUERYENDSESSION)
                return std::nullopt;
            const auto index = std::find(windows.begin(), windows.end(), w) - windows.begin();
            // Window 0 destroys window 2 while being asked. An asker working from a list made
            // beforehand has to notice this, and only two windows are asked.
            if (index == test.closing)
                DestroyWindow(windows.back());
            return index == test.refusing ? FALSE : TRUE;
        };
        EXPECT_EQ(win32::endSession(ENDSESSION_LOGOFF), test.agreed);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            const bool asked = i < test.asked;
            const auto query = c.last(windows[i], WM_QUERYENDSESSION);
            ASSERT_EQ(query.has_value(), asked);
            const auto told = c.last(windows[i], WM_ENDSESSION);
            ASSERT_EQ(told.has_value(), asked);
            if (!asked)
                continue;
            EXPECT_EQ(query->lParam, ENDSESSION_LOGOFF);
            EXPECT_EQ(told->wParam, static_cast<WPARAM>(test.agreed));
            EXPECT_EQ(told->lParam, ENDSESSION_LOGOFF);
        }
        // The handler refers to this round's list and case, so it is removed before they go out of
        // scope.
        c.handler = nullptr;
        for (HWND w : windows)
            DestroyWindow(w);
    }
}

// The focus is on the child, so a command seen at the top-level window must have been passed up.
TEST_F(User32Messages, MediaKeysBecomeApplicationCommandsThatGoUpToTheTopLevelWindow)
{
    RecordingClass c(u"MediaKeys");
    HWND top = c.create(u"Top", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    HWND child = c.create(u"", WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, top);
    SetActiveWindow(top);
    SetFocus(child);
    ASSERT_EQ(GetFocus(), child);
    struct Case
    {
        int key;
        bool control, shift;
        UINT command;
        WORD keyState;
    };
    const Case cases[] = {
        {VK_MEDIA_PLAY_PAUSE, false, false, APPCOMMAND_MEDIA_PLAY_PAUSE, 0},
        {VK_MEDIA_STOP, true, false, APPCOMMAND_MEDIA_STOP, MK_CONTROL},
        {VK_MEDIA_PREV_TRACK, false, true, APPCOMMAND_MEDIA_PREVIOUSTRACK, MK_SHIFT},
        {VK_MEDIA_NEXT_TRACK, true, true, APPCOMMAND_MEDIA_NEXTTRACK, MK_CONTROL | MK_SHIFT},
        {VK_VOLUME_UP, false, false, APPCOMMAND_VOLUME_UP, 0},
        {VK_VOLUME_DOWN, false, false, APPCOMMAND_VOLUME_DOWN, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.key);
        c.log.clear();
        if (test.control)
            win32::injectKey(VK_CONTROL, true);
        if (test.shift)
            win32::injectKey(VK_SHIFT, true);
        win32::injectKey(test.key, true);
        win32::injectKey(test.key, false);
        pump();
        // The modifiers are let go only after the pump, so they are still down while the key is
        // handled. Both are released whichever were pressed, which leaves no state for the next
        // case.
        win32::injectKey(VK_CONTROL, false);
        win32::injectKey(VK_SHIFT, false);
        pump();
        // The child's default procedure made the command; unhandled there it reached its parent.
        const auto atChild = c.last(child, WM_APPCOMMAND);
        const auto atTop = c.last(top, WM_APPCOMMAND);
        ASSERT_TRUE(atChild && atTop);
        // The wParam still names the window the command began at, not the parent it was passed to.
        EXPECT_EQ(atTop->wParam, reinterpret_cast<WPARAM>(child));
        // The high word of lParam holds the command together with device bits, which the mask
        // separates; the low word holds the modifier keys. Ctrl with the stop key gives
        // APPCOMMAND_MEDIA_STOP above and MK_CONTROL below.
        EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(atTop->lParam)) & ~FAPPCOMMAND_MASK, test.command);
        EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(atTop->lParam)) & FAPPCOMMAND_MASK, FAPPCOMMAND_KEY);
        EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(atTop->lParam)), test.keyState);
        EXPECT_EQ(c.messagesOf(top, {WM_APPCOMMAND}).size(), 1u);
    }
    // Other keys make no command.
    c.log.clear();
    win32::injectKey('A', true);
    win32::injectKey('A', false);
    pump();
    EXPECT_TRUE(c.messagesOf(top, {WM_APPCOMMAND}).empty());
}

TEST_F(User32Messages, AChangedSettingIsToldToEveryWindowOnlyWhenAsked)
{
    RecordingClass c(u"Settings");
    HWND w = c.create(u"W", WS_POPUP, {0, 0, 10, 10});
    BOOL before = FALSE;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &before, 0));
    // Only the last combination contains SPIF_SENDCHANGE. By then the setting is already FALSE
    // from the earlier rounds, so the notice follows the flag and not a change of value.
    for (const UINT winIni : {0u, SPIF_UPDATEINIFILE, SPIF_SENDCHANGE | SPIF_UPDATEINIFILE})
    {
        SCOPED_TRACE(winIni);
        c.log.clear();
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, winIni));
        const auto told = c.last(w, WM_SETTINGCHANGE);
        ASSERT_EQ(told.has_value(), (winIni & SPIF_SENDCHANGE) != 0);
        if (told)
        {
            EXPECT_EQ(told->wParam, SPI_SETSCREENSAVEACTIVE);
        }
    }
    // Restored with no flags, so nobody is told.
    SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, before, nullptr, 0);
}

TEST_F(User32Messages, NewSystemColoursAreToldToEveryWindowAndTheSystemBrushesFollow)
{
    RecordingClass c(u"SystemColours");
    HWND w = c.create(u"W", WS_POPUP, {0, 0, 10, 10});
    // System colours are shared beyond this window, so the old ones are kept for the end of the
    // test.
    const COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_WINDOWTEXT);
    HBRUSH faceBrush = GetSysColorBrush(COLOR_BTNFACE);
    const INT elements[] = {COLOR_BTNFACE, COLOR_WINDOWTEXT};
    const COLORREF colors[] = {RGB(10, 20, 30), RGB(40, 50, 60)};
    ASSERT_TRUE(SetSysColors(2, elements, colors));
    EXPECT_EQ(c.messagesOf(w, {WM_SYSCOLORCHANGE}).size(), 1u);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(10, 20, 30));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(40, 50, 60));
    // The brush is the same handle, now of the new colour.
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), faceBrush);
    LOGBRUSH brush{};
    // GetObjectW answers the number of bytes it wrote, here a whole LOGBRUSH.
    ASSERT_EQ(GetObjectW(faceBrush, sizeof brush, &brush), static_cast<int>(sizeof brush));
    EXPECT_EQ(brush.lbColor, RGB(10, 20, 30));

    // One unknown element changes nothing and tells nobody.
    c.log.clear();
    const INT withUnknown[] = {COLOR_BTNFACE, 99};
    EXPECT_FALSE(SetSysColors(2, withUnknown, colors));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(10, 20, 30));
    EXPECT_TRUE(c.messagesOf(w, {WM_SYSCOLORCHANGE}).empty());

    // In the same order as elements, since SetSysColors pairs the two arrays by index.
    const COLORREF before[] = {face, text};
    ASSERT_TRUE(SetSysColors(2, elements, before));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), face);
}

// Alt+F4 on any window closes its top-level window through the system
// command, as the system menu's Close does; F4 alone does not, nor does a
// class that has no Close.
TEST_F(User32Messages, AltF4ClosesTheTopLevelWindowUnlessItsClassHasNoClose)
{
    constexpr int kF4 = 0x73;
    // Alt goes down first and up last, so that it is held for both the press and the release of
    // F4.
    const auto altF4 = []
    {
        win32::injectKey(VK_MENU, true);
        win32::injectKey(kF4, true);
        win32::injectKey(kF4, false);
        win32::injectKey(VK_MENU, false);
    };
    const struct
    {
        const char* label;
        const char16_t* className;
        UINT style;
        bool alt;
        bool closes;
    } cases[] = {
        {"Alt+F4", u"AltF4Closable", 0, true, true},
        {"F4 alone", u"AltF4Plain", 0, false, false},
        {"no Close", u"AltF4NoClose", CS_NOCLOSE, true, false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.label);
        // Whether there is a Close is a class style, so each case registers a class of its own
        // name.
        RecordingClass c(test.className, test.style);
        HWND top = c.create(u"Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 100, 100});
        HWND child = c.create(u"", WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, top);
        SetActiveWindow(top);
        // The keys go to the child, while the command is expected at its top-level window.
        SetFocus(child);
        ASSERT_EQ(GetFocus(), child);
        if (test.alt)
            altF4();
        else
        {
            win32::injectKey(kF4, true);
            win32::injectKey(kF4, false);
        }
        pump();
        const auto command = c.last(top, WM_SYSCOMMAND);
        EXPECT_EQ(command.has_value(), test.closes);
        if (command)
        {
            // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are
            // masked off before comparing.
            EXPECT_EQ(command->wParam & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
        }
        EXPECT_EQ(IsWindow(top) == FALSE, test.closes) << "the default Close destroys the window";
        // Left open in the cases that do not close, the window is removed here before the next one
        // is made.
        if (IsWindow(top))
            DestroyWindow(top);
    }
}
