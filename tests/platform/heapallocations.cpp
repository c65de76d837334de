/*
 * Replaces the program's operator new and delete so that allocations made through these forms are
 * counted, once for the calling thread and once for the process. Single-object, array and nothrow
 * new all reach one helper, which counts and calls malloc. The delete forms hand the block to free
 * and count nothing, so a test compares two readings.
 */
#include "tests/platform/heapallocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local std::uint64_t allocations = 0;
std::atomic<std::uint64_t> processAllocations{0};

void* allocate(std::size_t size)
{
    ++allocations;
    // Relaxed order is enough: no increment gets lost, and the total guards no other memory.
    processAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new would take for a failure.
    return std::malloc(size ? size : 1);
}
} // namespace

std::uint64_t threadHeapAllocations()
{
    return allocations;
}

std::uint64_t processHeapAllocations()
{
    return processAllocations.load(std::memory_order_relaxed);
}

// The replacements take their memory from malloc and give it back with free;
// the compiler cannot see that the two belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (void* block = allocate(size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

#pragma GCC diagnostic pop
