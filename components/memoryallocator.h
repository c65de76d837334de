#pragma once

// MemoryAllocator: the host service through which components allocate from
// the program's heap, so that blocks pass freely between a component and
// the program. One static object, made by its class ID
// (IMemoryAllocator::iid); not counted.
//
// Threads: any (the heap locks itself).

#include "base/funknown.h"

#include <cstddef>
#include <cstdint>

class IMemoryAllocator : public FUnknown
{
public:
    // Null when the heap has no room.
    virtual void* allocate(std::int32_t size) = 0;
    virtual void* reallocate(void* block, std::int32_t size) = 0;
    // A null block is ignored.
    virtual void freeMemory(void* block) = 0;

    static constexpr FUID iid{0x306627A6, 0x94D04879, 0x828E0215, 0x647EA9A3};
};

class MemoryAllocator : public IMemoryAllocator
{
public:
    static MemoryAllocator& instance();

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    void* allocate(std::int32_t size) override;
    void* reallocate(void* block, std::int32_t size) override;
    void freeMemory(void* block) override;
};
