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

// Writes the escaped form of count bytes of text at out, which has room for
// count * kMaxEscaped8 bytes; answers the end of what was written.
char* escapeText8To(char* out, const char* text, std::size_t count, bool basic);

// Writes the escaped UTF-8 form of count units of text at out, which has
// room for count * kMaxEscaped16 bytes; answers the end. A high surrogate
// at the last of the count units is taken as one without its partner, so
// callers that cut a text in pieces keep pairs in one piece.
char* escapeText16To(char* out, const char16_t* text, std::size_t count);
