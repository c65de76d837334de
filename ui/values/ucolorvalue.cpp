/*
 * Turns a packed integer into "#RRGGBB" text and back, and into an RgbColor and back. Both text
 * directions try the value's representation first. Typed text ends in editIntValue, while setColor
 * goes through setValue.
 */
#include "ui/values/ucolorvalue.h"

MetaClass UColorValue::metaClassRecord("UColorValue", createObject<UColorValue>, nullptr,
                                       &UIntValue::metaClassRecord);

namespace
{
// Hexadecimal digits from the start of the text, as many as fit 32 bits;
// false when there is none.
bool readHex(const char16_t* text, std::int64_t& out)
{
    std::uint32_t number = 0;
    int digits = 0;
    // Stops at the first character that is no digit or after eight digits, and ignores the rest.
    // "FF8000" gives 16744448; "FFF" gives 4095, as short forms are not widened.
    for (; text[digits] && digits < 8; ++digits)
    {
        const char16_t c = text[digits];
        std::uint32_t digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        number = number * 16 + digit;
    }
    out = static_cast<std::int32_t>(number);
    return digits > 0;
}
} // namespace

UColorValue::UColorValue() : UIntValue(0, 0x7FFFFFFF) {}

void UColorValue::toString(String& out)
{
    if (toStringByRepresentation(out))
        return;
    // Padded to six digits: 255 becomes "#0000FF". A value above 0xFFFFFF shows more digits.
    out.printf16(u"#%06X", static_cast<unsigned>(value));
}

void UColorValue::setString(const char16_t* text)
{
    if (fromStringByRepresentation(text))
        return;
    if (!text || !*text)
        return;
    std::int64_t number = 0;
    bool read = false;
    if (text[0] == u'#')
        read = readHex(text + 1, number);
    else
    {
        std::int32_t decimal = 0;
        read = ConstString(text).scanInt32(decimal);
        number = decimal;
    }
    // The test for -1 catches both "-1" and "#FFFFFFFF", which readHex turns into the same number.
    if (!read || number == -1)
        return;
    editIntValue(static_cast<std::int32_t>(number));
}

void UColorValue::setColor(const RgbColor& color)
{
    setValue(static_cast<std::int32_t>(color.packed()));
}

bool UColorValue::getColor(RgbColor& out)
{
    out = RgbColor::fromPacked(static_cast<std::uint32_t>(getValue()));
    return true;
}
