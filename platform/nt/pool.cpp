/*
 * Hands out and takes back tagged memory blocks on top of malloc, with bookkeeping that shows
 * leaks and bad frees. An allocation checks the IRQL, gives an armed failure its chance, puts a
 * header in front of the caller's bytes and enters the block in one shared record guarded by a
 * mutex. A free looks the address up in that record first and only then reads the header to undo
 * the counts. The malloc, the fill and the free itself run outside the mutex.
 */
#include "platform/nt/pool.h"

#include "platform/nt/bugcheck.h"
#include "platform/nt/irql.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_set>

namespace
{
// Hidden in front of every block; a multiple of 16 bytes so that the
// caller's part keeps the allocator's alignment.
struct alignas(16) BlockHeader
{
    ULONG tag;
    POOL_TYPE type;
    SIZE_T size;
};

constexpr UCHAR kFreshFill = 0xA5;

struct PoolFailure
{
    bool armed = false;
    ULONG tag = 0;
    int skip = 0;
};

struct Pool
{
    std::mutex lock;
    // Live blocks (the callers' addresses), so that a bad or second free is
    // caught without touching the memory.
    std::unordered_set<void*> live;
    // An entry stays after its last block is freed, with its counts back at zero, so the map grows
    // with the number of different tags and not with the blocks.
    std::map<ULONG, nt::PoolUsage> usage;
    nt::PoolUsage total;
    PoolFailure failure;
    // Atomic because poolAllocationCount reads it without taking the lock.
    std::atomic<std::uint64_t> allocations{0};
};

Pool& pool()
{
    static Pool* instance = new Pool; // outlives every static destructor that may free pool
    return *instance;
}

bool isPaged(POOL_TYPE type)
{
    // The low bit marks the paged types: 1 and 5 have it, 0, 2, 4 and 512 do not.
    return (type & 1) != 0 && type != NonPagedPoolNx;
}

std::string tagText(ULONG tag)
{
    std::string text;
    // Lowest byte first, the order in which nt::poolTag packs the characters.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const char c = static_cast<char>((tag >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

// Whether the armed failure takes this allocation (called under the lock).
bool injectedFailure(Pool& p, ULONG tag)
{
    if (!p.failure.armed || (p.failure.tag != 0 && p.failure.tag != tag))
        return false;
    // With skip 2, two matching allocations pass and lower it to 1 and 0; the third fails and
    // disarms the failure.
    if (p.failure.skip > 0)
    {
        p.failure.skip--;
        return false;
    }
    p.failure.armed = false;
    return true;
}
} // namespace

PVOID ExAllocatePoolWithTag(POOL_TYPE poolType, SIZE_T numberOfBytes, ULONG tag)
{
    if (isPaged(poolType))
        nt::requireIrqlAtMost(APC_LEVEL, "ExAllocatePoolWithTag (paged pool)");
    else
        nt::requireIrqlAtMost(DISPATCH_LEVEL, "ExAllocatePoolWithTag");

    Pool& p = pool();
    {
        std::lock_guard<std::mutex> guard(p.lock);
        if (injectedFailure(p, tag))
            return nullptr;
    }
    // Refused before the header size is added, so the sum passed to malloc cannot wrap round to a
    // small number.
    if (numberOfBytes > (SIZE_T(1) << 40))
        return nullptr;
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + numberOfBytes));
    if (header == nullptr)
        return nullptr;
    header->tag = tag;
    header->type = poolType;
    header->size = numberOfBytes;
    void* block = header + 1;
    std::memset(block, kFreshFill, numberOfBytes);

    std::lock_guard<std::mutex> guard(p.lock);
    p.live.insert(block);
    nt::PoolUsage& usage = p.usage[tag];
    usage.blocks++;
    usage.bytes += static_cast<std::int64_t>(numberOfBytes);
    p.total.blocks++;
    p.total.bytes += static_cast<std::int64_t>(numberOfBytes);
    p.allocations++;
    return block;
}

PVOID ExAllocatePool(POOL_TYPE poolType, SIZE_T numberOfBytes)
{
    return ExAllocatePoolWithTag(poolType, numberOfBytes, nt::poolTag("None"));
}

namespace
{
void freeBlock(PVOID block, bool checkTag, ULONG expectedTag)
{
    nt::requireIrqlAtMost(DISPATCH_LEVEL, "ExFreePool");
    if (block == nullptr)
    {
        nt::bugCheck("ExFreePool of a null pointer");
        return;
    }
    Pool& p = pool();
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    {
        std::lock_guard<std::mutex> guard(p.lock);
        // Looking up and removing are one step under the lock, so of two frees of the same block
        // only one gets past here. The header is not read before that.
        if (p.live.erase(block) == 0)
        {
            char address[32];
            std::snprintf(address, sizeof(address), "%p", block);
            nt::bugCheck(std::string("ExFreePool of ") + address +
                         ", which is not a live pool block (freed twice?)");
            return;
        }
        if (checkTag && header->tag != expectedTag)
            nt::bugCheck("ExFreePoolWithTag with tag \"" + tagText(expectedTag) + "\" of a block tagged \"" +
                         tagText(header->tag) + "\"");
        // The counts go by the tag in the header, since ExFreePool passes none.
        nt::PoolUsage& usage = p.usage[header->tag];
        usage.blocks--;
        usage.bytes -= static_cast<std::int64_t>(header->size);
        p.total.blocks--;
        p.total.bytes -= static_cast<std::int64_t>(header->size);
    }
    std::free(header);
}
} // namespace

void ExFreePoolWithTag(PVOID block, ULONG tag)
{
    freeBlock(block, true, tag);
}

void ExFreePool(PVOID block)
{
    freeBlock(block, false, 0);
}

namespace nt
{
PoolUsage poolUsage(ULONG tag)
{
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    auto found = p.usage.find(tag);
    // Uses find rather than operator[], so asking about an unknown tag adds no entry.
    return found == p.usage.end() ? PoolUsage{} : found->second;
}

PoolUsage poolUsageTotal()
{
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.total;
}

std::uint64_t poolAllocationCount()
{
    return pool().allocations.load();
}

void failPoolAllocation(ULONG tag, int skip)
{
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    // Replaces a failure that is still armed; there is one at a time.
    p.failure = PoolFailure{true, tag, skip};
}

void clearPoolFailure()
{
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    p.failure = PoolFailure{};
}
} // namespace nt
