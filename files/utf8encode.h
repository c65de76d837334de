#pragma once

// The UTF-8 form of 16-bit text, one character at a time, for the writers
// that place text straight into their output block (the escaping of XML
// text and the binary attribute format). A surrogate pair becomes one
// four-byte character; a surrogate without its partner becomes U+FFFD, as
// the system's conversion makes it, so that both forms hold the same bytes
// as a text converted by the system.

#include <cstddef>

// Writes the character that starts at text[at] (of count units) at out,
// at most 4 bytes and never more than 3 per unit read, and moves at past
// it: two units for a pair, else one. Answers the end of what it wrote.
inline char* encodeUtf8(char* out, const char16_t* text, std::size_t& at, std::size_t count)
{
    char32_t c = text[at++];
    if (c < 0x80)
    {
        *out++ = static_cast<char>(c);
        return out;
    }
    if (c < 0x800)
    {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
        return out;
    }
    if (c >= 0xD800 && c <= 0xDFFF)
    {
        if (c <= 0xDBFF && at < count && text[at] >= 0xDC00 && text[at] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[at++] - 0xDC00);
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
            return out;
        }
        c = 0xFFFD;
    }
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
    return out;
}
