/*
 * Implements waitable events in user mode with a mutex and a condition variable per event. A
 * handle is the Event's own address, and each call passes it through eventFrom before using it.
 * SetEvent changes the flag under the mutex and wakes the waiters, which test it again themselves.
 */
#include "platform/win32/dmusicsync.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

namespace
{
constexpr DWORD eventMagic = 0x45564E54; // marks live event objects

struct Event
{
    DWORD magic = eventMagic;
    bool manualReset = false;
    bool signalled = false;
    std::mutex mutex;
    std::condition_variable changed;
};

// Null and INVALID_HANDLE_VALUE are ruled out before magic is read through the pointer.
Event* eventFrom(HANDLE handle)
{
    auto* event = static_cast<Event*>(handle);
    return event && event != INVALID_HANDLE_VALUE && event->magic == eventMagic ? event : nullptr;
}
} // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    if (name)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* event = new (std::nothrow) Event;
    if (!event)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    return event;
}

BOOL SetEvent(HANDLE handle)
{
    Event* event = eventFrom(handle);
    if (!event)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(event->mutex);
        event->signalled = true;
    }
    // Every waiter wakes, but on an auto-reset event the first to take the mutex clears the flag
    // and the rest go on waiting.
    event->changed.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle)
{
    Event* event = eventFrom(handle);
    if (!event)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(event->mutex);
    event->signalled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    Event* event = eventFrom(handle);
    if (!event)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::unique_lock<std::mutex> lock(event->mutex);
    auto isSignalled = [event] { return event->signalled; };
    // With 0 milliseconds the flag is tested once and the call returns without sleeping.
    if (milliseconds == INFINITE)
        event->changed.wait(lock, isSignalled);
    else if (!event->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), isSignalled))
        return WAIT_TIMEOUT;
    if (!event->manualReset)
        event->signalled = false;
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle)
{
    Event* event = eventFrom(handle);
    if (!event)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // No thread may still be waiting here, because the mutex and condition variable are destroyed
    // with the event.
    event->magic = 0;
    delete event;
    return TRUE;
}
