#include "windowtesting.h"

#include <atomic>
#include <thread>

using namespace windowtesting;

using User32Messages = WindowTest;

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
    while (read.empty() || read.back() != WM_TIMER)
    {
        ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
        read.push_back(message.message);
        DispatchMessageW(&message);
    }
    // The new window's WM_PAINT stays until it is painted, and comes once.
    EXPECT_EQ(read, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
    ASSERT_TRUE(c.last(w, WM_TIMER));
    EXPECT_EQ(c.last(w, WM_TIMER)->wParam, 7u);
    EXPECT_TRUE(KillTimer(w, 7));
    EXPECT_FALSE(KillTimer(w, 7));
}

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
    ASSERT_TRUE(PeekMessageW(&message, reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, a);
    // A message of a window destroyed since it was posted reaches nobody.
    PostMessageW(a, WM_USER, 4, 0);
    DestroyWindow(a);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_REMOVE));
    c.log.clear();
    EXPECT_EQ(DispatchMessageW(&message), 0);
    EXPECT_TRUE(c.log.empty());
}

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
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_USER, WM_USER + 2, PM_NOREMOVE));
}

TEST_F(User32Messages, SendingFromAnotherThreadWaitsForTheOwnerToAnswer)
{
    RecordingClass c(u"CrossThread");
    HWND w = c.create(u"W", WS_POPUP, {0, 0, 10, 10});
    const DWORD owner = GetCurrentThreadId();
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
    static HWND procedureWindow = nullptr;
    procedureWindow = nullptr;
    ASSERT_EQ(SetTimer(w, 3, 10, [](HWND window, UINT, UINT_PTR, DWORD) { procedureWindow = window; }), 3u);
    Sleep(20);
    MSG message{};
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
    EXPECT_FALSE(KillTimer(w, 3));
    EXPECT_TRUE(KillTimer(other, 3));
    // A timer needs a window of the calling thread.
    EXPECT_EQ(SetTimer(w, 4, 10, nullptr), 0u);
}

TEST_F(User32Messages, ThreadsSendingToEachOtherAnswerWhileTheyWait)
{
    RecordingClass c(u"AskingBack");
    HWND mine = c.create(u"Mine", WS_POPUP, {0, 0, 10, 10});
    std::atomic<HWND> theirs{nullptr};
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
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
            theirs = c.create(u"Theirs", WS_POPUP, {0, 0, 10, 10});
            SetEvent(ready);
            // Its owner answers what is sent to it until the test is over.
            while (WaitForSingleObject(finish, 0) != WAIT_OBJECT_0)
            {
                MSG message{};
                while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&message);
                Sleep(1);
            }
            DestroyWindow(theirs);
        });
    WaitForSingleObject(ready, INFINITE);
    EXPECT_EQ(SendMessageW(theirs, WM_USER, 4, 0), 50);
    SetEvent(finish);
    other.join();
    CloseHandle(ready);
    CloseHandle(finish);
}
