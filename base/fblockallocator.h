#pragma once

// FBlockAllocator: hands out segments of any size from large blocks, for many
// small allocations of varying size that live about as long as their owner.
// Blocks go back to the heap only with the allocator. Any thread may allocate
// and free.
//
// Inside a block the memory is a chain of segments, each an 8-byte header
// followed by its data:
//   offset 0: data size in bytes (uint32); 0 marks the untouched rest of the
//             block, which was zeroed and is never handed out
//   offset 4: 1 while the segment is in use, 0 when free
//   offset 5: 3 bytes not used
// Freeing only clears the in-use byte; free segments are split and merged by
// later allocations as they walk the chain. A segment's data is aligned as
// far as the sizes before it in the block allow: callers that need more ask
// for sizes in multiples of their alignment.

#include "base/flock.h"
#include "base/tarray.h"

#include <cstdint>

class FBlockAllocator
{
public:
    static constexpr std::uint32_t kHeaderSize = 8;

    struct Block
    {
        std::uint32_t size = 0;
        std::uint8_t* memory = nullptr;

        bool operator==(const Block&) const = default;
    };

    // No block is made before the first allocation.
    explicit FBlockAllocator(std::uint32_t initialBlockSize);
    FBlockAllocator(const FBlockAllocator&) = delete;
    FBlockAllocator& operator=(const FBlockAllocator&) = delete;
    // Frees every block, and with them every segment handed out.
    ~FBlockAllocator();

    // size bytes behind a segment header; a request of 0 is served as 1 byte,
    // so every segment has a size. Null when the heap refuses a new block.
    void* allocate(std::uint32_t size);
    // Marks the segment of data free. Null is ignored.
    void free(void* data);

    // The size of the next block to allocate; it only grows.
    std::uint32_t getBlockSize() const { return blockSize; }
    std::int32_t countBlocks() const { return blocks.count(); }

private:
    // The segment in the block that can take size bytes, made ready but not
    // yet marked in use; null when there is none.
    static std::uint8_t* findSegment(const Block& block, std::uint32_t size);
    // A new zeroed block whose first segment holds size bytes, or null.
    std::uint8_t* addBlock(std::uint32_t size);

    TArray<Block> blocks{0, 10};
    std::uint32_t blockSize;
    FLock lock{"FLock"};
};
