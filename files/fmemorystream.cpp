/*
 * Keeps a stream's bytes in one block that is the stream's own heap memory, borrowed from a
 * caller, or room directly behind the object inside a SharedBlock. ownsMemory and bytesInside tell
 * the three apart; both are false for a borrowed block. Growth goes through growTo, which first
 * moves inside bytes to the heap and refuses a borrowed block. A failure there sets
 * allocationError, and writeRaw then takes nothing until becomeEmpty clears the flag or takeOver
 * replaces it.
 */
#include "files/fmemorystream.h"

#include "base/fobjectarchive.h"
#include "files/fattributes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

MetaClass FMemoryStream::metaClassRecord("FMemoryStream", createObject<FMemoryStream>, nullptr,
                                         &FStream::metaClassRecord);

namespace
{

// Components that know the class only by its ID get the class-ID face.
FUnknown* createByClassID()
{
    return static_cast<IMemoryStream*>(new FMemoryStream);
}
MetaClass classIDRecord(nullptr, createByClassID, &IMemoryStream::iid);

// The first step in which readBinary believes a stored size; each further
// step doubles it.
constexpr std::int64_t kReadStep = 64 * 1024;

std::int64_t roundUpToStep(std::int64_t size)
{
    // With a step of S, sizes 1 and S both give S, and S + 1 gives 2 * S.
    return (size + FMemoryStream::kGrowthStep - 1) / FMemoryStream::kGrowthStep * FMemoryStream::kGrowthStep;
}

} // namespace

FMemoryStream::FMemoryStream(void* block, std::int64_t size)
{
    // A null block has nothing to borrow.
    if (!block || size <= 0)
        return;
    // Size and capacity start equal, so writes inside the block change the caller's memory
    // directly, while a write past its end fails in growTo.
    memory = static_cast<std::uint8_t*>(block);
    allocatedSize = size;
    this->size = size;
    ownsMemory = false;
}

std::size_t FMemoryStream::bytesToHold(std::int64_t count)
{
    // A count that is negative or above kMaxSize becomes 0, in roomFor and withBytesIn alike, so
    // the room asked for and the bytes copied always agree.
    return count > 0 && count <= kMaxSize ? static_cast<std::size_t>(count) : 0;
}

void FMemoryStream::holdBytesBehind(const void* bytes, std::size_t count)
{
    if (count == 0)
        return;
    // The room lies behind the stream, which bytes need no alignment for.
    memory = reinterpret_cast<std::uint8_t*>(this + 1);
    std::memcpy(memory, bytes, count);
    allocatedSize = static_cast<std::int64_t>(count);
    size = static_cast<std::int64_t>(count);
    ownsMemory = false;
    bytesInside = true;
}

std::size_t FMemoryStream::roomFor(std::int64_t count)
{
    return sizeof(FMemoryStream) + bytesToHold(count);
}

FMemoryStream* FMemoryStream::withBytesIn(SharedBlock& block, const void* bytes, std::int64_t count)
{
    // The block must offer at least roomFor(count) bytes here, since the data is copied to the
    // address right after the object.
    auto* stream = ::new (block.room()) FMemoryStream;
    block.join();
    stream->inSharedBlock = true;
    stream->holdBytesBehind(bytes, bytesToHold(count));
    return stream;
}

void FMemoryStream::deleteAtLastRelease()
{
    if (!inSharedBlock)
    {
        delete this;
        return;
    }
    // The memory belongs to the shared block, so the destructor is called without delete. The
    // block is looked up while the object still exists, and leaving it comes last because the
    // memory may go with it; it is the counterpart of join in withBytesIn.
    SharedBlock* block = SharedBlock::before(this);
    this->~FMemoryStream();
    block->leave();
}

FMemoryStream::FMemoryStream(const FMemoryStream& other) : FStream(other), IMemoryStream(other)
{
    // A copy that cannot get its memory reports itself invalid (isValid).
    if (other.memory)
        (void)writeRaw(other.memory, other.size);
}

FMemoryStream& FMemoryStream::operator=(const FMemoryStream& other)
{
    if (&other == this)
        return *this;
    // The old block has to be freed first, because becomeEmpty only forgets the pointer. Only the
    // data is copied, not the spare capacity, and the position ends up behind the copied bytes.
    freeBlock();
    becomeEmpty();
    byteSwap = other.byteSwap;
    // A copy that cannot get its memory reports itself invalid (isValid).
    if (other.memory)
        (void)writeRaw(other.memory, other.size);
    return *this;
}

FMemoryStream::~FMemoryStream()
{
    freeBlock();
}

bool FMemoryStream::moveBytesToHeap()
{
    // Bytes that are borrowed or already on the heap need no move. On failure nothing changes and
    // no error flag is set; each caller decides what that means for it.
    if (!bytesInside)
        return true;
    auto* moved = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(allocatedSize)));
    if (!moved)
        return false;
    std::memcpy(moved, memory, static_cast<std::size_t>(allocatedSize));
    memory = moved;
    ownsMemory = true;
    bytesInside = false;
    return true;
}

void FMemoryStream::freeBlock()
{
    // Only the pointer and bytesInside are reset here. A caller that keeps using the stream must
    // set the sizes itself.
    if (ownsMemory)
        std::free(memory);
    memory = nullptr;
    bytesInside = false;
}

void FMemoryStream::becomeEmpty()
{
    // Nothing is freed, so this must follow freeBlock or a handover of the block to someone else.
    memory = nullptr;
    allocatedSize = 0;
    size = 0;
    position = 0;
    ownsMemory = true;
    bytesInside = false;
    allocationError = false;
}

std::int32_t FMemoryStream::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IMemoryStream::iid)
    {
        addRef();
        *obj = static_cast<IMemoryStream*>(this);
        return S_OK;
    }
    return FStream::queryInterface(iid, obj);
}

std::int64_t FMemoryStream::readRaw(void* buffer, std::int64_t count)
{
    if (!memory || !buffer || position < 0 || count <= 0)
        return 0;
    // With size 10 and position 8, a request for 5 gives 2 bytes. From position 15 it gives 0 and
    // pulls the position back to 10.
    count = std::min(count, size - position);
    if (count <= 0)
    {
        position = size;
        return 0;
    }
    std::memcpy(buffer, memory + position, static_cast<std::size_t>(count));
    position += count;
    return count;
}

std::int64_t FMemoryStream::writeRaw(const void* data, std::int64_t count)
{
    if (allocationError || !data || count <= 0 || position < 0)
        return 0;
    // Subtracting avoids the overflow that position + count could have. The sum is formed only
    // after both limits below have been checked.
    if (count > size - position)
    {
        if (count > kMaxSize || position > kMaxSize - count)
        {
            allocationError = true;
            return 0;
        }
        // The bytes may come from this stream's own block, which growing
        // can move.
        const auto from = reinterpret_cast<std::uintptr_t>(data);
        const auto blockStart = reinterpret_cast<std::uintptr_t>(memory);
        const bool fromOwnBlock = memory && from >= blockStart && from < blockStart + allocatedSize;
        const std::int64_t end = position + count;
        if (end > allocatedSize && !growTo(roundUpToStep(end)))
            return 0;
        // A gap that a seek past the end left reads back as zeros.
        if (position > size)
            std::memset(memory + size, 0, static_cast<std::size_t>(position - size));
        // With size 10 and position 15, writing 4 bytes clears bytes 10 to 14 and makes the size
        // 19.
        size = end;
        if (fromOwnBlock)
            data = memory + (from - blockStart);
    }
    // Source and target can overlap when the data comes from this block, which memcpy does not
    // allow.
    std::memmove(memory + position, data, static_cast<std::size_t>(count));
    position += count;
    return count;
}

std::int64_t FMemoryStream::seek(std::int64_t offset, std::int32_t mode)
{
    std::int64_t target = 0;
    switch (mode)
    {
    case 0:
        // Any offset is taken, even a negative one or one past the end; readRaw and writeRaw
        // answer 0 at a negative position.
        position = offset;
        break;
    case 1:
        // A sum that overflows leaves the position where it was.
        if (!__builtin_add_overflow(position, offset, &target))
            position = target;
        break;
    case 2:
        // The end is the limit here: with size 10, an offset of -3 gives 7 and an offset of 3
        // gives 10.
        position = offset > 0 ? size : size + offset;
        break;
    default:
        break;
    }
    return position;
}

bool FMemoryStream::writeTo(FStream* target)
{
    if (!target)
        return false;
    // All the data is written whatever the position was, and the stream is left at its start.
    if (position != 0)
        rewind();
    if (!memory || size == 0)
        return true;
    return target->writeRaw(memory, size) == size;
}

bool FMemoryStream::copyBytes(FStream* source, std::int64_t count)
{
    if (!source || count < 0 || position < 0)
        return false;
    if (count > kMaxSize || position > kMaxSize - count)
    {
        allocationError = true;
        return false;
    }
    // The size becomes exactly position + count, which also cuts data behind it: size 100,
    // position 10 and count 20 leave 30. Doing this first means the memory is there before the
    // source is read.
    if (!resize(position + count))
        return false;
    auto* memorySource = dynamic_cast<FMemoryStream*>(source);
    if (!memorySource)
        return FStream::copyBytes(source, count);

    const std::int64_t from = memorySource->position;
    const std::int64_t available = from >= 0 && from < memorySource->size ? memorySource->size - from : 0;
    const std::int64_t moved = std::min(count, available);
    std::int64_t written = 0;
    if (moved > 0)
    {
        // Another memory stream is copied straight from its block, and its position is then moved
        // on as a read would have done. If it holds fewer bytes than asked for, those are copied
        // and the result is false.
        written = writeRaw(memorySource->memory + from, moved);
        memorySource->seek(written, 1);
    }
    return written == count;
}

bool FMemoryStream::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || size > kMaxSize)
        return false;
    // The stored form is a 32-bit count followed by that many bytes; the check against kMaxSize
    // comes before the narrowing cast.
    const auto count = static_cast<std::int32_t>(memory ? size : 0);
    if (!stream->writeInt32(count))
        return false;
    return count == 0 || stream->writeRaw(memory, count) == count;
}

bool FMemoryStream::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::int32_t count = 0;
    if (!stream || !stream->readInt32(count))
        return false;
    if (count == 0)
        return true;
    if (count < 0)
    {
        // A negative count empties the stream, and the read fails.
        resize(count);
        return false;
    }
    std::int64_t received = 0;
    std::int64_t room = std::min<std::int64_t>(count, kReadStep);
    for (;;)
    {
        // Memory grows only as data arrives, so a wrong count cannot claim it all at once. A count
        // of 200000 is read up to 65536, then 131072, then 200000. The position is set anew each
        // round because copyBytes appends there.
        position = received;
        if (!copyBytes(stream, room - received))
            return false;
        received = room;
        if (received == count)
            break;
        room = std::min<std::int64_t>(count, room * 2);
    }
    rewind();
    return true;
}

void FMemoryStream::takeOver(FMemoryStream& other)
{
    if (&other == this)
        return;
    // Bytes behind the other object go when it goes.
    if (!other.moveBytesToHeap())
    {
        allocationError = true;
        return;
    }
    freeBlock();
    // A borrowed block stays borrowed, as the flag moves along with the pointer. Emptying the
    // other stream afterwards keeps its destructor from freeing the same block.
    memory = other.memory;
    allocatedSize = other.allocatedSize;
    size = other.size;
    ownsMemory = other.ownsMemory;
    allocationError = other.allocationError;
    position = other.position;
    byteSwap = other.byteSwap;
    other.becomeEmpty();
}

void FMemoryStream::reset()
{
    // The block and its capacity stay for reuse, and so does allocationError.
    size = 0;
    position = 0;
}

bool FMemoryStream::resize(std::int64_t newSize)
{
    if (newSize <= 0)
    {
        // A borrowed block is only let go; the ownership flag stays.
        freeBlock();
        allocatedSize = 0;
        size = 0;
        position = 0;
        return newSize == 0;
    }
    if (newSize > kMaxSize || (newSize > allocatedSize && !growTo(roundUpToStep(newSize))))
    {
        allocationError = true;
        return false;
    }
    // Only the bytes that join the data are cleared: they never read back as
    // leftovers of the heap or of earlier data, and the room beyond the data
    // costs nothing until it is used.
    if (newSize > size)
        std::memset(memory + size, 0, static_cast<std::size_t>(newSize - size));
    // Shrinking keeps the block and does not move the position, which may then lie past the end.
    size = newSize;
    return true;
}

bool FMemoryStream::reserve(std::int64_t capacity)
{
    if (capacity <= allocatedSize)
        return true;
    // The size stays as it is and the capacity is not rounded up. A request above kMaxSize is
    // refused without setting allocationError.
    return capacity <= kMaxSize && growTo(capacity);
}

bool FMemoryStream::growTo(std::int64_t capacity)
{
    // Inside bytes also have ownsMemory false, so they must move first or the next check would
    // refuse them as borrowed.
    if (!moveBytesToHeap())
    {
        allocationError = true;
        return false;
    }
    if (memory && !ownsMemory)
    {
        allocationError = true;
        return false;
    }
    // A null memory makes this a plain allocation. On failure the old block stays valid, so the
    // data so far is kept.
    auto* grown = static_cast<std::uint8_t*>(std::realloc(memory, static_cast<std::size_t>(capacity)));
    if (!grown)
    {
        allocationError = true;
        return false;
    }
    memory = grown;
    allocatedSize = capacity;
    ownsMemory = true;
    return true;
}

bool FMemoryStream::shrinkToFit()
{
    if (bytesInside && allocatedSize == size)
        return true;
    // Without memory for the move the bytes simply stay where they are; the data is intact, so
    // this counts as success.
    if (!moveBytesToHeap())
        return true;
    if (!ownsMemory)
        return false;
    if (allocatedSize == size)
        return true;
    // Freed by hand because realloc with size 0 has no dependable result.
    if (size == 0)
    {
        freeBlock();
        allocatedSize = 0;
        return true;
    }
    if (auto* smaller = static_cast<std::uint8_t*>(std::realloc(memory, static_cast<std::size_t>(size))))
    {
        memory = smaller;
        allocatedSize = size;
    }
    return true;
}

bool FMemoryStream::truncate()
{
    // With size 10, position 4 leaves 4 bytes, while position 15 leaves all 10.
    size = std::clamp<std::int64_t>(position, 0, size);
    return shrinkToFit();
}

void* FMemoryStream::detachData()
{
    // The caller gets a pointer that it can keep apart from the stream, so inside bytes need a
    // heap block of their own first. An owned block comes from malloc and is now the caller's to
    // free.
    if (!moveBytesToHeap())
        return nullptr;
    void* block = memory;
    becomeEmpty();
    return block;
}

bool FMemoryStream::storeAttributes(FAttributes* attributes)
{
    return attributes && attributes->setBinary("Data", memory, static_cast<std::uint32_t>(size), true);
}

bool FMemoryStream::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    const std::uint32_t stored = attributes->getBinarySize("Data");
    // This makes room for all stored bytes before they are copied in; a stored size of 0 frees the
    // block and leaves the stream empty.
    if (!resize(stored))
        return stored == 0;
    position = 0;
    if (stored > 0)
        std::memcpy(memory, attributes->getBinaryData("Data"), stored);
    return true;
}
