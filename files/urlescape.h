#pragma once

// Percent escaping of URL texts. Both work on the text's UTF-8 bytes and
// leave the string 16-bit.

#include "base/fstring.h"

// Every byte other than the letters, the digits and - . / & + = ? _ ~
// becomes "%" and two lower-case hexadecimal digits ("a b" gives "a%20b",
// "ä" gives "%c3%a4").
void urlEscape(String& text);

// Each "%" and the two characters after it become the byte they give
// (either case; a character that is no hexadecimal digit, or a missing one,
// counts 0); a byte 0 adds nothing. A decoded "%" is not decoded again, so
// "%2541" gives "%41". Bytes that are no UTF-8 read as U+FFFD.
void urlUnescape(String& text);
