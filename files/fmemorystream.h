#pragma once

// FMemoryStream: a growable stream over a block of memory that it owns or
// borrows.
//
// An owned block comes from the general heap (malloc, realloc, free) and
// grows in steps of 4096 bytes; detachData hands it to a caller, who frees
// it with free(). A borrowed block (the constructor with a block) is never
// reallocated: a write that would need more room is refused, and from then
// on the stream reports itself invalid and every write fails, while reads
// still see what is there. The same happens to an owned block that cannot
// grow.
//
// The position may lie anywhere, also beyond the end or below 0: reads and
// writes there fail, except that a write beyond the end extends the data.
// Seeks never allocate. A stream holds at most kMaxSize bytes, so a write
// far beyond the end is refused rather than allocated; the bytes such a
// write skips read back as zeros (or as this stream's own earlier data),
// never as uninitialised memory.
//
// A stream made by withBytesIn lies, with its bytes, in the block of another
// object (sharedblock.h): readers of attribute trees make each binary block
// in the block of the value that owns it, and most blocks are small. It ends
// when its last reference goes, whenever that is; the block goes with the
// last of the two. Such bytes behave as owned ones; whatever needs a block of
// the general heap (growing, detachData, takeOver, shrinkToFit) first moves
// them to one.
//
// Components that create the class by its class ID receive its IMemoryStream
// face and ask it for IByteStream.

#include "base/fstream.h"
#include "base/sharedblock.h"

#include <cstddef>
#include <cstdint>

// The class-ID face of FMemoryStream: it offers only the FUnknown
// operations, and its interface ID is the class ID.
class IMemoryStream : public FUnknown
{
public:
    static constexpr FUID iid{0x0E7533ED, 0x80DA4E2B, 0x9DC36529, 0xC304A5DF};
};

class FMemoryStream : public FStream, public IMemoryStream
{
public:
    DECLARE_CMOBJECT_CLASS(FMemoryStream, FStream)

    // The largest data size: every count of the stream's binary form and of
    // IByteStream fits in 32 bits.
    static constexpr std::int64_t kMaxSize = 0x7FFFFFFF;
    // Owned blocks are allocated in multiples of this.
    static constexpr std::int64_t kGrowthStep = 4096;

    // No block; the first write allocates one.
    FMemoryStream() = default;
    // Borrows the caller's block of size bytes, which must outlive the
    // stream; all of it counts as data.
    FMemoryStream(void* block, std::int64_t size);
    // A new stream holding a copy of count bytes (0 to kMaxSize; any other
    // count gives an empty stream), positioned at 0, made with its bytes in
    // the room of block, which it joins. The room must hold roomFor(count)
    // bytes.
    static FMemoryStream* withBytesIn(SharedBlock& block, const void* bytes, std::int64_t count);
    static std::size_t roomFor(std::int64_t count);
    // An owned copy of the other's data, positioned at its end.
    FMemoryStream(const FMemoryStream& other);
    // Frees an owned block, takes the other's byteSwap and an owned copy of
    // its data. Assigning a stream to itself does nothing.
    FMemoryStream& operator=(const FMemoryStream& other);
    ~FMemoryStream() override;

    // The class-ID face answers IMemoryStream's ID; the object counts for
    // all its faces.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return FStream::addRef(); }
    std::uint32_t release() override { return FStream::release(); }

    CmObject* clone() const override { return new FMemoryStream(*this); }
    // int32 size (0 without a block), then the data bytes.
    bool writeBinary(FObjectArchive& archive) override;
    // Reads that form. The stored size is believed only as far as bytes
    // arrive: the block grows in steps while they do, so a damaged size
    // cannot make the stream allocate far more than the archive holds.
    bool readBinary(FObjectArchive& archive) override;
    // The data as a copy in the binary attribute "Data".
    bool storeAttributes(FAttributes* attributes) override;
    // Makes the data the bytes of "Data" (empty without it), positioned at
    // 0; false when the stream cannot hold them.
    bool restoreAttributes(FAttributes* attributes) override;

    [[nodiscard]] std::int64_t readRaw(void* buffer, std::int64_t size) override;
    [[nodiscard]] std::int64_t writeRaw(const void* buffer, std::int64_t size) override;
    // Mode 2 never goes beyond the end; modes other than 0, 1 and 2 leave the
    // position. A seek that would overflow the position leaves it too.
    std::int64_t seek(std::int64_t position, std::int32_t mode) override;
    std::int64_t tell() override { return position; }
    using FStream::seek;
    using FStream::tell;

    void rewind() override { position = 0; }
    bool isValid() override { return !allocationError; }
    // Writes the whole data to target with one write, after rewinding when
    // the position is not 0; true when all of it was written.
    [[nodiscard]] bool writeTo(FStream* target) override;
    // Makes the data end at position + count, then copies count bytes from
    // source to the position. A memory source is copied straight from its
    // block (as much as it holds from its position) and its position
    // advanced; any other source goes through the generic copy. True only
    // when count bytes were written.
    [[nodiscard]] bool copyBytes(FStream* source, std::int64_t count) override;

    // Takes the other's block, sizes, ownership, position, byteSwap and state,
    // after freeing its own owned block; the other is left empty. Without
    // memory to move bytes the other holds behind itself, nothing is taken
    // and this stream becomes invalid.
    void takeOver(FMemoryStream& other);

    // Size and position 0; the block is kept.
    void reset();
    std::uint8_t* getData() const { return memory; }
    std::int64_t getSize() const { return size; }
    std::int64_t getAllocatedSize() const { return allocatedSize; }

    // Makes the data newSize bytes long. 0 or less frees an owned block (a
    // borrowed one is dropped) and empties the stream. Otherwise the block
    // grows, in steps of 4096 bytes, when it is too small; it never shrinks
    // here. Growing a borrowed block, growing beyond kMaxSize or running out
    // of memory is refused: the stream becomes invalid and keeps its data.
    // True when the data is newSize bytes afterwards.
    bool resize(std::int64_t newSize);
    // Makes room for capacity bytes without changing the data: a block too
    // small is reallocated to exactly capacity, so a reader that knows a size
    // allocates once and keeps no slack. Refused like resize's growth.
    bool reserve(std::int64_t capacity);
    // Reallocates an owned block to exactly the data size (frees it when the
    // size is 0). False for a borrowed block; a failed reallocation keeps the
    // larger block.
    bool shrinkToFit();
    // Cuts the data at the position (kept between 0 and the size), then
    // shrinkToFit.
    bool truncate();
    // Hands the block to the caller, who frees it with free() unless it was
    // borrowed. The stream is empty afterwards, owns whatever block it gets
    // next and is valid again. Null, with the stream unchanged, without
    // memory to move bytes it holds behind itself.
    void* detachData();

protected:
    // A stream made by withBytesIn leaves its block instead of freeing it.
    void deleteAtLastRelease() override;

private:
    // A count of 0 to kMaxSize, else 0.
    static std::size_t bytesToHold(std::int64_t count);
    // Makes the stream's data the copy of count bytes at the room behind it.
    void holdBytesBehind(const void* bytes, std::size_t count);
    // Moves bytes held behind the object to a block of the general heap of
    // their allocated size; false (nothing changed) without memory.
    bool moveBytesToHeap();
    void freeBlock();
    void becomeEmpty();
    // Reallocates an owned (or no) block to capacity bytes; the bytes past
    // the data stay uninitialised. A borrowed block or no memory leaves the
    // stream invalid.
    bool growTo(std::int64_t capacity);

    std::uint8_t* memory = nullptr;
    std::int64_t allocatedSize = 0;
    std::int64_t size = 0;
    bool ownsMemory = true;
    // The bytes lie behind the object (withBytesIn); never freed on their own.
    bool bytesInside = false;
    // The stream lies in another object's block (withBytesIn).
    bool inSharedBlock = false;
    bool allocationError = false;
    std::int64_t position = 0;
};
