/*
 * Serves allocations from the C runtime's heap through one static object. The class record hands
 * that object out by its ID, and queryInterface returns it for both supported IDs without counting
 * a reference.
 */
#include "components/memoryallocator.h"

#include "base/metaclass.h"
#include "platform/win32/wintypes.h"

#include <cstdlib>

namespace
{
FUnknown* createAllocator()
{
    return &MemoryAllocator::instance();
}

MetaClass allocatorRecord(nullptr, createAllocator, &IMemoryAllocator::iid);
} // namespace

MemoryAllocator& MemoryAllocator::instance()
{
    static MemoryAllocator allocator;
    return allocator;
}

std::int32_t MemoryAllocator::queryInterface(const FUID& iid, void** obj)
{
    if (iid == FUnknown::iid || iid == IMemoryAllocator::iid)
    {
        *obj = static_cast<IMemoryAllocator*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

// A negative size is refused rather than taken as a huge unsigned one.
void* MemoryAllocator::allocate(std::int32_t size)
{
    return size < 0 ? nullptr : std::malloc(static_cast<std::size_t>(size));
}

void* MemoryAllocator::reallocate(void* block, std::int32_t size)
{
    // Refusing a negative size leaves the old block as it was, still the caller's to free. The
    // same holds when realloc itself finds no room.
    return size < 0 ? nullptr : std::realloc(block, static_cast<std::size_t>(size));
}

void MemoryAllocator::freeMemory(void* block)
{
    std::free(block);
}
