/*
 * Builds views over 8-bit or 16-bit characters and reads through them without owning them, so the
 * source text must outlive the view. The constructors record length and width in one word, and the
 * accessors test that width before they cast the untyped pointer. Where a copy or a receiver needs
 * the other width, a temporary String is converted and used instead, which leaves the view itself
 * as it was.
 */
#include "base/conststring.h"

#include "base/fstring.h"
#include "base/istring.h"
#include "platform/win32.h"

#include <cstring>
#include <string>

namespace
{
// Shared terminators, so that text8 and text16 return a readable text even when there is no buffer
// or the width differs.
const char emptyText8[1] = {0};
const char16_t emptyText16[1] = {0};

std::int32_t cappedLength(std::size_t length)
{
    // Longer texts do not fit the length word; none is expected.
    return length > static_cast<std::size_t>(ConstString::kMaxLength) ? ConstString::kMaxLength
                                                                      : static_cast<std::int32_t>(length);
}

// The number of characters from index that copyTo8, copyTo16 and extract
// take: to the end when count is negative or reaches past it.
std::int32_t rangeCount(std::int32_t length, std::int32_t index, std::int32_t count)
{
    // Expects index within the text. With length 10 and index 4 the rest is 6, so a count of 20 or
    // -1 gives 6. Comparing with the rest avoids the overflow that index + count could run into.
    const std::int32_t rest = length - index;
    return count < 0 || count > rest ? rest : count;
}

// The buffer needs room for the characters taken plus a terminator, which the returned count
// leaves out.
template <typename Unit>
std::int32_t copyRange(const Unit* text, std::int32_t length, Unit* buffer, std::int32_t index,
                       std::int32_t count)
{
    // An index equal to the length is already outside, so an empty text ends here as well.
    if (!text || index < 0 || index >= length)
    {
        buffer[0] = 0;
        return 0;
    }
    count = rangeCount(length, index, count);
    std::memcpy(buffer, text + index, static_cast<std::size_t>(count) * sizeof(Unit));
    buffer[count] = 0;
    return count;
}
} // namespace

ConstString::ConstString(const char* text) : data(text)
{
    setLength(text ? cappedLength(std::strlen(text)) : 0);
}

ConstString::ConstString(const char16_t* text) : data(text)
{
    setLength(text ? cappedLength(std::char_traits<char16_t>::length(text)) : 0);
    // Set for a null text too, so the empty view still counts as 16-bit.
    setWide(true);
}

// The mask drops the reserved bit 31 and keeps only length and width.
ConstString::ConstString(const ConstString& other, std::int32_t startIndex)
    : data(other.data), lengthWord(other.lengthWord & (kLengthMask | kWideFlag))
{
    if (startIndex <= 0 || !data)
        return;
    if (startIndex > other.length())
        startIndex = other.length();
    const std::size_t unitSize = isWideString() ? 2 : 1;
    // The pointer is moved in bytes: index 3 skips 6 bytes of a 16-bit text. For "abcde" the
    // remaining length is then 2.
    data = static_cast<const char*>(data) + static_cast<std::size_t>(startIndex) * unitSize;
    setLength(other.length() - startIndex);
}

const char* ConstString::text8() const
{
    return data && !isWideString() ? static_cast<const char*>(data) : emptyText8;
}

const char16_t* ConstString::text16() const
{
    return data && isWideString() ? static_cast<const char16_t*>(data) : emptyText16;
}

char ConstString::getChar8(std::int32_t index) const
{
    // As unsigned, a negative index becomes a huge one, so a single comparison rejects both ends.
    if (!data || isWideString() || static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(length()))
        return 0;
    return static_cast<const char*>(data)[index];
}

char16_t ConstString::getChar16(std::int32_t index) const
{
    if (!data || !isWideString() || static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(length()))
        return 0;
    return static_cast<const char16_t*>(data)[index];
}

std::int32_t ConstString::copyTo8(char* buffer, std::int32_t index, std::int32_t count) const
{
    if (!buffer)
        return 0;
    if (isWideString())
    {
        String narrow(*this);
        if (!narrow.toMultiByte(0))
        {
            buffer[0] = 0;
            return 0;
        }
        // The copy is 8-bit by now, so this call does not convert again. Index and count apply to
        // the converted bytes, which in a multi-byte code page can differ from the 16-bit
        // positions.
        return narrow.copyTo8(buffer, index, count);
    }
    return copyRange(static_cast<const char*>(data), length(), buffer, index, count);
}

std::int32_t ConstString::copyTo16(char16_t* buffer, std::int32_t index, std::int32_t count) const
{
    if (!buffer)
        return 0;
    if (!isWideString())
    {
        String wide(*this);
        if (!wide.toWideString(0))
        {
            buffer[0] = 0;
            return 0;
        }
        return wide.copyTo16(buffer, index, count);
    }
    return copyRange(static_cast<const char16_t*>(data), length(), buffer, index, count);
}

bool ConstString::extract(String& target, std::int32_t index, std::int32_t count) const
{
    if (!data || index < 0 || index >= length())
        return false;
    count = rangeCount(length(), index, count);
    if (isWideString())
        target.assign16(static_cast<const char16_t*>(data) + index, count, false);
    else
        target.assign8(static_cast<const char*>(data) + index, count, false);
    return true;
}

bool ConstString::isNormalized(std::int32_t form) const
{
    if (form != kPrecomposedForm || !isWideString())
        return false;
    if (!data || length() == 0)
        return true;
    // Without a buffer FoldStringW only returns the length needed. An "e" followed by a combining
    // acute accent has length 2 but folds to 1, so it is not normalized. A failure returns 0 and
    // also reads as not normalized.
    return FoldStringW(MAP_PRECOMPOSED, text16(), length(), nullptr, 0) == length();
}

void ConstString::passTo(IStringResult* result) const
{
    if (!result)
        return;
    if (!isWideString())
    {
        result->setText(text8());
        return;
    }
    IString* string = nullptr;
    // The 16-bit route is tried first because narrowing can lose characters that the code page
    // lacks. A successful query hands over a reference, which is released after the text is
    // passed.
    if (result->queryInterface(IString::iid, reinterpret_cast<void**>(&string)) == S_OK && string)
    {
        string->setText16(text16());
        string->release();
        return;
    }
    String narrow(*this);
    narrow.toMultiByte(0);
    result->setText(narrow.text8());
}
