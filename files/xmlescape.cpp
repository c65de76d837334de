#include "files/xmlescape.h"

#include "files/xmlentities.h"
#include "platform/win32.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace
{

template <class Char> struct BasicEntity
{
    Char character;
    const char* name;
    bool write;
};

// The references every XML text needs. The apostrophe has a row but is not
// written: values are always written between double quotes.
constexpr BasicEntity<char> kBasicEntities8[] = {
    {'&', "amp", true}, {'<', "lt", true}, {'>', "gt", true}, {'\'', "apos", false}, {'"', "quot", true},
};
constexpr BasicEntity<char16_t> kBasicEntities16[] = {
    {u'&', "amp", true}, {u'<', "lt", true}, {u'>', "gt", true}, {u'\'', "apos", false}, {u'"', "quot", true},
};

template <class Char, std::size_t N> const char* basicName(const BasicEntity<Char> (&table)[N], Char c)
{
    for (const BasicEntity<Char>& row : table)
        if (row.write && row.character == c)
            return row.name;
    return nullptr;
}

// The names the full mode writes, by byte: the first flagged row of the
// entity table for each code. Built once from the table, so a byte costs
// one look-up instead of a walk over 129 rows.
using NameTable = std::array<const char*, 256>;

NameTable buildFullNames()
{
    NameTable names{};
    for (std::int32_t i = kXmlEntityCount - 1; i >= 0; --i)
        if (kXmlEntities[i].write)
            names[kXmlEntities[i].code] = kXmlEntities[i].name;
    return names;
}

const NameTable& fullNames()
{
    static const NameTable names = buildFullNames();
    return names;
}

bool putReference(Buffer& out, const char* name)
{
    return out.put('&') && out.put(name) && out.put(';');
}

} // namespace

bool escapeText8(Buffer& out, const char* text, bool basic)
{
    if (!text)
        return false;
    const NameTable* names = basic ? nullptr : &fullNames();
    const char* run = text;
    const char* p = text;
    for (; *p; ++p)
    {
        const auto byte = static_cast<std::uint8_t>(*p);
        const char* name = basic ? basicName(kBasicEntities8, *p) : (*names)[byte];
        if (!name && (basic || byte < 0x80))
            continue;
        if (p > run && !out.put(run, static_cast<std::int32_t>(p - run)))
            return false;
        run = p + 1;
        if (name)
        {
            if (!putReference(out, name))
                return false;
            continue;
        }
        char reference[8];
        std::snprintf(reference, sizeof reference, "&#x%x;", byte);
        if (!out.put(reference))
            return false;
    }
    if (p > run && !out.put(run, static_cast<std::int32_t>(p - run)))
        return false;
    return true;
}

bool escapeText16(Buffer& out, const char16_t* text)
{
    if (!text)
        return false;
    if (!*text)
        return true;

    const char16_t* source = text;
    std::u16string escaped;
    std::size_t length = std::char_traits<char16_t>::length(text);
    bool needsEscaping = false;
    for (std::size_t i = 0; i < length && !needsEscaping; ++i)
        needsEscaping = basicName(kBasicEntities16, text[i]) != nullptr;
    if (needsEscaping)
    {
        escaped.reserve(length + 16);
        for (std::size_t i = 0; i < length; ++i)
        {
            if (const char* name = basicName(kBasicEntities16, text[i]))
            {
                escaped += u'&';
                for (const char* n = name; *n; ++n)
                    escaped += static_cast<char16_t>(*n);
                escaped += u';';
            }
            else
                escaped += text[i];
        }
        source = escaped.c_str();
        length = escaped.size();
    }

    // UTF-8 needs at most three bytes for each 16-bit unit.
    const std::int64_t fill = out.getFillSize();
    const std::int64_t room = static_cast<std::int64_t>(length) * 3;
    if (fill + room > std::numeric_limits<std::int32_t>::max())
        return false;
    if (!out.grow(static_cast<std::int32_t>(fill + room)))
        return false;
    const int written = WideCharToMultiByte(CP_UTF8, 0, source, static_cast<int>(length),
                                            reinterpret_cast<LPSTR>(out.getData() + fill),
                                            static_cast<int>(room), nullptr, nullptr);
    if (written <= 0)
        return false;
    return out.setFillSize(static_cast<std::int32_t>(fill + written));
}
