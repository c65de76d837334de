/*
 * Lets threads read together or one write alone. Readers change the count and the event only while
 * holding the mutex, so the two agree whenever a writer gets it.
 */
#include "base/freadwritelock.h"

#include <initializer_list>

FReadWriteLock::FReadWriteLock()
    : mutex(CreateMutexW(nullptr, FALSE, nullptr)), noReaders(CreateEventW(nullptr, TRUE, TRUE, nullptr)),
      readerCount(CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr))
{
}

FReadWriteLock::~FReadWriteLock()
{
    close();
}

bool FReadWriteLock::isValid() const
{
    return mutex && noReaders && readerCount;
}

void FReadWriteLock::beginRead()
{
    WaitForSingleObject(mutex, INFINITE);
    LONG readersBefore = 0;
    ReleaseSemaphore(readerCount, 1, &readersBefore);
    // Only the first reader has to close the event to writers.
    if (readersBefore == 0)
        ResetEvent(noReaders);
    ReleaseMutex(mutex);
}

void FReadWriteLock::endRead()
{
    const HANDLE both[] = {mutex, readerCount};
    WaitForMultipleObjects(2, both, TRUE, INFINITE); // takes this reader's unit
    // Reads the remaining count by adding a unit and taking it back at once.
    LONG readersLeft = 0;
    // The call reports the count before its own unit: when one of three readers leaves, that is 2.
    ReleaseSemaphore(readerCount, 1, &readersLeft);
    WaitForSingleObject(readerCount, 0);
    if (readersLeft == 0)
        SetEvent(noReaders);
    ReleaseMutex(mutex);
}

void FReadWriteLock::beginWrite()
{
    const HANDLE both[] = {mutex, noReaders};
    // Taking the mutex alone first would block endRead, which needs it, and the readers could
    // never finish.
    WaitForMultipleObjects(2, both, TRUE, INFINITE);
}

void FReadWriteLock::endWrite()
{
    // A mutex belongs to a thread, so the thread that began the write must end it.
    ReleaseMutex(mutex);
}

void FReadWriteLock::close()
{
    for (HANDLE* handle : {&mutex, &noReaders, &readerCount})
    {
        if (*handle)
            CloseHandle(*handle);
        *handle = nullptr;
    }
}
