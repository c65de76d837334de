/*
 * The waiter and the input thread meet in a small state under one lock: expect sets the kind, an
 * arrival of that kind sets arrived, and wait consumes it. Call expect before sending and wait
 * afterwards. The semaphore only wakes the waiter, which then reads the state again.
 */
#include "uploader/pquellbridgereplies.h"

#include "base/lockscope.h"
#include "platform/win32.h"

void PQuellbridgeReplies::expect(Expected kind)
{
    LockScope<FLock> scope(lock);
    expected = kind;
    arrived = false;
}

bool PQuellbridgeReplies::wait(std::int32_t milliseconds)
{
    const DWORD limit = static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds);
    const DWORD start = GetTickCount();
    for (;;)
    {
        std::int32_t remaining = 0;
        {
            LockScope<FLock> scope(lock);
            // Tested before the time, so an answer that is already there succeeds even with a
            // limit of 0. A cancel outranks an arrival.
            if (arrived && !cancelled)
            {
                expected = Expected::Nothing;
                arrived = false;
                return true;
            }
            // Unsigned difference: right across the counter's wrap.
            const DWORD elapsed = GetTickCount() - start;
            if (cancelled || elapsed >= limit)
            {
                // From here on a late acknowledgement counts as a stray and a late version reply
                // is refused.
                expected = Expected::Nothing;
                return false;
            }
            remaining = static_cast<std::int32_t>(limit - elapsed);
        }
        // The doorbell may still ring for an arrival that an earlier wait
        // already took: the state above decides, the ring only wakes.
        doorbell.wait(remaining);
    }
}

QuellbridgeProtocol::DeviceVersions PQuellbridgeReplies::lastVersions()
{
    LockScope<FLock> scope(lock);
    return versions;
}

void PQuellbridgeReplies::acknowledgementArrived()
{
    {
        LockScope<FLock> scope(lock);
        if (expected != Expected::Acknowledgement || arrived)
        {
            ++strayCount;
            return;
        }
        arrived = true;
    }
    // Rung after the lock is released, so the woken waiter does not run straight into it.
    doorbell.release();
}

bool PQuellbridgeReplies::versionReplyArrived(const QuellbridgeProtocol::DeviceVersions& reply)
{
    {
        LockScope<FLock> scope(lock);
        if (expected != Expected::VersionReply || arrived)
            return false;
        versions = reply;
        arrived = true;
    }
    doorbell.release();
    return true;
}

void PQuellbridgeReplies::beginImage()
{
    LockScope<FLock> scope(lock);
    strayCount = 0;
}

std::int32_t PQuellbridgeReplies::strays()
{
    LockScope<FLock> scope(lock);
    return strayCount;
}

void PQuellbridgeReplies::cancel()
{
    {
        LockScope<FLock> scope(lock);
        cancelled = true;
    }
    doorbell.release();
}
