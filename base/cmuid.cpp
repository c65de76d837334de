/*
 * Converts a 16-byte ID between its bytes and text forms, and stores it through two of them.
 * Archives hold the hex form, while attribute lists hold FUID's own text. The hex and compact
 * readers fill a local array and then assign it to the ID as a whole; they accept whatever text
 * they get, so a true answer does not show that the text was well formed.
 */
#include "base/cmuid.h"

#include "base/attributeaccess.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/fstring.h"
#include "base/textfunctions.h"

#include <cstdio>
#include <cstring>

MetaClass CmUID::metaClassRecord("CmUID", createObject<CmUID>, nullptr, &CmObject::metaClassRecord);

namespace
{
constexpr int kBitCount = 128;
constexpr int kGroupBits = 5;
constexpr int kGroupCount = CmUID::kCompactStringSize - 1;

// The value of a hex digit; 0 for any other character.
std::uint8_t hexValue(char c)
{
    const int value = hexDigitValue(c);
    return static_cast<std::uint8_t>(value < 0 ? 0 : value);
}

// The value of a compact-form character. Digits and the upper-case letters
// give 0-31; other characters give what the same arithmetic makes of them,
// cut to the group's bits by the caller.
int compactValue(char c)
{
    return c < 'A' ? c - '0' : c - 'A' + 10;
}
} // namespace

bool CmUID::isEqual(const CmObject* other) const
{
    if (!other || !other->isTypeOf("CmUID", true))
        return false;
    return uid == static_cast<const CmUID*>(other)->uid;
}

void CmUID::toString(String& string) const
{
    char text[FUID::kStringSize];
    uid.toString(text);
    string.assign8(text);
}

void CmUID::toHexString(char* buffer) const
{
    if (!buffer)
        return;
    const std::uint8_t* bytes = uid.getData();
    // The size of 3 covers two digits and a terminator. The next pair overwrites that terminator,
    // and the last one stays at index 32.
    for (int i = 0; i < 16; ++i)
        std::snprintf(buffer + 2 * i, 3, "%02X", bytes[i]);
}

bool CmUID::fromHexString(const char* text)
{
    if (!text)
        return true;
    std::uint8_t bytes[16];
    // Starting from the present bytes lets a short text change just the front of the ID: "A" sets
    // the first byte to 0xA0 and leaves the other 15.
    std::memcpy(bytes, uid.getData(), sizeof bytes);
    for (int i = 0; i < 32 && text[i] != 0; i += 2)
    {
        // A lone last digit pairs with the terminator, which ends the text.
        bytes[i / 2] = static_cast<std::uint8_t>(16 * hexValue(text[i]) + hexValue(text[i + 1]));
        if (text[i + 1] == 0)
            break;
    }
    uid = bytes;
    return true;
}

void CmUID::toCompactString(char* buffer) const
{
    if (!buffer)
        return;
    const std::uint8_t* bytes = uid.getData();
    for (int group = 0; group < kGroupCount; ++group)
    {
        int value = 0;
        for (int bit = 0; bit < kGroupBits; ++bit)
        {
            const int index = group * kGroupBits + bit;
            // The 26 groups span 130 bits, so the last group skips indexes 128 and 129 and its
            // character stays within "0" to "7". With first bytes FF 00, group 0 takes bits 0-4
            // and gives "V", and group 1 takes bits 5-9 and gives "7".
            if (index < kBitCount && (bytes[index / 8] >> (index % 8) & 1))
                value |= 1 << bit;
        }
        buffer[group] = static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10);
    }
    buffer[kGroupCount] = '\0';
}

bool CmUID::fromCompactString(const char* text)
{
    // The bits are only ever set below, so the array must start at zero. A null text therefore
    // gives 16 zero bytes, where fromHexString would keep the ID.
    std::uint8_t bytes[16] = {};
    for (int group = 0; group < kGroupCount && text && text[group] != 0; ++group)
    {
        const int value = compactValue(text[group]);
        // Bits above the fifth are dropped, which keeps odd characters out of the neighbouring
        // groups.
        for (int bit = 0; bit < kGroupBits; ++bit)
        {
            const int index = group * kGroupBits + bit;
            if (index < kBitCount && (value >> bit & 1))
                bytes[index / 8] = static_cast<std::uint8_t>(bytes[index / 8] | 1 << (index % 8));
        }
    }
    uid = bytes;
    return true;
}

bool CmUID::writeBinary(FObjectArchive& archive)
{
    char hex[kHexStringSize];
    toHexString(hex);
    return archive.stream && writeString8(*archive.stream, hex);
}

bool CmUID::readBinary(FObjectArchive& archive)
{
    String hex;
    if (!archive.stream || !hex.read(*archive.stream))
        return false;
    return fromHexString(hex.text8());
}

bool CmUID::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    String text;
    toString(text);
    return access->setString(attributes, "GUID", text);
}

bool CmUID::restoreAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    String text;
    if (!access || !attributes || !access->getString(attributes, "GUID", text))
        return false;
    return uid.fromString(text.text8());
}
