/*
 * Puts events, semaphores, mutexes and waits on top of the layer's kernel objects, and critical
 * sections directly on pthread mutexes. The Create calls make an object and open a handle to it;
 * the other calls turn the handle back into a typed reference, which they hold until they return.
 * Both wait calls end in waitForObjects, a single wait being a wait for one. Security attributes
 * are ignored, as names are.
 */
#include "platform/win32/kernel32sync.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/syncobjects.h"

#include <new>
#include <pthread.h>

using namespace win32;

namespace
{
// Takes the reference by value, so it ends with this call and the caller is left with the handle
// alone.
template <class T> HANDLE handleFor(KernelRef<T> object)
{
    return openHandle(object.get());
}

HANDLE createSemaphore(LONG initialCount, LONG maximumCount)
{
    // Initial 0 or 1 with a maximum of 1 passes; 2 with a maximum of 1, or a maximum of 0, is
    // refused.
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return handleFor(makeKernelObject<Semaphore>(initialCount, maximumCount));
}

HANDLE createMutex(BOOL initialOwner)
{
    // 0 is passed for a mutex that starts without an owner; it is no thread's id.
    return handleFor(makeKernelObject<Mutex>(initialOwner ? GetCurrentThreadId() : 0));
}

// Sets no error of its own when the handle does not lead to an event; that is left to
// objectFromHandleAs.
template <class Action> BOOL withEvent(HANDLE handle, Action action)
{
    KernelRef<Event> event = objectFromHandleAs<Event>(handle);
    if (!event)
        return FALSE;
    action(*event);
    return TRUE;
}

// The mutex was built by placement new inside a byte array, so std::launder is needed to get a
// valid pointer to it. The assertions stop the build on a host whose mutex does not fit the
// caller's storage.
pthread_mutex_t* lockIn(LPCRITICAL_SECTION section)
{
    static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::opaque));
    static_assert(alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION));
    return std::launder(reinterpret_cast<pthread_mutex_t*>(section->opaque));
}
} // namespace

BOOL CloseHandle(HANDLE object)
{
    return closeHandle(object) ? TRUE : FALSE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    // Checked before anything else, because the arrays below have exactly MAXIMUM_WAIT_OBJECTS
    // places.
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // held keeps the references for the length of the wait; objects lists the same objects as
    // plain pointers, in the caller's order, so that an index in the result fits the caller's
    // array.
    KernelRef<WaitableObject> held[MAXIMUM_WAIT_OBJECTS];
    WaitableObject* objects[MAXIMUM_WAIT_OBJECTS];
    for (DWORD i = 0; i < count; ++i)
    {
        held[i] = objectFromHandleAs<WaitableObject>(handles[i]);
        if (!held[i] || !held[i]->isWaitable())
        {
            setInvalidHandleError();
            return WAIT_FAILED;
        }
        // The check that follows compares objects, not handles, so two handles to one object are
        // refused as well.
        objects[i] = held[i].get();
        // Taking one object twice in a single step is not defined; the system refuses it too.
        for (DWORD j = 0; waitAll && j < i; ++j)
            if (objects[j] == objects[i])
            {
                SetLastError(ERROR_INVALID_PARAMETER);
                return WAIT_FAILED;
            }
    }
    return waitForObjects(objects, count, waitAll != FALSE, milliseconds);
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR)
{
    return handleFor(makeKernelObject<Event>(manualReset != FALSE, initialState != FALSE));
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR)
{
    return handleFor(makeKernelObject<Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event)
{
    return withEvent(event, [](Event& e) { e.set(); });
}

BOOL ResetEvent(HANDLE event)
{
    return withEvent(event, [](Event& e) { e.reset(); });
}

BOOL PulseEvent(HANDLE event)
{
    return withEvent(event, [](Event& e) { e.pulse(); });
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR)
{
    return createSemaphore(initialCount, maximumCount);
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR)
{
    return createSemaphore(initialCount, maximumCount);
}

BOOL ReleaseSemaphore(HANDLE handle, LONG count, LONG* previousCount)
{
    KernelRef<Semaphore> semaphore = objectFromHandleAs<Semaphore>(handle);
    if (!semaphore)
        return FALSE;
    if (count <= 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!semaphore->addUnits(count, previousCount))
    {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR)
{
    return createMutex(initialOwner);
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR)
{
    return createMutex(initialOwner);
}

BOOL ReleaseMutex(HANDLE handle)
{
    KernelRef<Mutex> mutex = objectFromHandleAs<Mutex>(handle);
    if (!mutex)
        return FALSE;
    // Ownership goes by thread id, the same id that createMutex records for an initial owner.
    if (!mutex->releaseBy(GetCurrentThreadId()))
    {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

// Must run once before any other call on the section. The recursive type is what lets the owner
// enter again; a default mutex could block its own thread.
void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(new (section->opaque) pthread_mutex_t, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    // No thread may hold the section or wait for it at this point; pthreads leaves destroying a
    // locked mutex undefined.
    pthread_mutex_destroy(lockIn(section));
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_lock(lockIn(section));
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_unlock(lockIn(section));
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    // For the thread that already owns the section this succeeds and counts as one more entry,
    // which needs its own LeaveCriticalSection.
    return pthread_mutex_trylock(lockIn(section)) == 0 ? TRUE : FALSE;
}
