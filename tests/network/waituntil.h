#pragma once

// waitUntil: waits for a state another thread brings about, looking at it
// every few milliseconds; bounded, so that a fault fails the test instead of
// hanging it.

#include <chrono>
#include <thread>

// Whether the condition came true within 30 seconds.
template <typename Condition> [[nodiscard]] bool waitUntil(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
