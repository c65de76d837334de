#include "base/fstring.h"

#include "base/fvariant.h"
#include "base/iattributes.h"
#include "platform/win32.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Any buffer of up to this many characters is reused by a shorter text.
constexpr std::int32_t kReusedLength = 256;

constexpr std::size_t unitSize(bool wide)
{
    return wide ? sizeof(char16_t) : sizeof(char);
}

std::size_t terminatedLength(const void* text, bool wide)
{
    if (!text)
        return 0;
    return wide ? std::char_traits<char16_t>::length(static_cast<const char16_t*>(text))
                : std::strlen(static_cast<const char*>(text));
}

void writeUnit(void* buffer, bool wide, std::int32_t index, char16_t unit)
{
    if (wide)
        static_cast<char16_t*>(buffer)[index] = unit;
    else
        static_cast<char*>(buffer)[index] = static_cast<char>(unit);
}
} // namespace

String::String(const char* text, std::int32_t count, bool isTerminated)
{
    if (text)
        assign8(text, count, isTerminated);
}

String::String(const char16_t* text, std::int32_t count, bool isTerminated)
{
    setWide(true);
    if (text)
        assign16(text, count, isTerminated);
}

String::String(const ConstString& other, std::int32_t count)
{
    setWide(other.isWideString());
    assign(other, count);
}

String::String(const String& other) : String(static_cast<const ConstString&>(other), -1) {}

String::String(const FVariant& value)
{
    setWide(true);
    fromVariant(value);
}

String& String::operator=(const String& other)
{
    assign(other, -1);
    return *this;
}

String::~String()
{
    freeBuffer();
}

void String::freeBuffer()
{
    std::free(buffer());
    data = nullptr;
    setLength(0);
}

const char* String::text8() const
{
    if (isWideString())
        const_cast<String*>(this)->toMultiByte(0);
    return ConstString::text8();
}

const char16_t* String::text16() const
{
    if (!isWideString())
        const_cast<String*>(this)->toWideString(0);
    return ConstString::text16();
}

char String::getChar8(std::int32_t index) const
{
    if (isWideString())
        const_cast<String*>(this)->toMultiByte(0);
    return ConstString::getChar8(index);
}

char16_t String::getChar16(std::int32_t index) const
{
    if (!isWideString())
        const_cast<String*>(this)->toWideString(0);
    return ConstString::getChar16(index);
}

bool String::resize(std::int32_t newLength, bool wide, bool fillWithSpaces)
{
    if (newLength < 0 || newLength > kMaxLength)
        return false;
    if (newLength == 0)
    {
        freeBuffer();
        setWide(wide);
        return true;
    }

    const std::int32_t oldLength = length();
    const std::size_t newSize = (static_cast<std::size_t>(newLength) + 1) * unitSize(wide);
    void* block = buffer();
    if (block)
    {
        const std::size_t oldSize = (static_cast<std::size_t>(oldLength) + 1) * unitSize(isWideString());
        if (newSize != oldSize)
        {
            block = std::realloc(block, newSize);
            if (!block)
                return false;
        }
    }
    else
    {
        block = std::malloc(newSize);
        if (!block)
            return false;
    }
    data = block;
    setWide(wide);
    if (fillWithSpaces)
    {
        for (std::int32_t i = oldLength; i < newLength; ++i)
            writeUnit(block, wide, i, u' ');
    }
    // Terminated at the new end in every case, so the buffer is always a
    // text; callers that grow it write their characters before it.
    writeUnit(block, wide, newLength, 0);
    return true;
}

void String::assignUnits(const void* units, std::int32_t count, bool wide)
{
    if (count == 0)
    {
        freeBuffer();
        setWide(wide);
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(count) * unitSize(wide);
    // A text of the same width that fits the held buffer goes into it
    // (moved: it may be a part of this string), so that strings reused for
    // one value after another, as readers do, allocate nothing. A buffer far
    // larger than the text is not kept for it.
    const std::int32_t held = length();
    if (data && wide == isWideString() && count <= held && (held <= kReusedLength || count >= held / 2))
    {
        std::memmove(buffer(), units, bytes);
        writeUnit(buffer(), wide, count, 0);
        setLength(count);
        return;
    }
    // A new buffer, filled before the old one is freed: the text may lie
    // inside the old buffer (a part of this string assigned to itself).
    void* block = std::malloc(bytes + unitSize(wide));
    if (!block)
        return;
    std::memcpy(block, units, bytes);
    writeUnit(block, wide, count, 0);
    std::free(buffer());
    data = block;
    setLength(count);
    setWide(wide);
}

template <typename Unit> void String::assignText(const Unit* text, std::int32_t count, bool isTerminated)
{
    constexpr bool wide = sizeof(Unit) == sizeof(char16_t);
    if (text && text == data)
        return;
    std::size_t n = 0;
    if (isTerminated)
    {
        n = terminatedLength(text, wide);
        if (count >= 0 && static_cast<std::size_t>(count) < n)
            n = static_cast<std::size_t>(count);
    }
    else
    {
        if (count < 0)
            return;
        n = text ? static_cast<std::size_t>(count) : 0;
    }
    if (n > static_cast<std::size_t>(kMaxLength))
        return;
    assignUnits(text, static_cast<std::int32_t>(n), wide);
}

void String::assign8(const char* text, std::int32_t count, bool isTerminated)
{
    assignText(text, count, isTerminated);
}

void String::assign16(const char16_t* text, std::int32_t count, bool isTerminated)
{
    assignText(text, count, isTerminated);
}

void String::assign(const ConstString& other, std::int32_t count)
{
    if (count < 0)
        count = other.length();
    if (other.isWideString())
        assign16(other.text16(), count, true);
    else
        assign8(other.text8(), count, true);
}

bool String::fromUtf8(const char* text)
{
    assign8(text, -1, true);
    return toWideString(CP_UTF8);
}

void String::updateLength()
{
    const std::size_t n = terminatedLength(data, isWideString());
    if (n == 0)
        freeBuffer(); // an empty string has no buffer
    else
        setLength(static_cast<std::int32_t>(n > static_cast<std::size_t>(kMaxLength) ? kMaxLength : n));
}

void String::swap(String& other)
{
    const void* otherData = other.data;
    const std::uint32_t otherWord = other.lengthWord;
    other.data = data;
    other.setLength(length());
    other.setWide(isWideString());
    data = otherData;
    setLength(static_cast<std::int32_t>(otherWord & kLengthMask));
    setWide((otherWord & kWideFlag) != 0);
}

void String::wipe()
{
    if (data)
    {
        volatile char* bytes = static_cast<char*>(buffer());
        const std::size_t size = static_cast<std::size_t>(length()) * (isWideString() ? 2 : 1);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = 0;
    }
    freeBuffer();
}

void String::take(String& other)
{
    if (&other == this)
        return;
    freeBuffer();
    data = other.data;
    setLength(other.length());
    setWide(other.isWideString());
    other.data = nullptr;
    other.setLength(0);
}

void* String::detach()
{
    void* block = buffer();
    data = nullptr;
    setLength(0);
    return block;
}

void String::adopt(void* newBuffer, bool wide)
{
    if (newBuffer != data)
        std::free(buffer());
    data = newBuffer;
    setWide(wide);
    updateLength();
}

bool String::toWideString(std::uint32_t codePage)
{
    if (isWideString())
        return true;
    if (data && length() > 0)
    {
        const char* text = static_cast<const char*>(data);
        // A byte never gives more than one 16-bit unit, so the bytes' count
        // is room enough and one conversion pass does.
        const int room = length() + 1;
        auto* wide = static_cast<char16_t*>(std::malloc(static_cast<std::size_t>(room) * sizeof(char16_t)));
        if (!wide)
            return false;
        const int needed = MultiByteToWideChar(codePage, 0, text, -1, wide, room);
        if (needed <= 0)
        {
            std::free(wide);
            return false;
        }
        wide[needed - 1] = 0;
        std::free(buffer());
        data = wide;
        setWide(true);
        updateLength(); // a multi-byte character gives one or two units
    }
    setWide(true);
    return true;
}

bool String::toMultiByte(std::uint32_t codePage)
{
    if (!isWideString())
    {
        if (codePage == CP_ACP)
            return true;
        // Re-encoding goes through 16 bits; on a copy, so that a failure
        // leaves this string as it was.
        String reencoded(*this);
        if (!reencoded.toWideString(CP_ACP) || !reencoded.toMultiByte(codePage))
            return false;
        swap(reencoded);
        return true;
    }
    if (data && length() > 0)
    {
        const char16_t* text = static_cast<const char16_t*>(data);
        const int needed = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
        if (needed <= 0 || needed - 1 > kMaxLength)
            return false;
        auto* narrow = static_cast<char*>(std::malloc(static_cast<std::size_t>(needed) + 1));
        if (!narrow)
            return false;
        if (WideCharToMultiByte(codePage, 0, text, -1, narrow, needed, nullptr, nullptr) == 0)
        {
            std::free(narrow);
            return false;
        }
        narrow[needed] = 0;
        std::free(buffer());
        data = narrow;
        setWide(false);
        updateLength(); // a double-byte code page can give more bytes than characters
    }
    setWide(false);
    return true;
}

bool String::normalize(std::int32_t form)
{
    if (form != kPrecomposedForm || !isWideString())
        return false;
    if (!data || length() == 0)
        return true;
    const char16_t* text = static_cast<const char16_t*>(data);
    const int folded = FoldStringW(MAP_PRECOMPOSED, text, length(), nullptr, 0);
    if (folded <= 0)
        return false;
    if (folded == length())
        return true;
    auto* block =
        static_cast<char16_t*>(std::malloc((static_cast<std::size_t>(folded) + 1) * sizeof(char16_t)));
    if (!block)
        return false;
    if (FoldStringW(MAP_PRECOMPOSED, text, length(), block, folded) != folded)
    {
        std::free(block);
        return false;
    }
    block[folded] = 0;
    std::free(buffer());
    data = block;
    setLength(folded);
    return true;
}

void String::moveToVariant(FVariant& out)
{
    out.clear();
    if (!data)
    {
        toVariant(out);
        return;
    }
    // FVariant offers no way to adopt a buffer, so the variant gets its own
    // copy (a copy of a variant owns its text) and this buffer is freed. When
    // there is no memory for the copy, the string keeps its text.
    FVariant borrowed;
    toVariant(borrowed);
    out = borrowed;
    if (out.isOwner())
        freeBuffer();
}

bool String::fromVariant(const FVariant& value)
{
    switch (value.getType() & ~FVariant::kOwner)
    {
    case FVariant::kInteger:
        printInt64(value.getInt64());
        return true;
    case FVariant::kFloat:
        printFloat(value.getFloat());
        return true;
    case FVariant::kString8:
        assign8(value.getString8(), -1, true);
        return true;
    case FVariant::kString16:
        assign16(value.getString16(), -1, true);
        return true;
    default:
        freeBuffer();
        return false;
    }
}

bool String::restoreAttribute(IAttributes* source, const char* name)
{
    FVariant value;
    if (!source || source->get(name, value) != S_OK)
        return false;
    return fromVariant(value);
}
