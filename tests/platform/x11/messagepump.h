#pragma once

// The thread's message loop run until a condition holds, for tests of
// windows on a real display.

#include "platform/win32.h"

#include <chrono>
#include <functional>

namespace x11test
{

// Runs the message loop until done() holds. The limit only keeps a broken
// run from hanging; nothing is measured.
inline bool pumpUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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

} // namespace x11test
