#pragma once

// FSemaphore: a counting semaphore. Every unit released is taken by exactly
// one wait.

#include "platform/win32.h"

#include <cstdint>

class FSemaphore
{
public:
    static constexpr std::int32_t kMaximumCount = 0x7FFFFFFF;

    explicit FSemaphore(std::int32_t initialCount = 0);
    FSemaphore(const FSemaphore&) = delete;
    FSemaphore& operator=(const FSemaphore&) = delete;
    ~FSemaphore();

    // Takes one unit, waiting up to the time given (negative: no limit); true when taken.
    bool wait(std::int32_t milliseconds);
    void release(std::int32_t count = 1);
    // False when the semaphore could not be made (a bad initial count).
    bool isValid() const { return semaphore != nullptr; }

private:
    HANDLE semaphore;
};
