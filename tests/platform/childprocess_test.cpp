#include "platform/win32/childprocess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A monitor thread looks for a child's end again and again while its owner
// waits for it, and one of them may end it: each sees the end, and all see
// the one exit code, whichever of them collected the child.
TEST(ChildProcess, ThreadsLookingForItsEndAtOnceSeeOneEndAndOneExitCode)
{
    const struct
    {
        const char* name;
        const char* program;
        std::vector<std::string> arguments;
        bool killed; // by the first of the threads
        std::int32_t exitCode;
    } cases[] = {
        {"ends by itself", "/bin/sh", {"-c", "exit 3"}, false, 3},
        {"killed by one of them", "/bin/sleep", {"60"}, true, 128 + SIGKILL},
    };
    constexpr int kThreads = 4;
    for (const auto& c : cases)
    {
        win32::ChildProcess child;
        ASSERT_EQ(child.start(c.program, c.arguments, false), "") << c.name;
        std::latch together(kThreads);
        std::vector<std::int32_t> seen(kThreads, -2);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back(
                [&, i]
                {
                    together.arrive_and_wait();
                    if (i == 0 && c.killed)
                        child.kill();
                    if (i % 2 == 0)
                        EXPECT_TRUE(child.waitForEnd(-1));
                    else
                        while (!child.hasEnded())
                            std::this_thread::yield();
                    seen[i] = child.getExitCode();
                });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(seen, std::vector<std::int32_t>(kThreads, c.exitCode)) << c.name;
    }
}
} // namespace
