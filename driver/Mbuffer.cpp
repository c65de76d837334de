/*
 * Keeps a ring in non-paged pool, with a byte variant for several writers. Nothing can be stored
 * before createBuffer succeeds; from then on fill and free move against each other and add up to
 * capacity, while both indexes wrap through advance. commitWrite and commitRead only book a copy
 * made by the caller, whereas pushData and popData copy and book under one hold of the lock.
 */
#include "driver/Mbuffer.h"

#include <cstring>

CSimpleBuffer::CSimpleBuffer()
{
    KeInitializeSpinLock(&lock);
}

CSimpleBuffer::~CSimpleBuffer()
{
    deleteBuffer();
}

int CSimpleBuffer::createBuffer(LONG count, LONG size)
{
    // A ring that still has storage is refused, so deleteBuffer has to come before a new size.
    if (data || count <= 0 || size <= 0)
        return -1;
    void* storage = exAllocatePool(NonPagedPool, SIZE_T(count) * SIZE_T(size));
    if (!storage)
        return -1;
    std::memset(storage, 0, SIZE_T(count) * SIZE_T(size));

    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    data = static_cast<BYTE*>(storage);
    elementSize = size;
    capacity = count;
    free = count;
    fill = 0;
    writeIndex = 0;
    readIndex = 0;
    KeReleaseSpinLock(&lock, oldIrql);
    return 0;
}

void CSimpleBuffer::deleteBuffer()
{
    if (!data)
        return;
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    // The pointer is taken out under the lock and freed after it, so a pushData or popData waiting
    // for the lock finds null and moves nothing.
    BYTE* storage = data;
    data = nullptr;
    fill = free = writeIndex = readIndex = capacity = 0;
    KeReleaseSpinLock(&lock, oldIrql);
    exFreePool(storage);
}

void CSimpleBuffer::resetBuffer()
{
    if (!data)
        return;
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    writeIndex = readIndex = fill = 0;
    free = capacity;
    KeReleaseSpinLock(&lock, oldIrql);
}

LONG CSimpleBuffer::getFill()
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    LONG result = fill;
    KeReleaseSpinLock(&lock, oldIrql);
    return result;
}

LONG CSimpleBuffer::getFree()
{
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    LONG result = free;
    KeReleaseSpinLock(&lock, oldIrql);
    return result;
}

void CSimpleBuffer::commitWrite(LONG count)
{
    // With capacity 8, index 6 and count 5 the new index is 11 % 8 = 3. Capacity must not be 0
    // here.
    writeIndex = advance(writeIndex, count);
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    fill += count;
    free -= count;
    KeReleaseSpinLock(&lock, oldIrql);
}

void CSimpleBuffer::commitRead(LONG count)
{
    readIndex = advance(readIndex, count);
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    fill -= count;
    free += count;
    KeReleaseSpinLock(&lock, oldIrql);
}

LONG CDevStatusBuffer::pushData(const BYTE* bytes, LONG n)
{
    if (!bytes || n <= 0)
        return 0;
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    if (!data || n > free)
    {
        KeReleaseSpinLock(&lock, oldIrql);
        return 0;
    }
    // Steps are single bytes whatever elementSize says, so capacity counts bytes in this ring.
    for (LONG i = 0; i < n; i++)
    {
        data[writeIndex] = bytes[i];
        writeIndex = advance(writeIndex, 1);
    }
    fill += n;
    free -= n;
    KeReleaseSpinLock(&lock, oldIrql);
    return n;
}

LONG CDevStatusBuffer::popData(BYTE* out, LONG max)
{
    if (!out || max <= 0)
        return 0;
    KIRQL oldIrql;
    KeAcquireSpinLock(&lock, &oldIrql);
    LONG n = !data ? 0 : max < fill ? max : fill;
    for (LONG i = 0; i < n; i++)
    {
        out[i] = data[readIndex];
        readIndex = advance(readIndex, 1);
    }
    fill -= n;
    free += n;
    KeReleaseSpinLock(&lock, oldIrql);
    return n;
}
