#include "files/xmlescape.h"

#include "files/xmlentities.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// What one byte becomes: its reference, or itself when length is 0. The
// text is padded so that a fixed-size copy of kMaxEscaped8 bytes is safe.
struct Replacement
{
    char text[kMaxEscaped8 + 1];
    std::uint8_t length;
};

struct ReplacementTable
{
    Replacement byByte[256];
};

void setReference(Replacement& row, const char* name)
{
    const int length = std::snprintf(row.text, sizeof row.text, "&%s;", name);
    row.length = static_cast<std::uint8_t>(length);
}

// The references every XML text needs. The apostrophe is not written:
// values are always written between double quotes.
ReplacementTable buildBasic()
{
    ReplacementTable table{};
    setReference(table.byByte[static_cast<unsigned char>('&')], "amp");
    setReference(table.byByte[static_cast<unsigned char>('<')], "lt");
    setReference(table.byByte[static_cast<unsigned char>('>')], "gt");
    setReference(table.byByte[static_cast<unsigned char>('"')], "quot");
    return table;
}

// The first flagged row of the entity table for each byte, and "&#x..;"
// for every other byte of 0x80 or above. Built once from the table, so a
// byte costs one look-up instead of a walk over 129 rows.
ReplacementTable buildFull()
{
    ReplacementTable table{};
    for (std::int32_t i = kXmlEntityCount - 1; i >= 0; --i)
        if (kXmlEntities[i].write)
            setReference(table.byByte[kXmlEntities[i].code], kXmlEntities[i].name);
    for (int byte = 0x80; byte < 0x100; ++byte)
        if (table.byByte[byte].length == 0)
        {
            Replacement& row = table.byByte[byte];
            row.length = static_cast<std::uint8_t>(std::snprintf(row.text, sizeof row.text, "&#x%x;", byte));
        }
    return table;
}

const ReplacementTable& basicTable()
{
    static const ReplacementTable table = buildBasic();
    return table;
}

const ReplacementTable& fullTable()
{
    static const ReplacementTable table = buildFull();
    return table;
}

// The Buffer forms work in pieces of this many characters, so that the
// room made for the worst case stays small however long the text is.
constexpr std::size_t kPiece = 512;

bool makeRoom(Buffer& out, std::size_t count, std::int32_t perCharacter)
{
    const std::int64_t needed =
        std::int64_t{out.getFillSize()} + static_cast<std::int64_t>(count) * perCharacter;
    return needed <= INT32_MAX && out.grow(static_cast<std::int32_t>(needed));
}

} // namespace

char* escapeText8To(char* out, const char* text, std::size_t count, bool basic)
{
    const Replacement* rows = (basic ? basicTable() : fullTable()).byByte;
    for (std::size_t i = 0; i < count; ++i)
    {
        const Replacement& row = rows[static_cast<unsigned char>(text[i])];
        if (row.length == 0)
            *out++ = text[i];
        else
        {
            std::memcpy(out, row.text, kMaxEscaped8);
            out += row.length;
        }
    }
    return out;
}

char* escapeText16To(char* out, const char16_t* text, std::size_t count)
{
    const Replacement* rows = basicTable().byByte;
    for (std::size_t i = 0; i < count; ++i)
    {
        char32_t c = text[i];
        if (c < 0x80)
        {
            const Replacement& row = rows[c];
            if (row.length == 0)
                *out++ = static_cast<char>(c);
            else
            {
                std::memcpy(out, row.text, kMaxEscaped16);
                out += row.length;
            }
            continue;
        }
        if (c < 0x800)
        {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF)
        {
            if (c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
                *out++ = static_cast<char>(0xF0 | (c >> 18));
                *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
                continue;
            }
            c = 0xFFFD; // a surrogate without its partner
        }
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool escapeText8(Buffer& out, const char* text, bool basic)
{
    if (!text)
        return false;
    for (std::size_t left = std::strlen(text); left > 0;)
    {
        const std::size_t piece = left < kPiece ? left : kPiece;
        if (!makeRoom(out, piece, kMaxEscaped8))
            return false;
        char* start = reinterpret_cast<char*>(out.getData()) + out.getFillSize();
        const char* end = escapeText8To(start, text, piece, basic);
        out.setFillSize(out.getFillSize() + static_cast<std::int32_t>(end - start));
        text += piece;
        left -= piece;
    }
    return true;
}

bool escapeText16(Buffer& out, const char16_t* text)
{
    if (!text)
        return false;
    for (std::size_t left = std::char_traits<char16_t>::length(text); left > 0;)
    {
        std::size_t piece = left < kPiece ? left : kPiece;
        // A pair stays in one piece.
        if (piece < left && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF)
            --piece;
        if (!makeRoom(out, piece, kMaxEscaped16))
            return false;
        char* start = reinterpret_cast<char*>(out.getData()) + out.getFillSize();
        const char* end = escapeText16To(start, text, piece);
        out.setFillSize(out.getFillSize() + static_cast<std::int32_t>(end - start));
        text += piece;
        left -= piece;
    }
    return true;
}
