/*
 * Maps each lock operation onto one Win32 critical section call; the section lives as long as the
 * object.
 */
#include "base/flock.h"

FLock::FLock(const char*)
{
    InitializeCriticalSection(&section);
}

FLock::~FLock()
{
    DeleteCriticalSection(&section);
}

void FLock::lock()
{
    EnterCriticalSection(&section);
}

void FLock::unlock()
{
    LeaveCriticalSection(&section);
}

bool FLock::tryLock()
{
    return TryEnterCriticalSection(&section) != FALSE;
}
