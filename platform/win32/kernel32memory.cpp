/*
 * Keeps global memory blocks in one table, keyed by made-up handle numbers and guarded by a single
 * mutex. GlobalAlloc adds an entry, GlobalLock and GlobalUnlock count its users, and GlobalFree
 * erases it together with its bytes. The two win32 helpers are built on these public calls and
 * hold no lock of their own, which matters because the mutex is not recursive.
 */
#include "platform/win32/kernel32memory.h"

#include "platform/win32/kernel32.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace
{

struct Block
{
    std::unique_ptr<BYTE[]> bytes;
    SIZE_T size = 0;
    DWORD locks = 0;
};

struct BlockTable
{
    std::mutex lock;
    // Keyed by the handle; guarded by lock.
    std::unordered_map<HGLOBAL, Block> blocks;
    // Starts above zero, so that no handle is mistaken for the null of a failed allocation.
    std::uintptr_t nextHandle = 0x10004; // guarded by lock
};

BlockTable& table()
{
    static BlockTable* shared = new BlockTable; // never destroyed: blocks may be freed at exit
    return *shared;
}

// The block of a handle, or null with ERROR_INVALID_HANDLE. The caller holds
// the table's lock.
Block* findBlock(BlockTable& t, HGLOBAL handle)
{
    // The pointer returned is good only while the caller keeps the lock; after that another thread
    // may erase the entry.
    auto found = t.blocks.find(handle);
    if (found != t.blocks.end())
        return &found->second;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T size)
{
    Block block;
    // An empty block still gets one byte, and the trailing parentheses zero the memory.
    block.bytes.reset(new (std::nothrow) BYTE[size == 0 ? 1 : size]());
    if (!block.bytes)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block.size = size;
    BlockTable& t = table();
    std::lock_guard guard(t.lock);
    // Handles are numbers, never addresses, and never used twice.
    auto* handle = reinterpret_cast<HGLOBAL>(static_cast<std::uintptr_t>(t.nextHandle));
    t.nextHandle += 4;
    t.blocks.emplace(handle, std::move(block));
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    BlockTable& t = table();
    std::lock_guard guard(t.lock);
    Block* block = findBlock(t, handle);
    if (!block)
        return nullptr;
    // An empty block has no bytes to hand out; its lock count stays as it was, so no unlock is
    // due.
    if (block->size == 0)
        return nullptr;
    ++block->locks;
    return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    BlockTable& t = table();
    std::lock_guard guard(t.lock);
    Block* block = findBlock(t, handle);
    if (!block)
        return FALSE;
    // Stops the unsigned count from wrapping below zero.
    if (block->locks == 0)
    {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    // Clears the last error, so that the FALSE of the final unlock can be told from a failure.
    // With two locks the first call returns TRUE and the second FALSE.
    SetLastError(ERROR_SUCCESS);
    return --block->locks != 0;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    BlockTable& t = table();
    std::lock_guard guard(t.lock);
    Block* block = findBlock(t, handle);
    if (!block)
        return 0;
    return block->size;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    BlockTable& t = table();
    std::lock_guard guard(t.lock);
    // The lock count is not consulted: pointers from GlobalLock end here even if locks remain.
    if (t.blocks.erase(handle) == 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    return nullptr;
}

namespace win32
{

HGLOBAL globalBlockOf(const void* bytes, SIZE_T size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    // For size 0 the lock yields null, so the copy is skipped and an empty block is still
    // returned.
    if (void* target = GlobalLock(block))
    {
        std::memcpy(target, bytes, size);
        GlobalUnlock(block);
    }
    return block;
}

std::vector<BYTE> globalBytesOf(HGLOBAL block)
{
    std::vector<BYTE> bytes;
    const SIZE_T size = GlobalSize(block);
    if (const auto* source = static_cast<const BYTE*>(GlobalLock(block)))
    {
        bytes.assign(source, source + size);
        GlobalUnlock(block);
    }
    return bytes;
}

} // namespace win32
