/*
 * Wraps a Win32 semaphore handle, owned from construction to destruction, whose waits take one
 * unit each.
 */
#include "base/fsemaphore.h"

FSemaphore::FSemaphore(std::int32_t initialCount)
    : semaphore(CreateSemaphoreW(nullptr, initialCount, kMaximumCount, nullptr))
{
}

FSemaphore::~FSemaphore()
{
    if (semaphore)
        CloseHandle(semaphore);
}

bool FSemaphore::wait(std::int32_t milliseconds)
{
    const DWORD limit = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
    // A timeout and a failed wait both come back as false.
    return WaitForSingleObject(semaphore, limit) == WAIT_OBJECT_0;
}

void FSemaphore::release(std::int32_t count)
{
    ReleaseSemaphore(semaphore, count, nullptr);
}
