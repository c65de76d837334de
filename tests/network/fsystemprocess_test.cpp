/*
 * Starts real system programs as child processes and checks how their end is noticed: by waiting,
 * by polling, by stop() or by a monitor that calls a listener. A child that started is reported to
 * its listener once, whichever of these sees the end first, and a failed start is not reported.
 * The listener counts in an atomic so that a report from another thread can be read here.
 */
#include "network/fsystemprocess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace
{

class CountingListener : public IProcessListener
{
public:
    void processEnded(FSystemProcess*) override { ++ended; }
    std::atomic<int> ended{0};
};

// Checks once more after the loop, so a condition that turns true during the last sleep still
// counts; a condition that stays false ends the wait instead of hanging the test.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    for (int waited = 0; waited < milliseconds; waited += 10)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(FSystemProcess, EachArgumentReachesTheChildAsItIsWithoutAShell)
{
    FSystemProcess process("/usr/bin/printf", nullptr, FSystemProcess::kCaptureOutput);
    // A shell would split "b c", run the echo and expand the last two. printf repeats its format
    // for each argument, so the brackets show where each one starts and ends.
    ASSERT_TRUE(process.start({"[%s]", "a", "b c", "; echo injected", "$(id)", "*"})) << process.getErrorText();
    // Reading comes before waiting: a child blocked on a full pipe would not end.
    const std::string output = process.readAllOutput();
    ASSERT_TRUE(process.waitForEnd(5000));
    EXPECT_EQ(output, "[a][b c][; echo injected][$(id)][*]");
    EXPECT_EQ(process.getExitCode(), 0);
}

TEST(FSystemProcess, AProgramThatCannotStartIsAClearError)
{
    const struct
    {
        const char* path;
        const char* says;
    } cases[] = {
        {"/no/such/program", "No such file"},
        {"/etc/passwd", "not an executable"},
        {"/usr/bin", "not an executable"},
    };
    for (const auto& c : cases)
    {
        CountingListener listener;
        FSystemProcess process(c.path, &listener, 0);
        EXPECT_FALSE(process.start({})) << c.path;
        EXPECT_NE(process.getErrorText().find(c.says), std::string::npos) << process.getErrorText();
        EXPECT_FALSE(process.isRunning());
        EXPECT_FALSE(process.poll());
        process.stop();
        EXPECT_EQ(listener.ended, 0);
    }
}

TEST(FSystemProcess, TheMonitorTellsTheListenerOnceAndEndsWithTheLastChild)
{
    CountingListener listener;
    {
        FSystemProcess process("/bin/sleep", &listener, 0);
        ASSERT_TRUE(process.start({"0.1"}));
        EXPECT_TRUE(FSystemProcess::isMonitorRunning());
        ASSERT_TRUE(waitFor([&] { return listener.ended == 1; }));
        EXPECT_TRUE(process.poll());
        process.stop();
        EXPECT_EQ(listener.ended, 1);
    }
    EXPECT_TRUE(waitFor([] { return !FSystemProcess::isMonitorRunning(); }, 2000));
}

TEST(FSystemProcess, AChildWithoutAListenerIsNotWatchedAndStopEndsIt)
{
    FSystemProcess process("/bin/sleep", nullptr, 0);
    ASSERT_TRUE(process.start({"30"}));
    // The monitor is shared by the process, so this relies on the test before having waited for
    // its end.
    EXPECT_FALSE(FSystemProcess::isMonitorRunning());
    EXPECT_TRUE(process.poll());
    const auto start = std::chrono::steady_clock::now();
    process.stop();
    EXPECT_FALSE(process.isRunning());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Death by a signal is 128 plus its number: 128 + 9 = 137.
    EXPECT_EQ(process.getExitCode(), 128 + SIGKILL);
}

TEST(FSystemProcess, WithKeepRunningTheChildOutlivesStopAndTheObject)
{
    std::int32_t pid = 0;
    {
        FSystemProcess process("/bin/sleep", nullptr, FSystemProcess::kKeepRunning);
        ASSERT_TRUE(process.start({"30"}));
        pid = process.getProcessId();
        process.stop();
    }
    // Signal 0 only asks whether the process exists.
    EXPECT_EQ(::kill(pid, 0), 0);
    ::kill(pid, SIGKILL);
}

TEST(FSystemProcess, StoppingAChildThatEndedTellsTheListenerOnce)
{
    CountingListener listener;
    FSystemProcess process("/bin/true", &listener, 0);
    ASSERT_TRUE(process.start({}));
    ASSERT_TRUE(process.waitForEnd(5000));
    process.stop();
    // Leaves time for a wrong second report to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(listener.ended, 1);
}

} // namespace
