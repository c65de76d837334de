#pragma once

// Fixed-size rings in non-paged memory. CSimpleBuffer holds the storage and the
// counters; the element-specific pushes and pops live in the subclasses here and
// in vpbuffer.h. Each ring has one producer and one consumer: the lock covers only
// the fill and free counters, since only the producer moves the write index and
// only the consumer the read index.

#include "driver/cfunc.h"

class CSimpleBuffer : public CPoolObject
{
public:
    CSimpleBuffer();
    ~CSimpleBuffer();

    CSimpleBuffer(const CSimpleBuffer&) = delete;
    CSimpleBuffer& operator=(const CSimpleBuffer&) = delete;

    // Allocates count x elementSize zeroed bytes. 0 on success, -1 on failure.
    int createBuffer(LONG count, LONG elementSize);
    void deleteBuffer();
    // Empties the ring.
    void resetBuffer();

    bool hasStorage() const { return data != nullptr; }
    LONG getFill();
    LONG getFree();

protected:
    BYTE* elementAt(LONG index) const { return data + SIZE_T(index) * SIZE_T(elementSize); }
    LONG advance(LONG index, LONG count) const { return (index + count) % capacity; }
    // Counter updates after a copy, under the lock.
    void commitWrite(LONG count);
    void commitRead(LONG count);

    BYTE* data = nullptr;
    LONG fill = 0;
    LONG free = 0;
    LONG writeIndex = 0;
    LONG readIndex = 0;
    LONG capacity = 0;
    LONG elementSize = 0;
    KSPIN_LOCK lock;
};

// A ring of status-text bytes. It has several writers (trace points in transfer
// completion, transfer preparation, the stream callbacks and the property
// handler), so its copies are made under the lock as well.
class CDevStatusBuffer : public CSimpleBuffer
{
public:
    // Stores all n bytes and returns n, or stores nothing and returns 0.
    LONG pushData(const BYTE* bytes, LONG n);
    // Moves min(max, fill) bytes to out and returns their number.
    LONG popData(BYTE* out, LONG max);
};
