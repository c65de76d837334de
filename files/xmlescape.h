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
// the result to UTF-8.

#include "base/buffer.h"

// Appends text to out, escaped as described above: with basic, & < > " as
// references (the apostrophe stays); without, the flagged rows of the entity
// table and every other byte of 0x80 or above as "&#x..;" (lower-case hex).
// False for a null text; an empty text appends nothing and gives true.
bool escapeText8(Buffer& out, const char* text, bool basic);

// Appends the UTF-8 form of text with & < > " escaped, without terminator.
// False for a null text or when the text cannot be converted; an empty text
// appends nothing and gives true.
bool escapeText16(Buffer& out, const char16_t* text);
