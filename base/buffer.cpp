/*
 * Manages one heap block with two sizes: allocatedSize, the bytes owned, and fillSize, the
 * position where put appends and get reads on. Appending goes through reserve and grow, which
 * round the size up, to setSize, the place where an existing block is resized. Copying, comparing,
 * fill and toHexString work on the allocated bytes, not just the filled ones. The block comes from
 * malloc or realloc, so take and pass can hand it on without copying. When a resize finds no
 * memory, the buffer ends up empty.
 */
#include "base/buffer.h"

#include "base/fstring.h"
#include "base/textfunctions.h"
#include "platform/win32.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

// A size of 0 or less, or a failed allocation, leaves an empty buffer. The bytes are not
// initialised and the fill size is 0.
Buffer::Buffer(std::int32_t size)
{
    if (size <= 0)
        return;
    data = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
    if (data)
        allocatedSize = size;
}

// Only the bytes are set; the fill size stays 0, so the first put overwrites them.
Buffer::Buffer(std::int32_t size, std::uint8_t value) : Buffer(size)
{
    fill(value);
}

Buffer::Buffer(const void* bytes, std::int32_t size) : Buffer(bytes ? size : 0)
{
    if (data)
    {
        std::memcpy(data, bytes, static_cast<std::size_t>(allocatedSize));
        fillSize = allocatedSize;
    }
}

// Copies the bytes beyond the fill size too, since get and operator== look at them.
Buffer::Buffer(const Buffer& other) : Buffer(other.allocatedSize)
{
    quantum = other.quantum;
    if (data)
    {
        std::memcpy(data, other.data, static_cast<std::size_t>(allocatedSize));
        fillSize = other.fillSize;
    }
}

Buffer& Buffer::operator=(const Buffer& other)
{
    if (&other == this)
        return *this;
    setSize(other.allocatedSize);
    // After a failed setSize the sizes differ and nothing is copied. An empty source leaves data
    // null.
    if (data && allocatedSize == other.allocatedSize)
    {
        std::memcpy(data, other.data, static_cast<std::size_t>(allocatedSize));
        fillSize = other.fillSize;
    }
    quantum = other.quantum;
    return *this;
}

Buffer::~Buffer()
{
    std::free(data);
}

// The fill sizes are not compared: two buffers with the same filled bytes still differ when their
// block sizes, or the bytes after the fill, differ.
bool Buffer::operator==(const Buffer& other) const
{
    if (&other == this)
        return true;
    if (allocatedSize != other.allocatedSize)
        return false;
    return allocatedSize == 0 || std::memcmp(data, other.data, static_cast<std::size_t>(allocatedSize)) == 0;
}

void Buffer::release()
{
    std::free(data);
    data = nullptr;
    allocatedSize = 0;
    fillSize = 0;
}

// Resizes to exactly this size, without rounding. Added bytes are not initialised. A negative size
// changes nothing.
bool Buffer::setSize(std::int32_t size)
{
    if (size < 0)
        return false;
    if (size == allocatedSize)
        return true;
    // Handled apart because realloc to size 0 may return null, which would look like a failure
    // below.
    if (size == 0)
    {
        release();
        return true;
    }
    auto* block = static_cast<std::uint8_t*>(std::realloc(data, static_cast<std::size_t>(size)));
    if (!block && data)
    {
        // Some heaps cannot resize a block in place or move it; try a fresh
        // one. The old block goes either way.
        block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
        if (block)
            std::memcpy(block, data, static_cast<std::size_t>(std::min(allocatedSize, size)));
        std::free(data);
    }
    data = block;
    allocatedSize = block ? size : 0;
    // Shrinking cuts the fill size to the new end; after a failure it becomes 0 with the allocated
    // size.
    fillSize = std::min(fillSize, allocatedSize);
    return block != nullptr;
}

bool Buffer::grow(std::int32_t size)
{
    if (size <= allocatedSize)
        return true;
    const std::int64_t step = quantum > 0 ? quantum : kDefaultQuantum;
    // Rounds up to a multiple of the step: size 100 with a step of 64 gives 163 / 64 * 64 = 128.
    // The sum is made in 64 bits, so it cannot overflow.
    const std::int64_t rounded = (static_cast<std::int64_t>(size) + step - 1) / step * step;
    // Near the top of the range the rounded size no longer fits, though the exact one does.
    if (rounded > INT32_MAX)
        return setSize(size);
    return setSize(static_cast<std::int32_t>(rounded));
}

// Takes 64 bits so that callers can add the fill size and a count without overflow before the
// limit is checked.
bool Buffer::reserve(std::int64_t required)
{
    if (required > INT32_MAX)
        return false;
    return grow(static_cast<std::int32_t>(required));
}

bool Buffer::shrinkToFit()
{
    // With nothing filled this frees the block.
    if (fillSize < allocatedSize)
        setSize(fillSize);
    return true;
}

bool Buffer::setFillSize(std::int32_t size)
{
    if (size < 0 || size > allocatedSize)
        return false;
    fillSize = size;
    return true;
}

// The bytes must not lie in this buffer, because reserve may move the block before they are
// copied.
bool Buffer::putGrowing(const void* bytes, std::int32_t count)
{
    if (!bytes || count < 0)
        return false;
    if (count == 0)
        return true;
    if (!reserve(static_cast<std::int64_t>(fillSize) + count))
        return false;
    std::memcpy(data + fillSize, bytes, static_cast<std::size_t>(count));
    fillSize += count;
    return true;
}

bool Buffer::put(char c)
{
    return put(&c, 1);
}

bool Buffer::put(char16_t c)
{
    return put(&c, static_cast<std::int32_t>(sizeof c));
}

bool Buffer::put(const char* text)
{
    if (!text)
        return false;
    // The terminator is not counted, so it is not appended; successive texts join up.
    const std::size_t length = std::strlen(text);
    if (length > INT32_MAX)
        return false;
    return put(text, static_cast<std::int32_t>(length));
}

bool Buffer::put(const char16_t* text)
{
    if (!text)
        return false;
    const std::size_t length = std::char_traits<char16_t>::length(text);
    if (length > INT32_MAX / sizeof(char16_t))
        return false;
    return put(text, static_cast<std::int32_t>(length * sizeof(char16_t)));
}

// Unlike the overloads for plain text pointers, this one stores the terminator as well, and always
// 16-bit units: "abc" takes 8 bytes. Narrow strings are converted from the ANSI code page first.
bool Buffer::put(const ConstString& string)
{
    if (!string.isWideString())
    {
        String wide(string);
        if (!wide.toWideString(CP_ACP))
            return false;
        return put(wide);
    }
    const std::int64_t bytes = (static_cast<std::int64_t>(string.length()) + 1) * 2;
    if (!reserve(fillSize + bytes))
        return false;
    // Copies the text without its terminator, which is written apart below.
    std::memcpy(data + fillSize, string.text16(), static_cast<std::size_t>(bytes - 2));
    const char16_t terminator = 0;
    std::memcpy(data + fillSize + bytes - 2, &terminator, sizeof terminator);
    fillSize += static_cast<std::int32_t>(bytes);
    return true;
}

bool Buffer::insertAtStart(const void* bytes, std::int32_t count)
{
    if (!reserve(static_cast<std::int64_t>(fillSize) + count))
        return false;
    // The ranges overlap, so this needs memmove. As with appending, the bytes must come from
    // outside the buffer.
    std::memmove(data + count, data, static_cast<std::size_t>(fillSize));
    std::memcpy(data, bytes, static_cast<std::size_t>(count));
    fillSize += count;
    return true;
}

bool Buffer::prependString8(const char* text)
{
    if (!text || !*text)
        return false;
    const std::size_t length = std::strlen(text);
    if (length > INT32_MAX)
        return false;
    return insertAtStart(text, static_cast<std::int32_t>(length));
}

// Despite its name this puts 16-bit units in front, without a terminator.
bool Buffer::prependString8(const char16_t* text)
{
    if (!text || !*text)
        return false;
    const std::size_t length = std::char_traits<char16_t>::length(text);
    if (length > INT32_MAX / sizeof(char16_t))
        return false;
    return insertAtStart(text, static_cast<std::int32_t>(length * sizeof(char16_t)));
}

bool Buffer::prependString8(char c)
{
    return insertAtStart(&c, 1);
}

bool Buffer::prependString8(char16_t c)
{
    return insertAtStart(&c, static_cast<std::int32_t>(sizeof c));
}

// A positive count opens a gap at the offset, a negative one removes bytes there. With 10 bytes
// filled and offset 4, count 3 moves bytes 4 to 9 up to 7 and the fill becomes 13; count -3 moves
// bytes 7 to 9 down to 4 and the fill becomes 7. The gap keeps its old bytes until the caller
// writes them.
bool Buffer::shiftAt(std::int32_t offset, std::int32_t count)
{
    if (offset < 0)
        return false;
    if (count > 0)
    {
        if (!reserve(static_cast<std::int64_t>(fillSize) + count))
            return false;
        if (offset < fillSize)
            std::memmove(data + offset + count, data + offset, static_cast<std::size_t>(fillSize - offset));
        fillSize += count;
        return true;
    }
    if (count < 0)
    {
        const std::int64_t removed = -static_cast<std::int64_t>(count);
        // Removing all the filled bytes is refused, as is a range that runs past them.
        if (fillSize == 0 || removed >= fillSize || offset + removed > fillSize)
            return false;
        const std::int64_t rest = fillSize - offset - removed;
        std::memmove(data + offset, data + offset + removed, static_cast<std::size_t>(rest));
        fillSize -= static_cast<std::int32_t>(removed);
    }
    return true;
}

// The source range is checked against the allocated size, and the fill size stays as it is. A
// target past the end enlarges the block to exactly the end needed.
bool Buffer::copyWithin(std::int32_t from, std::int32_t to, std::int32_t count)
{
    if (count <= 0 || from < 0 || to < 0 || static_cast<std::int64_t>(from) + count > allocatedSize)
        return false;
    const std::int64_t end = static_cast<std::int64_t>(to) + count;
    if (end > allocatedSize && (end > INT32_MAX || !setSize(static_cast<std::int32_t>(end))))
        return false;
    std::memmove(data + to, data + from, static_cast<std::size_t>(count));
    return true;
}

// Reads from the fill size to the end of the block and advances the fill size, so a reader sets it
// to 0 first. With 10 bytes allocated and 8 filled, asking for 4 gives 2, and the next call gives
// 0.
std::int32_t Buffer::get(void* target, std::int32_t count)
{
    if (!target || count <= 0)
        return 0;
    const std::int32_t moved = std::min(count, allocatedSize - fillSize);
    if (moved <= 0)
        return 0;
    std::memcpy(target, data + fillSize, static_cast<std::size_t>(moved));
    fillSize += moved;
    return moved;
}

std::uint8_t* Buffer::at(std::int32_t index)
{
    // As an unsigned number a negative index is larger than any size, so one comparison rejects
    // both ends.
    if (static_cast<std::uint32_t>(index) < static_cast<std::uint32_t>(allocatedSize))
        return data + index;
    // Per thread, so that buffers used by different threads do not share it.
    static thread_local std::uint8_t spare;
    // An earlier caller may have written through the returned pointer.
    spare = 0;
    return &spare;
}

void Buffer::fill(std::uint8_t value)
{
    if (data)
        std::memset(data, value, static_cast<std::size_t>(allocatedSize));
}

// Sets the bytes after the fill size and leaves the fill size alone, for padding a partly filled
// block.
void Buffer::fillUp(std::uint8_t value)
{
    if (data)
        std::memset(data + fillSize, value, static_cast<std::size_t>(allocatedSize - fillSize));
}

// Moves the block over and leaves the other buffer empty. Each buffer keeps its own quantum.
void Buffer::take(Buffer& other)
{
    if (&other == this)
        return;
    std::free(data);
    data = other.data;
    allocatedSize = other.allocatedSize;
    fillSize = other.fillSize;
    other.data = nullptr;
    other.allocatedSize = 0;
    other.fillSize = 0;
}

// The caller owns the block from here on and must free it with std::free; null when the buffer is
// empty.
void* Buffer::pass()
{
    void* block = data;
    data = nullptr;
    allocatedSize = 0;
    fillSize = 0;
    return block;
}

bool Buffer::toHexString(String& string) const
{
    if (allocatedSize == 0 || allocatedSize > ConstString::kMaxLength / 2)
        return false;
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(static_cast<std::size_t>(allocatedSize) * 2);
    for (std::int32_t i = 0; i < allocatedSize; ++i)
    {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0F];
    }
    string.assign8(text.data(), static_cast<std::int32_t>(text.size()), false);
    // A length that differs shows that the string did not take the whole text.
    return string.length() == static_cast<std::int32_t>(text.size());
}

bool Buffer::fromHexString(const char* text)
{
    // Reset first and set only after the last digit pair, so a failure leaves a fill size of 0,
    // even if the block was resized and partly written.
    fillSize = 0;
    if (!text || !*text)
        return false;
    const std::size_t length = std::strlen(text);
    if (length % 2 != 0 || length / 2 > INT32_MAX)
        return false;
    const auto size = static_cast<std::int32_t>(length / 2);
    if (!setSize(size))
        return false;
    for (std::int32_t i = 0; i < size; ++i)
    {
        const int high = hexDigitValue(text[2 * i]);
        const int low = hexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        data[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    fillSize = size;
    return true;
}

bool Buffer::toWideString(std::uint32_t codePage)
{
    if (fillSize == 0)
        return true;
    // The text ends at its terminator, which normally lies in the filled
    // bytes (after toMultiByteString it follows them); the conversion is
    // never allowed to run past the allocated bytes.
    const void* terminator = std::memchr(data, 0, static_cast<std::size_t>(allocatedSize));
    if (!terminator || fillSize > INT32_MAX / 2)
        return false;
    // Includes the terminator, so that the converted text is terminated too.
    const auto textBytes = static_cast<int>(static_cast<const std::uint8_t*>(terminator) - data + 1);
    Buffer wide(fillSize * 2);
    if (!wide.data)
        return false;
    const int units = MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(data), textBytes,
                                          reinterpret_cast<char16_t*>(wide.data), fillSize);
    if (units < 1)
        return false;
    // The terminator stays in the block but outside the fill size, so the next put overwrites it.
    // "abc" with its terminator, 4 bytes filled, becomes 4 units in 8 bytes with a fill size of 6.
    wide.fillSize = (units - 1) * 2;
    // The result replaces the old block only here; the failures above leave the text as it was.
    take(wide);
    return true;
}

bool Buffer::toMultiByteString(std::uint32_t codePage)
{
    if (fillSize == 0)
        return true;
    const auto* text = reinterpret_cast<const char16_t*>(data);
    const std::int32_t units = allocatedSize / 2;
    std::int32_t textUnits = 0;
    // Stops at the end of the block when no terminator is found; the text is then refused.
    while (textUnits < units && text[textUnits] != 0)
        ++textUnits;
    if (textUnits == units)
        return false;
    Buffer narrow(fillSize);
    if (!narrow.data)
        return false;
    const int bytes = WideCharToMultiByte(codePage, 0, text, textUnits + 1,
                                          reinterpret_cast<char*>(narrow.data), fillSize, nullptr, nullptr);
    if (bytes < 1)
        return false;
    // Again without the terminator: "abc" in 16-bit units with 6 bytes filled gives 4 bytes, and
    // the fill size becomes 3.
    narrow.fillSize = bytes - 1;
    take(narrow);
    return true;
}
