/*
 * Keeps returned memory in an array of CmBuffer objects and hands it out again. Memory changes
 * hands by take: release moves it from the caller's Buffer into a new CmBuffer, and acquire moves
 * it back out and drops the emptied object. The lock covers only the search and the array changes.
 */
#include "files/bufferpool.h"

#include "base/cmbuffer.h"
#include "base/lockscope.h"

#include <limits>
#include <vector>

namespace
{

// The upper bound keeps the later cast to a signed 32-bit size from turning negative.
bool isValidSize(std::uint32_t size)
{
    return size > 0 && size <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
}

} // namespace

BufferPool::BufferPool() : CmArray(0, 10), lock("FLock") {}

BufferPool::~BufferPool()
{
    trim(0);
}

CmBuffer* BufferPool::takeFirstFitting(std::uint32_t size)
{
    // With pooled sizes 100, 500 and 300, a request for 200 takes the 500, the first that fits.
    for (std::int32_t i = 0; i < count(); ++i)
    {
        auto* buffer = static_cast<CmBuffer*>(at(i));
        if (static_cast<std::uint32_t>(buffer->getSize()) >= size)
        {
            removeAt(i);
            return buffer;
        }
    }
    return nullptr;
}

void BufferPool::pool(CmBuffer* buffer)
{
    // A pooled block is reused unchanged, but what the last user wrote into
    // it is no content of the next one.
    buffer->setFillSize(0);
    bool added = false;
    {
        LockScope<FLock> scope(lock);
        added = add(buffer);
    }
    // The array did not accept the buffer, so the reference held here is dropped or the memory
    // would leak.
    if (!added)
        buffer->release();
}

void BufferPool::acquire(Buffer& target, std::uint32_t size)
{
    if (!isValidSize(size))
        return;
    // A target that already has memory skips the pool and is resized below.
    if (!target.getData())
    {
        CmBuffer* pooled = nullptr;
        {
            LockScope<FLock> scope(lock);
            pooled = takeFirstFitting(size);
        }
        if (pooled)
        {
            target.take(*pooled);
            pooled->release();
            return;
        }
    }
    target.setSize(static_cast<std::int32_t>(size));
}

void BufferPool::release(Buffer& source)
{
    if (!source.getData())
        return;
    auto* buffer = new CmBuffer;
    buffer->take(source);
    pool(buffer);
}

CmBuffer* BufferPool::getBuffer(std::uint32_t size)
{
    // Unlike acquire, size 0 is served here: the first pooled buffer fits, whatever its size.
    if (size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return nullptr;
    {
        LockScope<FLock> scope(lock);
        if (CmBuffer* pooled = takeFirstFitting(size))
            return pooled;
    }
    return new CmBuffer(static_cast<std::int32_t>(size));
}

void BufferPool::putBuffer(CmBuffer* buffer)
{
    if (!buffer)
        return;
    if (buffer->getData())
        pool(buffer);
    else
        buffer->release();
}

void BufferPool::trim(std::int32_t remaining)
{
    if (remaining < 0)
        return;
    std::vector<CmBuffer*> freed;
    {
        LockScope<FLock> scope(lock);
        while (count() > remaining)
        {
            freed.push_back(static_cast<CmBuffer*>(at(count() - 1)));
            removeAt(count() - 1);
        }
    }
    for (CmBuffer* buffer : freed)
        buffer->release();
}
