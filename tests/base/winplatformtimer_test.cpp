#include "base/winplatformtimer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct TimerLog : ITimerCallback
{
    std::vector<WinPlatformTimer*> calls;
    void onTimer(WinPlatformTimer* timer) override { calls.push_back(timer); }
};

// Runs the message loop until the log has the wanted number of calls.
void pumpUntil(const TimerLog& log, std::size_t calls)
{
    MSG message{};
    while (log.calls.size() < calls && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
}
} // namespace

TEST(WinPlatformTimer, CallsBackOnTheCreatingThreadUntilStopped)
{
    std::thread(
        []
        {
            TimerLog fast;
            TimerLog slow;
            WinPlatformTimer* first = WinPlatformTimer::create(&fast, 10);
            WinPlatformTimer* second = WinPlatformTimer::create(&slow, 10);
            ASSERT_NE(first, nullptr);
            ASSERT_NE(second, nullptr);
            EXPECT_STREQ(first->className(), "FObject");

            pumpUntil(fast, 2);
            EXPECT_EQ(fast.calls, (std::vector<WinPlatformTimer*>{first, first}));

            second->stop();
            EXPECT_FALSE(second->isRunning());
            const std::size_t slowCalls = slow.calls.size();
            pumpUntil(fast, 5);
            EXPECT_EQ(slow.calls.size(), slowCalls); // a stopped timer calls nothing

            first->release(); // stops it
            second->release();
        })
        .join();
}

TEST(WinPlatformTimer, ThreadsOwnTimersAtTheSameTime)
{
    // Two threads start, run and stop timers at the same time: the list of
    // running timers is shared by every thread, and each timer's callback
    // must hear only of that timer.
    auto ownTimers = []
    {
        for (int round = 0; round < 20; ++round)
        {
            TimerLog fast;
            TimerLog idle;
            WinPlatformTimer* idleTimer = WinPlatformTimer::create(&idle, 60000);
            WinPlatformTimer* fastTimer = WinPlatformTimer::create(&fast, 10);
            ASSERT_NE(idleTimer, nullptr);
            ASSERT_NE(fastTimer, nullptr);
            pumpUntil(fast, 1);
            EXPECT_EQ(fast.calls, (std::vector<WinPlatformTimer*>{fastTimer}));
            EXPECT_TRUE(idle.calls.empty());
            fastTimer->release();
            idleTimer->release();
        }
    };
    std::thread first(ownTimers);
    std::thread second(ownTimers);
    first.join();
    second.join();
}
