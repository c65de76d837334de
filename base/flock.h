#pragma once

// FLock: a recursive lock within the process (a critical section). The thread
// that holds it may lock again and must unlock as often. Use LockScope
// (lockscope.h) to hold it for the length of a block.

#include "platform/win32.h"

class FLock
{
public:
    // The name is for the reader of the code only; it is not kept.
    explicit FLock(const char* name = nullptr);
    FLock(const FLock&) = delete;
    FLock& operator=(const FLock&) = delete;
    virtual ~FLock();

    virtual void lock();
    virtual void unlock();
    // Takes the lock when no other thread holds it; never waits.
    virtual bool tryLock();

private:
    CRITICAL_SECTION section;
};
