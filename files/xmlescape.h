#pragma once

// Escaping of text for XML attribute values and element text.
//
// escapeText8 has two modes. The basic one replaces only the characters
// that would end a value or open markup (& < > ") by their entity
// references. The full one uses the write flags of the reader's entity table
// (xmlentities.h), so that everything the XML object documents store,
// line ends and bytes of 0x80 and above included, reads back unchanged
// through the reader's decoding of attribute values.
//
// escapeText16 escapes 16-bit text with the basic references and converts
// the result to UTF-8; a surrogate without its partner becomes U+FFFD, as
// the system's conversion makes it.
//
// The ...To forms write into memory the caller has made room in, for
// writers that format straight into their output block; the Buffer forms
// grow the buffer as they go.

#include "base/buffer.h"

#include <cstddef>
#include <cstdint>

// The most bytes the escaped form of one byte (8-bit) or one 16-bit unit
// takes.
constexpr std::int32_t kMaxEscaped8 = 8;
constexpr std::int32_t kMaxEscaped16 = 6;

// Appends text to out, escaped as described above: with basic, & < > " as
// references (the apostrophe stays); without, the flagged rows of the entity
// table and every other byte of 0x80 or above as "&#x..;" (lower-case hex).
// False for a null text; an empty text appends nothing and gives true.
bool escapeText8(Buffer& out, const char* text, bool basic);

// Appends the UTF-8 form of text with & < > " escaped, without terminator.
// False for a null text or when the buffer cannot grow; an empty text
// appends nothing and gives true.
bool escapeText16(Buffer& out, const char16_t* text);

// Where an escape into the caller's room stopped: the end of what it
// wrote, the end of what it read, and whether that is the text's
// terminator.
template <class Char> struct EscapedText
{
    char* out;
    const Char* text;
    bool ended;
};
using Escaped8 = EscapedText<char>;
using Escaped16 = EscapedText<char16_t>;

// Writes the escaped form of text at out, which has room for
// count * kMaxEscaped8 bytes: up to its terminator or count bytes, whichever
// comes first. Writers can so escape a terminated text, or a text whose
// stored length may run past its terminator, in one pass over its bytes.
Escaped8 escapeText8To(char* out, const char* text, std::size_t count, bool basic);

// Writes the escaped UTF-8 form of the terminated text at out, which has
// room for count * kMaxEscaped16 bytes: up to its terminator or count
// units, whichever comes first. A pair that starts at the last of the count
// units is written whole (the unit after it can be read, the text being
// terminated), so a text escaped in pieces keeps its pairs.
Escaped16 escapeText16To(char* out, const char16_t* text, std::size_t count);
