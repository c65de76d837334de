#pragma once

// FReadWriteLock: any number of readers or one writer.
//
// Three system objects: a mutex that a writer holds for the whole write and
// a reader only while it registers or leaves; a semaphore whose count is the
// number of active readers; and a manual-reset event that is signalled while
// no reader is active. A writer waits for the mutex and the event together,
// so it holds nothing while readers finish, and readers wait only while a
// writer holds the mutex.

#include "platform/win32.h"

class FReadWriteLock
{
public:
    FReadWriteLock();
    FReadWriteLock(const FReadWriteLock&) = delete;
    FReadWriteLock& operator=(const FReadWriteLock&) = delete;
    ~FReadWriteLock();

    // False when one of the system objects could not be made.
    bool isValid() const;

    void beginRead();
    void endRead();
    void beginWrite();
    void endWrite();

    // Closes the system objects; the lock is unusable afterwards.
    void close();

private:
    HANDLE mutex;
    HANDLE noReaders;
    HANDLE readerCount;
};
