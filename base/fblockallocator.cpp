#include "base/fblockallocator.h"

#include "base/lockscope.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr std::size_t kInUseOffset = 4;

// Headers sit wherever the sizes before them put them, so they are read and
// written bytewise rather than through an aligned record.
std::uint32_t dataSize(const std::uint8_t* segment)
{
    std::uint32_t size;
    std::memcpy(&size, segment, sizeof(size));
    return size;
}

void setDataSize(std::uint8_t* segment, std::uint32_t size)
{
    std::memcpy(segment, &size, sizeof(size));
}

bool isInUse(const std::uint8_t* segment)
{
    return segment[kInUseOffset] != 0;
}

void* use(std::uint8_t* segment)
{
    segment[kInUseOffset] = 1;
    return segment + FBlockAllocator::kHeaderSize;
}
} // namespace

FBlockAllocator::FBlockAllocator(std::uint32_t initialBlockSize) : blockSize(initialBlockSize) {}

FBlockAllocator::~FBlockAllocator()
{
    for (std::int32_t i = 0; i < blocks.count(); ++i)
        std::free(blocks.at(i)->memory);
}

std::uint8_t* FBlockAllocator::findSegment(const Block& block, std::uint32_t size)
{
    const std::uint64_t needed = std::uint64_t{size} + kHeaderSize;
    // The free segment directly before the current one, which may absorb it.
    std::uint8_t* candidate = nullptr;
    std::uint64_t offset = 0;
    while (block.size - offset >= needed)
    {
        std::uint8_t* segment = block.memory + offset;
        const std::uint32_t segmentSize = dataSize(segment);
        if (segmentSize == 0)
        {
            setDataSize(segment, size);
            return segment;
        }
        if (isInUse(segment))
            candidate = nullptr;
        else if (segmentSize < size)
        {
            if (candidate && std::uint64_t{dataSize(candidate)} + kHeaderSize + segmentSize >= size)
            {
                setDataSize(candidate, dataSize(candidate) + kHeaderSize + segmentSize);
                return candidate;
            }
            candidate = segment;
        }
        else
        {
            // Split only when the segment is more than twice the request and
            // the rest keeps a header and some data; else it goes out whole.
            if (segmentSize > std::uint64_t{size} * 2 && segmentSize - size > kHeaderSize)
            {
                setDataSize(segment, size);
                std::uint8_t* rest = segment + kHeaderSize + size;
                setDataSize(rest, segmentSize - size - kHeaderSize);
                rest[kInUseOffset] = 0;
            }
            return segment;
        }
        offset += kHeaderSize + segmentSize;
    }
    return nullptr;
}

std::uint8_t* FBlockAllocator::addBlock(std::uint32_t size)
{
    // At least twice the request, and room for its header even when the
    // request is tiny.
    std::uint64_t newSize = std::max<std::uint64_t>(blockSize, 1);
    while (newSize / 2 < size || newSize < std::uint64_t{size} + kHeaderSize)
        newSize *= 2;
    if (newSize > UINT32_MAX)
        return nullptr;
    auto* memory = static_cast<std::uint8_t*>(std::calloc(newSize, 1));
    if (!memory)
        return nullptr;
    if (!blocks.add(Block{static_cast<std::uint32_t>(newSize), memory}))
    {
        std::free(memory);
        return nullptr;
    }
    blockSize = static_cast<std::uint32_t>(newSize);
    setDataSize(memory, size);
    return memory;
}

void* FBlockAllocator::allocate(std::uint32_t size)
{
    size = std::max<std::uint32_t>(size, 1);
    LockScope<FLock> scope(lock);
    for (std::int32_t i = 0; i < blocks.count(); ++i)
        if (std::uint8_t* segment = findSegment(*blocks.at(i), size))
            return use(segment);
    std::uint8_t* segment = addBlock(size);
    return segment ? use(segment) : nullptr;
}

void FBlockAllocator::free(void* data)
{
    if (!data)
        return;
    std::uint8_t* segment = static_cast<std::uint8_t*>(data) - kHeaderSize;
    LockScope<FLock> scope(lock);
    segment[kInUseOffset] = 0;
}
