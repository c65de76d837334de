#include "ui/description/uiattributelist.h"

#include "base/fstreamer.h"
#include "base/fstring.h"
#include "base/numberscan.h"
#include "files/fxmlattribute.h"
#include "ui/description/descriptionservices.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace
{
// "*" stands for the largest coordinate in edge and size texts.
std::string expandStars(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p)
    {
        if (*p == '*')
            out += "2147483647";
        else
            out += *p;
    }
    return out;
}

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One decimal number as the C library's strtol reads it (blanks, a sign,
// digits; a value beyond the range of long is held at its end), keeping
// the low 32 bits; null when there are no digits. Every view's size passes
// here, so it runs without the library's locale handling.
const char* scanLong(const char* text, std::int32_t& out)
{
    while (isSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (!isDigit(*text))
        return nullptr;
    constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(INT64_MAX);
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; isDigit(*text); ++text)
    {
        const auto digit = static_cast<std::uint64_t>(*text - '0');
        if (magnitude > (kLimit + (negative ? 1 : 0) - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    std::int64_t value = 0;
    if (overflow)
        value = negative ? INT64_MIN : INT64_MAX;
    else
        value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    out = static_cast<std::int32_t>(value);
    return text;
}

// Reads "%d,%d,..." as the C library's scanf does (blanks before each
// number, none before a comma, the low 32 bits of what strtol reads).
bool scanIntegers(const char* text, std::int32_t* values, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
        {
            if (*text != ',')
                return false;
            ++text;
        }
        text = scanLong(text, values[i]);
        if (!text)
            return false;
    }
    return true;
}

// Four numbers of an edge or size text; a text with "*" is read expanded.
bool scanFour(const char* text, std::int32_t values[4])
{
    if (std::strchr(text, '*'))
        return scanIntegers(expandStars(text).c_str(), values, 4);
    return scanIntegers(text, values, 4);
}

// The first decimal integer of the text, with the integer scan of the
// framework (characters before it skipped, low 32 bits of a 64-bit value).
// A text of a few plain digits, the usual case, is read on the spot.
bool firstInteger(const char* text, std::int32_t& out)
{
    std::int32_t digits = 0;
    std::int32_t value = 0;
    while (digits < 9 && isDigit(text[digits]))
        value = value * 10 + (text[digits++] - '0');
    if (digits > 0 && text[digits] == 0)
    {
        out = value;
        return true;
    }
    std::int64_t scanned = 0;
    if (!scanInt64(text, scanned, true))
        return false;
    out = static_cast<std::int32_t>(scanned);
    return true;
}
} // namespace

UIAttributeList::UIAttributeList() : CmArray(0, 10)
{
    setOwnership(kOwning);
}

void UIAttributeList::copyFromAttributes(const CmArray& other)
{
    removeAll();
    indexedCount = -1;
    setOwnership(kNotOwning);
    const std::int32_t total = other.count();
    if (total > size() && !reallocate(total))
        return;
    // Every tag passes here: the pointers are copied as one run. A list that
    // does not own its attributes retains none of them.
    CmObject* const* run = other.elementRun();
    std::copy(run, run + total, items);
    elementCount = total;
}

UIAttributeList* UIAttributeList::cloneList() const
{
    auto* copy = new UIAttributeList;
    for (std::int32_t i = 0; i < count(); ++i)
        if (FXmlAttribute* attribute = attributeAt(i))
            copy->add(new FXmlAttribute(attribute->name.text8(), attribute->value.text8()));
    return copy;
}

FXmlAttribute* UIAttributeList::attributeAt(std::int32_t index) const
{
    return static_cast<FXmlAttribute*>(at(index));
}

void UIAttributeList::indexNames() const
{
    const std::int32_t total = count();
    indexedNames = 0;
    for (std::int32_t i = 0; i < total && i < kIndexed; ++i)
    {
        FXmlAttribute* attribute = attributeAt(i);
        index[i] = Named{attribute ? attribute->name.text8() : "", attribute};
        indexedNames |= nameBit(index[i].name);
    }
    indexedCount = total;
}

FXmlAttribute* UIAttributeList::search(const char* name) const
{
    const std::int32_t indexed = elementCount < kIndexed ? elementCount : kIndexed;
    for (std::int32_t i = 0; i < indexed; ++i)
        if (index[i].attribute && index[i].name[0] == name[0] && std::strcmp(index[i].name, name) == 0)
            return index[i].attribute;
    for (std::int32_t i = kIndexed; i < count(); ++i)
    {
        FXmlAttribute* attribute = attributeAt(i);
        if (attribute && std::strcmp(attribute->name.text8(), name) == 0)
            return attribute;
    }
    return nullptr;
}

const char* UIAttributeList::valueText(FXmlAttribute& attribute)
{
    return attribute.value.text8();
}

std::int32_t UIAttributeList::getNumber(const char* name, std::int32_t defaultValue) const
{
    const char* text = get(name);
    if (!text || !*text)
        return defaultValue;
    if (text[0] == '#')
    {
        std::uint8_t value = 0;
        String scanned(text + 1);
        if (!std::isxdigit(static_cast<unsigned char>(text[1])) || !scanned.scanHex(value))
            return defaultValue;
        return value;
    }
    std::int32_t value = 0;
    firstInteger(text, value);
    return value;
}

bool UIAttributeList::getInt(const char* name, std::int32_t& out) const
{
    const char* text = get(name);
    if (!text || !*text)
        return false;
    out = 0;
    firstInteger(text, out);
    return true;
}

bool UIAttributeList::getEdges(const char* name, Rect& out) const
{
    const char* text = get(name);
    std::int32_t v[4];
    if (!text || !scanFour(text, v))
        return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool UIAttributeList::getSizeRect(const char* name, Point& origin, std::int32_t& width,
                                  std::int32_t& height) const
{
    const char* text = get(name);
    if (!text)
        return false;
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned>((*p | 0x20) - 'a') < 26u)
            return false;
    std::int32_t v[4];
    if (!scanFour(text, v))
        return false;
    origin = Point{v[0], v[1]};
    width = v[2];
    height = v[3];
    return true;
}

void UIAttributeList::getText(const char* name, String& out) const
{
    const char* text = get(name);
    // Most attributes are absent and most fields still empty: nothing to do.
    if (text || !out.isEmpty())
        out.assign8(text ? text : "");
}

bool UIAttributeList::getPoint(const char* name, Point& out) const
{
    const char* text = get(name);
    std::int32_t pair[2] = {0, 0};
    if (!text || !scanIntegers(text, pair, 2))
        return false;
    out = Point{pair[0], pair[1]};
    return true;
}

bool UIAttributeList::getColor(const char* name, DescriptionColor& out) const
{
    const char* text = get(name);
    return text && DescriptionServices::instance().parseColor(text, out);
}

bool UIAttributeList::set(const char* name, const char* text)
{
    if (FXmlAttribute* attribute = find(name))
        attribute->value.assign8(text ? text : "");
    else
        add(new FXmlAttribute(name, text ? text : ""));
    return true;
}

bool UIAttributeList::set(const char* name, const String& text)
{
    return set(name, text.text8());
}

bool UIAttributeList::appendTo(const char* name, const char* text, char separator)
{
    const char* current = get(name);
    std::string value = current ? current : "";
    if (!value.empty() && text && *text && separator)
        value += separator;
    if (text)
        value += text;
    return set(name, value.c_str());
}

bool UIAttributeList::appendTo(const char* name, const String& text, char separator)
{
    return appendTo(name, text.text8(), separator);
}

bool UIAttributeList::setNumber(const char* name, std::int32_t value, bool hex)
{
    String text;
    text.printf8(hex ? "#%X" : "%d", value);
    return set(name, text);
}

bool UIAttributeList::setInt(const char* name, std::int32_t value)
{
    return setNumber(name, value, false);
}

bool UIAttributeList::setEdges(const char* name, const Rect& rect)
{
    String text;
    text.printf8("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    return set(name, text);
}

bool UIAttributeList::setSizeRect(const char* name, const Point& origin, std::int32_t width,
                                  std::int32_t height)
{
    String text;
    text.printf8("%d,%d,%d,%d", origin.x, origin.y, width, height);
    return set(name, text);
}

bool UIAttributeList::setPoint(const char* name, const Point& point)
{
    String text;
    text.printf8("%d,%d", point.x, point.y);
    return set(name, text);
}

bool UIAttributeList::setColor(const char* name, const DescriptionColor& color)
{
    String text;
    DescriptionServices::instance().formatColor(color, text);
    return set(name, text);
}

bool UIAttributeList::setAll(const UIAttributeList& other)
{
    for (std::int32_t i = 0; i < other.count(); ++i)
        if (FXmlAttribute* attribute = other.attributeAt(i))
            set(attribute->name.text8(), attribute->value.text8());
    return true;
}

bool UIAttributeList::writeBinary(FStreamer& streamer) const
{
    if (!streamer.writeInt32(count()))
        return false;
    for (std::int32_t i = 0; i < count(); ++i)
    {
        FXmlAttribute* attribute = attributeAt(i);
        if (!attribute->name.write(streamer) || !attribute->value.write(streamer))
            return false;
    }
    return true;
}

bool UIAttributeList::readBinary(FStreamer& streamer)
{
    std::int32_t pairs = 0;
    if (!streamer.readInt32(pairs) || pairs < 0)
        return false;
    // Nothing is allocated ahead for the count: every pair takes at least
    // its two counts from the stream, so a damaged count ends at the first
    // text the bytes do not hold.
    for (std::int32_t i = 0; i < pairs; ++i)
    {
        String name;
        String value;
        if (!name.read(streamer) || !value.read(streamer))
            return false;
        // A nameless attribute could not be written back as a tag.
        if (name.isEmpty())
            return false;
        set(name.text8(), value.text8());
    }
    return true;
}
