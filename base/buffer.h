#pragma once

// Buffer: a growable block of bytes with a fill mark.
//
// Text encoders, writers and readers collect their output in a Buffer. The
// block comes from the general heap (malloc, realloc, free), so it can be
// handed on with pass() and freed by whoever takes it. The fill size counts
// the bytes in use from the start; the bytes between it and the allocated
// size are spare room (and what get() reads, for users that treat the fill
// size as a read position).
//
// Appends grow the block to the next multiple of the growth quantum, so
// appending byte by byte costs one reallocation per quantum. setSize sizes
// the block exactly. When memory cannot be obtained an operation returns
// false; setSize then leaves the buffer empty.

#include <cstdint>
#include <cstring>

class ConstString;
class String;

class Buffer
{
public:
    static constexpr std::int32_t kDefaultQuantum = 4096;

    // Empty: no memory, sizes 0.
    Buffer() = default;
    // Exactly size bytes, contents undefined, fill size 0; nothing on failure.
    explicit Buffer(std::int32_t size);
    // The same with every byte set to value.
    Buffer(std::int32_t size, std::uint8_t value);
    // A copy of size bytes; allocated and fill size both size (0 on failure).
    Buffer(const void* bytes, std::int32_t size);
    // Copies the allocated bytes, both sizes and the quantum.
    Buffer(const Buffer& other);
    // setSize to the other's allocated size, then its bytes, fill size and
    // quantum.
    Buffer& operator=(const Buffer& other);
    // Virtual because objects that are also a Buffer (CmBuffer) may be
    // destroyed through it.
    virtual ~Buffer();

    // The same object, or equal allocated sizes and equal allocated bytes
    // (fill sizes are not compared).
    bool operator==(const Buffer& other) const;

    std::uint8_t* getData() const { return data; }
    std::int32_t getSize() const { return allocatedSize; }
    std::int32_t getFillSize() const { return fillSize; }

    // Reallocates to exactly size bytes, keeping the content up to the
    // shorter size; the fill size is clamped. When memory runs out the buffer
    // is left empty and the result is false.
    bool setSize(std::int32_t size);
    // True at once when size bytes are allocated; otherwise setSize to size
    // rounded up to a multiple of the quantum.
    bool grow(std::int32_t size);
    // setSize to the fill size when that is smaller; true.
    bool shrinkToFit();
    // False when size is outside the allocated bytes.
    bool setFillSize(std::int32_t size);

    // Appends at the fill size, growing when needed. A null text or pointer
    // gives false, an empty text true and nothing appended; texts are put
    // without their terminator, except a string's 16-bit characters, which
    // are put with a 16-bit terminator (an 8-bit string is widened with the
    // system code page first).
    bool put(char c);
    bool put(char16_t c);
    bool put(const void* bytes, std::int32_t count)
    {
        // Writers append a few bytes at a time: when they fit, no call.
        if (bytes && count > 0 && count <= allocatedSize - fillSize)
        {
            std::memcpy(data + fillSize, bytes, static_cast<std::size_t>(count));
            fillSize += count;
            return true;
        }
        return putGrowing(bytes, count);
    }
    bool put(const char* text);
    bool put(const char16_t* text);
    bool put(const ConstString& string);

    // Inserts at offset 0, moving the content up; texts without terminator.
    // A null or empty text gives false and changes nothing.
    bool prependString8(const char* text);
    bool prependString8(const char16_t* text);
    bool prependString8(char c);
    bool prependString8(char16_t c);

    // count > 0 opens a gap of count bytes at offset (its bytes are left as
    // they were) and grows the fill size; count < 0 removes -count filled
    // bytes at offset. Removing as many bytes as are filled or more, or a
    // range that passes the fill size, changes nothing and gives false.
    bool shiftAt(std::int32_t offset, std::int32_t count);
    // Copies count bytes from offset from to offset to (overlap-safe),
    // growing to exactly to + count when needed; the fill size stays. False
    // when count is 0 or the source passes the allocated size.
    bool copyWithin(std::int32_t from, std::int32_t to, std::int32_t count);
    // Reads from the fill size on: copies up to count of the bytes between
    // the fill size and the allocated size into target, advances the fill
    // size by that number and returns it.
    std::int32_t get(void* target, std::int32_t count);
    // The address of byte index; outside the allocated bytes the address of a
    // spare byte that reads 0.
    std::uint8_t* at(std::int32_t index);

    // Sets every allocated byte / the bytes from the fill size on.
    void fill(std::uint8_t value);
    void fillUp(std::uint8_t value);

    // Frees its own memory and takes the other's memory and sizes (not its
    // quantum); the other is left empty.
    void take(Buffer& other);
    // Hands the memory to the caller, who frees it with free(); the buffer
    // is left empty.
    void* pass();

    // Every allocated byte as two upper-case hex digits, as 8-bit text.
    // False when nothing is allocated.
    bool toHexString(String& string) const;
    // The bytes given by pairs of hex digits (either case); on success the
    // fill size is their number. A null or empty text, an odd number of
    // digits or a character that is no hex digit gives false and fill size 0.
    bool fromHexString(const char* text);

    // Replace a zero-terminated text at the start of the buffer by its form
    // in the other width: 8-bit text in the given code page to 16-bit, and
    // back. The result gets as many units (toWideString) or bytes
    // (toMultiByteString) of room as the fill size counts, and the fill size
    // then counts the text without its terminator, which is stored after it.
    // False, with the buffer unchanged, when the conversion fails, the result
    // does not fit, or no terminator lies within the allocated bytes; true at
    // once when the fill size is 0.
    virtual bool toWideString(std::uint32_t codePage);
    virtual bool toMultiByteString(std::uint32_t codePage);

    // The growth quantum; 0 or less stands for kDefaultQuantum.
    std::int32_t quantum = kDefaultQuantum;

private:
    // Grows, by the quantum, to hold at least required bytes.
    bool reserve(std::int64_t required);
    // put when the bytes do not fit (or are null or empty).
    bool putGrowing(const void* bytes, std::int32_t count);
    bool insertAtStart(const void* bytes, std::int32_t count);
    void release();

    std::uint8_t* data = nullptr;
    std::int32_t allocatedSize = 0;
    std::int32_t fillSize = 0;
};
