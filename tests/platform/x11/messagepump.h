#pragma once

// The thread's message loop run until a condition holds, for tests of
// windows on a real display.

#include "platform/win32.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace x11test
{

// How long a wait runs before the test gives up. The limit only keeps a
// broken run from hanging; nothing is measured.
inline constexpr std::chrono::seconds pumpLimit{30};

// Runs the message loop until done() holds.
inline bool pumpUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + pumpLimit;
    // A thread timer wakes the loop now and then to look at done() again.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    MSG message{};
    bool reached = done();
    while (!reached && std::chrono::steady_clock::now() < limit && GetMessageW(&message, nullptr, 0, 0))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        reached = done();
    }
    KillTimer(nullptr, timer);
    return reached;
}

// Runs the message loop until done() holds, with no timer of its own: the
// loop wakes only for what reaches the thread, so that a wait the program
// must end by its own means does not end by the test's. done() is looked at
// after each message, so whatever makes it hold must leave a message (a
// window procedure posts one, say). At the limit a message of the test's
// wakes the loop to end it, and what done() says after that does not count.
inline bool pumpWithoutTimerUntil(const std::function<bool()>& done)
{
    const DWORD thread = GetCurrentThreadId();
    std::atomic<bool> gaveUp{false};
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false; // guarded by lock
    std::thread watchdog(
        [&]
        {
            std::unique_lock guard(lock);
            if (ended.wait_for(guard, pumpLimit, [&] { return finished; }))
                return;
            gaveUp = true;
            PostThreadMessageW(thread, WM_NULL, 0, 0);
        });
    MSG message{};
    bool reached = done();
    while (!reached && !gaveUp && GetMessageW(&message, nullptr, 0, 0))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        reached = !gaveUp && done();
    }
    {
        std::lock_guard guard(lock);
        finished = true;
    }
    ended.notify_all();
    watchdog.join();
    return reached;
}

// Waits until done() holds without reading the thread's messages, so that
// the program turns nothing the display sends meanwhile into what it
// follows; false at the limit.
inline bool waitWithoutReadingUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + pumpLimit;
    bool reached = done();
    while (!reached && std::chrono::steady_clock::now() < limit)
    {
        std::this_thread::yield();
        reached = done();
    }
    return reached;
}

} // namespace x11test
