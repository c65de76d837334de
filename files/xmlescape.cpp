#include "files/xmlescape.h"

#include "files/utf8encode.h"
#include "files/xmlentities.h"

#include <cstdint>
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
    // Set for the bytes that end a run of plain ones: those with a
    // reference and the terminator. Kept apart from the rows so that the
    // run's test is one small load.
    bool stops[256];
};

void setReference(Replacement& row, const char* name)
{
    const int length = std::snprintf(row.text, sizeof row.text, "&%s;", name);
    row.length = static_cast<std::uint8_t>(length);
}

void markStops(ReplacementTable& table)
{
    for (int byte = 0; byte < 256; ++byte)
        table.stops[byte] = byte == 0 || table.byByte[byte].length != 0;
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
    markStops(table);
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
    markStops(table);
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

Escaped8 escapeText8To(char* out, const char* text, std::size_t count, bool basic)
{
    const ReplacementTable& table = basic ? basicTable() : fullTable();
    const char* const end = text + count;
    while (text < end)
    {
        const auto byte = static_cast<unsigned char>(*text);
        if (!table.stops[byte])
        {
            *out++ = static_cast<char>(byte);
            ++text;
            continue;
        }
        if (byte == 0)
            return {out, text, true};
        const Replacement& row = table.byByte[byte];
        std::memcpy(out, row.text, kMaxEscaped8);
        out += row.length;
        ++text;
    }
    return {out, text, false};
}

Escaped16 escapeText16To(char* out, const char16_t* text, std::size_t count)
{
    const Replacement* rows = basicTable().byByte;
    std::size_t at = 0;
    while (at < count)
    {
        const char16_t c = text[at];
        if (c == 0)
            return {out, text + at, true};
        if (c >= 0x80)
        {
            out = encodeUtf8(out, text, at, SIZE_MAX);
            continue;
        }
        const Replacement& row = rows[c];
        if (row.length == 0)
            *out++ = static_cast<char>(c);
        else
        {
            std::memcpy(out, row.text, kMaxEscaped16);
            out += row.length;
        }
        ++at;
    }
    return {out, text + at, false};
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
        const char* end = escapeText8To(start, text, piece, basic).out;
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
    for (;;)
    {
        if (!makeRoom(out, kPiece, kMaxEscaped16))
            return false;
        char* start = reinterpret_cast<char*>(out.getData()) + out.getFillSize();
        const Escaped16 done = escapeText16To(start, text, kPiece);
        out.setFillSize(out.getFillSize() + static_cast<std::int32_t>(done.out - start));
        if (done.ended)
            return true;
        text = done.text;
    }
}
