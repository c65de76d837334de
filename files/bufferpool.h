#pragma once

// BufferPool: memory of byte buffers given back after use, kept for the next
// user. Writers that need a working buffer for every object they write take
// it from a pool instead of allocating and freeing it each time.
//
// The pool is an array of CmBuffer objects that hold the returned memory. A
// request takes the first pooled block that is large enough (no best fit);
// returned blocks join the end. The pool's own operations may be used from
// several threads at once: they look at and change the array under one lock
// and work on the buffers outside it. The array is not owning; the pool
// releases its buffers itself.

#include "base/cmarray.h"
#include "base/flock.h"

#include <cstdint>

class Buffer;
class CmBuffer;

class BufferPool : public CmArray
{
public:
    BufferPool();
    BufferPool(const BufferPool&) = delete;
    BufferPool& operator=(const BufferPool&) = delete;
    ~BufferPool() override;

    // Gives target at least size bytes. A target without memory takes over
    // the first pooled block of at least size bytes; otherwise (nothing fits,
    // or target has memory) target is sized to exactly size bytes. The fill
    // size of the result is 0 when the block came from the pool. Size 0, or
    // more than a Buffer can hold, does nothing.
    void acquire(Buffer& target, std::uint32_t size);
    // Takes source's memory into the pool; source is left empty. Nothing when
    // source has no memory.
    void release(Buffer& source);

    // The same with whole buffer objects: getBuffer hands out (with its
    // reference) the first pooled buffer of at least size bytes, or a new one
    // of that size; putBuffer adopts the caller's reference: a buffer with
    // memory joins the pool, one without is released.
    CmBuffer* getBuffer(std::uint32_t size);
    void putBuffer(CmBuffer* buffer);

    // Frees pooled buffers from the end until at most count remain; a
    // negative count does nothing.
    void trim(std::int32_t count);

    // CmObject's release, which the pool's release(Buffer&) would hide.
    using CmArray::release;

private:
    // Removes and answers the first pooled buffer of at least size bytes, or
    // null. The caller holds the lock.
    CmBuffer* takeFirstFitting(std::uint32_t size);
    // Adds a buffer that holds memory, emptied of its content.
    void pool(CmBuffer* buffer);

    FLock lock;
};
