/*
 * Exercises the thread message queue and the windowless timers through the Win32 calls, checking
 * message order, filters, the quota and error codes. A queue and its timers belong to one thread,
 * so each test reads its queue on a std::thread of its own and joins it, which keeps leftover
 * messages out of the next test. Inside, the usual path is to create the queue or a timer, post or
 * sleep, then read with PeekMessageW or GetMessageW and compare. The timer callback reports
 * through a global list, which the test that dispatches to it clears first.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// As a window filter, -1 selects messages posted to the thread itself, those whose hwnd is null.
const HWND threadMessages = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

// Reads everything that is waiting, in order.
std::vector<UINT> drain()
{
    // PeekMessageW returns TRUE for WM_QUIT too, so a quit request is recorded like other messages
    // and does not end the loop.
    std::vector<UINT> seen;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        seen.push_back(message.message);
    return seen;
}

// A thread gets its queue by reading it; posting to it works from then on.
void makeQueue()
{
    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}

// A timer procedure gets no pointer to user data, so its calls are collected in this global.
std::vector<UINT_PTR> firedTimers;
void recordTimer(HWND window, UINT message, UINT_PTR timerId, DWORD)
{
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(message, WM_TIMER);
    firedTimers.push_back(timerId);
}
} // namespace

TEST(User32Queue, ThreadGetsItsQueueOnFirstUseAndReadsInPostingOrder)
{
    // Both events reset themselves when a wait succeeds, so ready can serve for two handshakes in
    // turn.
    HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE posted = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD id = 0;
    std::vector<WPARAM> received;
    int exitCode = 0;

    std::thread reader(
        [&]
        {
            // Stored before the event is set, so the main thread reads a finished ID after its
            // wait.
            id = GetCurrentThreadId();
            SetEvent(ready);
            WaitForSingleObject(posted, INFINITE); // a post before the queue exists fails
            makeQueue();
            SetEvent(ready);
            MSG message{};
            BOOL result;
            // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop, and the
            // check after it tells them apart.
            while ((result = GetMessageW(&message, nullptr, 0, 0)) > 0)
                received.push_back(message.wParam);
            EXPECT_EQ(result, 0);
            exitCode = static_cast<int>(message.wParam);
        });

    WaitForSingleObject(ready, INFINITE);
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageW(id, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    SetEvent(posted);
    WaitForSingleObject(ready, INFINITE);
    for (WPARAM i = 1; i <= 3; ++i)
        EXPECT_TRUE(PostThreadMessageW(id, WM_USER, i, 0));
    EXPECT_TRUE(PostThreadMessageW(id, WM_QUIT, 7, 0));
    // The reader fills received and exitCode without a lock, so they may be read after the join
    // and not before.
    reader.join();

    EXPECT_EQ(received, (std::vector<WPARAM>{1, 2, 3}));
    EXPECT_EQ(exitCode, 7);
    EXPECT_FALSE(PostThreadMessageW(id, WM_USER, 0, 0)); // the queue went with its thread
    CloseHandle(ready);
    CloseHandle(posted);
}

TEST(User32Queue, PostedMessagesComeBeforeTheQuitRequestAndTimers)
{
    std::thread(
        []
        {
            makeQueue();
            const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
            ASSERT_NE(timer, 0u);
            // The quit is requested before the post and yet is read after it: it waits until no
            // posted message is left.
            PostQuitMessage(3);
            PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 0, 0);
            // 30 ms covers several 10 ms intervals, but a single WM_TIMER is expected.
            Sleep(30);
            EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER + 1, WM_QUIT, WM_TIMER}));
            KillTimer(nullptr, timer);
        })
        .join();
}

TEST(User32Queue, FiltersSelectWithoutDisturbingTheRest)
{
    std::thread(
        []
        {
            makeQueue();
            const DWORD self = GetCurrentThreadId();
            PostThreadMessageW(self, WM_USER + 1, 0, 0);
            PostThreadMessageW(self, WM_USER + 2, 0, 0);
            PostThreadMessageW(self, WM_USER + 3, 0, 0);

            MSG message{};
            EXPECT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
            EXPECT_EQ(message.message, WM_USER + 1u);
            // The first match in the range is taken: WM_USER + 2 goes, while the older WM_USER + 1
            // stays.
            EXPECT_TRUE(PeekMessageW(&message, threadMessages, WM_USER + 2, WM_USER + 3, PM_REMOVE));
            EXPECT_EQ(message.message, WM_USER + 2u);
            EXPECT_TRUE(GetMessageW(&message, nullptr, WM_USER + 3, WM_USER + 3));
            EXPECT_EQ(message.message, WM_USER + 3u);
            EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));

            // WM_QUIT passes any range.
            PostQuitMessage(0);
            EXPECT_EQ(GetMessageW(&message, nullptr, WM_USER + 5, WM_USER + 5), 0);
            // WM_USER + 1 was peeked without removal and then passed over by the filters, so it is
            // still waiting.
            EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER + 1}));

            // There are no windows yet, so no window filter is valid.
            const HWND someWindow = reinterpret_cast<HWND>(0x1234);
            SetLastError(0);
            EXPECT_FALSE(PeekMessageW(&message, someWindow, 0, 0, PM_REMOVE));
            EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
            EXPECT_EQ(GetMessageW(&message, someWindow, 0, 0), -1);
            EXPECT_EQ(GetMessageW(nullptr, nullptr, 0, 0), -1);
        })
        .join();
}

TEST(User32Queue, RefusesPostsBeyondTheQuota)
{
    std::thread(
        []
        {
            makeQueue();
            const DWORD self = GetCurrentThreadId();
            // The quota counts waiting messages: 10000 fit, the next is refused, and draining
            // makes room again.
            for (int i = 0; i < 10000; ++i)
                ASSERT_TRUE(PostThreadMessageW(self, WM_USER, 0, 0));
            SetLastError(0);
            EXPECT_FALSE(PostThreadMessageW(self, WM_USER, 0, 0));
            EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
            EXPECT_EQ(drain().size(), 10000u);
            EXPECT_TRUE(PostThreadMessageW(self, WM_USER, 0, 0));
        })
        .join();
}

TEST(User32Queue, GetMessageWakesForAPostFromAnotherThread)
{
    std::thread(
        []
        {
            makeQueue();
            const DWORD self = GetCurrentThreadId();
            MSG message{};
            // The post may come before GetMessageW is called or while it sleeps; the queue has to
            // exist first, or the post would fail.
            std::thread poster([self] { PostThreadMessageW(self, WM_USER, 99, 0); });
            EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
            EXPECT_EQ(message.wParam, 99u);
            EXPECT_EQ(message.hwnd, nullptr);
            poster.join();
        })
        .join();
}

TEST(User32Timer, DueTimerYieldsOneMessageHoweverLongItWaited)
{
    std::thread(
        []
        {
            const UINT_PTR timer = SetTimer(nullptr, 0, 50, nullptr);
            Sleep(220); // four intervals
            MSG message{};
            EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
            EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
            EXPECT_EQ(message.wParam, timer);
            EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));

            // GetMessage sleeps until the next interval is over.
            EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
            EXPECT_EQ(message.message, WM_TIMER);
            EXPECT_EQ(message.wParam, timer);

            EXPECT_TRUE(KillTimer(nullptr, timer));
            // Longer than the 50 ms interval, so a timer still running would show up in the drain.
            Sleep(60);
            EXPECT_TRUE(drain().empty());
            SetLastError(0);
            EXPECT_FALSE(KillTimer(nullptr, timer));
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        })
        .join();
}

TEST(User32Timer, DispatchCallsTheProcedureOfARunningTimerOnly)
{
    std::thread(
        []
        {
            firedTimers.clear();
            const UINT_PTR timer = SetTimer(nullptr, 0, 10, &recordTimer);
            MSG message{};
            ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
            EXPECT_EQ(message.lParam, reinterpret_cast<LPARAM>(&recordTimer));
            DispatchMessageW(&message);
            EXPECT_EQ(firedTimers, (std::vector<UINT_PTR>{timer}));

            // A posted imitation with another ID, or the real one after the timer
            // stopped, calls nothing.
            MSG forged = message;
            // The copy still carries the procedure's address in lParam, so the ID has to be
            // matched against the running timers.
            forged.wParam = timer + 1000;
            DispatchMessageW(&forged);
            KillTimer(nullptr, timer);
            DispatchMessageW(&message);
            EXPECT_EQ(firedTimers.size(), 1u);
        })
        .join();
}

TEST(User32Timer, SettingARunningTimerRestartsItUnderItsId)
{
    std::thread(
        []
        {
            const UINT_PTR first = SetTimer(nullptr, 0, 1000, nullptr);
            const UINT_PTR second = SetTimer(nullptr, 0, 1000, nullptr);
            EXPECT_NE(first, 0u);
            EXPECT_NE(first, second);
            // The interval drops from 1000 to 10 ms, so the message read next comes from this
            // timer well before the second one is due.
            EXPECT_EQ(SetTimer(nullptr, first, 10, &recordTimer), first);
            MSG message{};
            ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
            EXPECT_EQ(message.wParam, first);
            EXPECT_EQ(message.lParam, reinterpret_cast<LPARAM>(&recordTimer));

            // An ID that is not running gives a new timer.
            const UINT_PTR third = SetTimer(nullptr, 987654, 1000, nullptr);
            EXPECT_NE(third, 987654u);
            for (UINT_PTR id : {first, second, third})
                EXPECT_TRUE(KillTimer(nullptr, id));
            EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x1234), 1, 10, nullptr), 0u);
        })
        .join();
}
