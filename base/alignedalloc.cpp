#include "base/alignedalloc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

void* alignedAlloc(std::size_t size, std::size_t alignment)
{
    if (alignment < 2 || alignment % 2 != 0)
        return nullptr;
    // Room for the alignment and, below the aligned address, for the block's
    // own address.
    constexpr std::size_t kSlot = sizeof(void*);
    if (size > SIZE_MAX - alignment - kSlot)
        return nullptr;
    void* block = std::malloc(size + alignment + kSlot);
    if (!block)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(block) + kSlot;
    const std::uintptr_t aligned = (start + alignment - 1) / alignment * alignment;
    // The slot need not be aligned for a pointer (alignment 2), so copy bytes.
    std::memcpy(reinterpret_cast<void*>(aligned - kSlot), &block, kSlot);
    return reinterpret_cast<void*>(aligned);
}

bool alignedFree(void* pointer)
{
    void* block = nullptr;
    if (pointer)
        std::memcpy(&block, static_cast<std::uint8_t*>(pointer) - sizeof(void*), sizeof(void*));
    std::free(block);
    return true;
}
