#pragma once

// Single characters in the system's ANSI code page, Windows-1252 (Western
// European). The C run-time's cross-width conversions and the 8-bit case
// mapping of user32 go through it.

namespace codepage1252
{
// The UTF-16 unit that the byte stands for.
char16_t toUnicode(unsigned char byte);

// The byte that stands for c; false when the code page has no byte for it.
bool fromUnicode(char16_t c, unsigned char& byte);
} // namespace codepage1252
