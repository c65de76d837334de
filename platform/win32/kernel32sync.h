#pragma once

// Handles, waits and synchronisation objects of the base services: events,
// semaphores, mutexes and critical sections.
//
// Object names (the last argument of the Create functions) would make an
// object visible to other processes; nothing in this system shares objects
// that way, so every object is private to the process and its name is not
// looked at.

#include "platform/win32/wintypes.h"

// Closes a handle of any kind. FALSE (ERROR_INVALID_HANDLE) when it is not open.
BOOL CloseHandle(HANDLE object);

// Results of the waits.
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// Waits until the object is signalled or the time (INFINITE for none) is up.
// Taking a signalled object consumes it where its kind says so: an auto-reset
// event resets, a semaphore loses one unit, a mutex becomes owned.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

// Waits for any one (waitAll FALSE: the result is WAIT_OBJECT_0 plus the index
// of the lowest signalled object, the only one taken) or all of the objects
// (all taken together, nothing taken before all are signalled). WAIT_FAILED
// for a bad handle, a count of 0 or above MAXIMUM_WAIT_OBJECTS, or an object
// named twice in a wait for all (ERROR_INVALID_PARAMETER).
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

// Events: manual-reset events stay signalled until reset; auto-reset events
// release one waiting thread and reset themselves.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting at this moment (one of them for an auto-reset
// event) and leaves the event reset; with nobody waiting nothing happens.
BOOL PulseEvent(HANDLE event);

// Semaphores. Creation fails (ERROR_INVALID_PARAMETER) unless
// 0 <= initialCount <= maximumCount and maximumCount > 0.
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCWSTR name);
// Adds count units (count > 0) and reports the count before. Fails with
// ERROR_TOO_MANY_POSTS, changing nothing, when the maximum would be passed.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LONG* previousCount);

// Mutexes: owned by one thread, which may take it again and must release it
// as often. Releasing a mutex the caller does not own fails with ERROR_NOT_OWNER.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// Critical sections: a recursive lock within the process, kept in the
// caller's storage. The owner may enter again and must leave as often.
struct CRITICAL_SECTION
{
    alignas(8) BYTE opaque[40];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
// Enters when no other thread owns the section; never waits.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
