#pragma once

// SharedBlock: the count of the objects that live in one heap block, so that
// two counted objects made together cost one allocation. Readers of attribute
// trees make a value and the binary block it owns that way: the value's block
// holds the SharedBlock right behind the value, then the other object.
//
// Each object in the block ends through FObject::deleteAtLastRelease: it runs
// its own destructor and calls leave(), and whichever object leaves last
// frees the block. Either may outlive the other; the two may be released on
// different threads, so the count is atomic.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

class SharedBlock
{
public:
    // The count lies offset bytes into a block from malloc; the object in
    // front of it counts already.
    explicit SharedBlock(std::size_t offset) : offset(static_cast<std::uint32_t>(offset)) {}
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // Room the count takes in the block; what follows it is 8-byte aligned
    // when the count is.
    static constexpr std::size_t kRoom = 8;

    // The object made in the room behind the count joins it.
    void join() { users.fetch_add(1, std::memory_order_relaxed); }
    // An object whose destructor ran leaves; the last one frees the block.
    void leave()
    {
        if (users.fetch_sub(1, std::memory_order_acq_rel) == 1)
            std::free(reinterpret_cast<char*>(this) - offset);
    }

    // The room behind the count.
    void* room() { return reinterpret_cast<char*>(this) + kRoom; }
    // The count in front of an object made in its room.
    static SharedBlock* before(void* object)
    {
        return reinterpret_cast<SharedBlock*>(static_cast<char*>(object) - kRoom);
    }

private:
    std::atomic<std::int32_t> users{1};
    // From the block's start to the count.
    std::uint32_t offset;
};

static_assert(sizeof(SharedBlock) == SharedBlock::kRoom, "the count must take exactly its room");
