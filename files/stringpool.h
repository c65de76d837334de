#pragma once

// StringPool: storage for texts that must stay at one address for the whole
// run. Texts are copied, with their terminator, into blocks of 40,960 bytes;
// when the last block lacks room a new one is appended, and a text larger
// than a block gets a block of its own size. Blocks are never moved, resized
// or freed before the pool, so the addresses it hands out stay valid as long
// as the pool lives.
//
// Thread contract: filled from one thread; the copies may then be read from
// any thread.

#include "base/cmlinkedlist.h"

#include <cstdint>

class CmBuffer;

class StringPool
{
public:
    static constexpr std::int32_t kBlockSize = 40960;

    StringPool();
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // A copy of the terminated text in the pool; null for a null text or
    // when memory runs out.
    [[nodiscard]] const char* copy(const char* text);
    [[nodiscard]] const char16_t* copy(const char16_t* text);

    std::int32_t blockCount() const { return blocks.count(); }

private:
    // Room for size bytes, aligned for 16-bit characters.
    void* allocate(std::int64_t size);

    CmLinkedList blocks; // of CmBuffer, owned; the fill size of each counts its used bytes
    CmBuffer* last = nullptr;
};
