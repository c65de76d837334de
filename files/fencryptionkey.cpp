/*
 * Holds the bytes of a key and converts them from and to text. The constructors, assignment, text,
 * hexadecimal and random input all fill the key through setBytes, which copies the source, wipes
 * the old bytes and then stores the new ones. The length is the buffer's fill size, and an empty
 * key has length 0.
 */
#include "files/fencryptionkey.h"

#include "base/conststring.h"
#include "base/fstring.h"
#include "base/numberscan.h"
#include "platform/win32.h"

#include <cstring>
#include <vector>

namespace
{
// Working copies of key bytes do not linger in freed memory.
void wipeVector(std::vector<std::uint8_t>& bytes)
{
    // Nothing reads the bytes again before they are freed, so without volatile the compiler could
    // drop these writes.
    volatile std::uint8_t* data = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        data[i] = 0;
}
} // namespace

MetaClass FEncryptionKey::metaClassRecord("FEncryptionKey", createObject<FEncryptionKey>, nullptr,
                                          &CmObject::metaClassRecord);

FEncryptionKey::FEncryptionKey(const void* bytes, std::int32_t length)
{
    this->bytes.quantum = 1;
    setBytes(bytes, length);
}

FEncryptionKey::FEncryptionKey(const FEncryptionKey& other) : CmObject(other)
{
    bytes.quantum = 1;
    setBytes(other.getBytes(), other.getLength());
}

FEncryptionKey& FEncryptionKey::operator=(const FEncryptionKey& other)
{
    if (this != &other)
    {
        CmObject::operator=(other);
        setBytes(other.getBytes(), other.getLength());
    }
    return *this;
}

FEncryptionKey::~FEncryptionKey()
{
    wipe();
}

void FEncryptionKey::wipe()
{
    // Clears the whole size of the buffer, not just the filled part that getLength reports. This
    // must come before setSize(0), after which the bytes are out of reach.
    if (bytes.getData() && bytes.getSize() > 0)
    {
        volatile std::uint8_t* data = bytes.getData();
        for (std::int32_t i = 0; i < bytes.getSize(); ++i)
            data[i] = 0;
    }
    bytes.setSize(0);
}

void FEncryptionKey::setBytes(const void* source, std::int32_t length)
{
    // Here the source must end in a zero byte. A binary key that may contain zeros needs its real
    // length, or it is cut at the first one.
    if (source && length < 0)
        length = static_cast<std::int32_t>(std::strlen(static_cast<const char*>(source)));
    // A copy first: the source may be this key's own bytes.
    std::vector<std::uint8_t> copy;
    if (source && length > 0)
        copy.assign(static_cast<const std::uint8_t*>(source),
                    static_cast<const std::uint8_t*>(source) + length);
    wipe();
    // A null source or length 0 ends with an empty key. So does a failed setSize, which is not
    // reported; getLength shows it.
    if (!copy.empty() && bytes.setSize(static_cast<std::int32_t>(copy.size())))
    {
        bytes.put(copy.data(), static_cast<std::int32_t>(copy.size()));
    }
    wipeVector(copy);
}

void FEncryptionKey::setText(const ConstString& text, std::int32_t length)
{
    String narrow(text);
    const char* text8 = narrow.text8();
    const std::int32_t available = text8 ? static_cast<std::int32_t>(std::strlen(text8)) : 0;
    // The limit keeps setBytes from reading past the text. For "secret", length 3 takes "sec",
    // while -1 or 10 takes the six characters.
    setBytes(text8, length < 0 || length > available ? available : length);
}

bool FEncryptionKey::fromHexString(const ConstString& text, std::int32_t count)
{
    String wide(text);
    const char16_t* characters = wide.text16();
    const std::int32_t length = wide.length();
    if (count < 0 || count > length)
        count = length;
    std::vector<std::uint8_t> parsed;
    // Needs a full pair: with "a1b2c" the loop runs for 0 and 2, giving the bytes A1 and B2, and
    // stops at 4.
    for (std::int32_t i = 0; i + 1 < count; i += 2)
    {
        const char16_t pair[3] = {characters[i], characters[i + 1], 0};
        std::uint8_t value = 0;
        if (!scanHexWide(pair, value, false))
            return false;
        parsed.push_back(value);
    }
    // A text with fewer than two characters has no pairs, so the key becomes empty and the result
    // is true.
    setBytes(parsed.data(), static_cast<std::int32_t>(parsed.size()));
    wipeVector(parsed);
    return true;
}

void FEncryptionKey::toHexString(String& out) const
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out.assign8("");
    for (std::int32_t i = 0; i < getLength(); ++i)
    {
        // High half first, with leading zeros kept: the byte 0x0A gives "0a", which fromHexString
        // reads back.
        out.appendChar8(kDigits[getBytes()[i] >> 4]);
        out.appendChar8(kDigits[getBytes()[i] & 0xF]);
    }
}

bool FEncryptionKey::generateRandom(std::int32_t digits)
{
    if (digits < 1)
        digits = 32;
    std::vector<std::uint8_t> random(static_cast<std::size_t>(digits / 2));
    // The division rounds down: 33 digits give 16 bytes. One digit gives none, which counts as
    // success without asking the system and leaves the key empty.
    const bool made = random.empty() || BCRYPT_SUCCESS(BCryptGenRandom(nullptr, random.data(),
                                                                       static_cast<ULONG>(random.size()),
                                                                       BCRYPT_USE_SYSTEM_PREFERRED_RNG));
    setBytes(made ? random.data() : nullptr, made ? static_cast<std::int32_t>(random.size()) : 0);
    wipeVector(random);
    return made;
}

bool FEncryptionKey::isEqual(const CmObject* other) const
{
    if (other == this)
        return true;
    if (!other || !other->isTypeOf("FEncryptionKey", true))
        return false;
    const auto* key = static_cast<const FEncryptionKey*>(other);
    // Lengths are compared first, so memcmp stays within both keys. Two empty keys are equal
    // without a call on pointers that may be null.
    return getLength() == key->getLength() &&
           (getLength() == 0 ||
            std::memcmp(getBytes(), key->getBytes(), static_cast<std::size_t>(getLength())) == 0);
}
