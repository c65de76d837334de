/*
 * Copies texts into large blocks that stay put. Both copy functions measure the text with its
 * terminator and take room from allocate, which hands out the next free bytes of the last block or
 * opens a new one.
 */
#include "files/stringpool.h"

#include "base/cmbuffer.h"

#include <cstring>
#include <limits>
#include <string>

StringPool::StringPool()
{
    blocks.setOwnership(CmContainer::kOwning);
}

const char* StringPool::copy(const char* text)
{
    if (!text)
        return nullptr;
    const std::int64_t size = static_cast<std::int64_t>(std::strlen(text)) + 1;
    void* room = allocate(size);
    return room ? static_cast<const char*>(std::memcpy(room, text, static_cast<std::size_t>(size))) : nullptr;
}

const char16_t* StringPool::copy(const char16_t* text)
{
    if (!text)
        return nullptr;
    const std::int64_t size =
        (static_cast<std::int64_t>(std::char_traits<char16_t>::length(text)) + 1) * sizeof(char16_t);
    void* room = allocate(size);
    return room ? static_cast<const char16_t*>(std::memcpy(room, text, static_cast<std::size_t>(size)))
                : nullptr;
}

void* StringPool::allocate(std::int64_t size)
{
    // Rounds up to an even size, 5 to 6, so the next offset suits 16-bit characters.
    const std::int64_t aligned = (size + 1) & ~std::int64_t{1};
    if (aligned > std::numeric_limits<std::int32_t>::max())
        return nullptr;
    if (!last || last->getSize() - last->getFillSize() < aligned)
    {
        const auto blockSize = static_cast<std::int32_t>(aligned > kBlockSize ? aligned : kBlockSize);
        auto* block = new CmBuffer(blockSize);
        // A size other than the one asked for means the memory was not obtained. The block is then
        // released and last stays as it was.
        if (block->getSize() != blockSize || !blocks.add(block))
        {
            block->release();
            return nullptr;
        }
        last = block;
    }
    const std::int32_t offset = last->getFillSize();
    last->setFillSize(offset + static_cast<std::int32_t>(aligned));
    return last->getData() + offset;
}
