#pragma once

// Numbers read from terminated texts with the system C library's scan rules
// (see platform/win32/scanformat.h): leading white space is skipped, and a
// number too large for its type keeps its low bits. 16-bit texts are read
// through a copy narrowed with the system code page.
//
// Without skipLeading only the start of the text is tried; with it the scan
// is retried from each following character until one succeeds, so "abc 12"
// gives 12. The result is true when a number was stored; otherwise out is
// unchanged. ConstString has the same as members that read from an index.

#include <cstdint>

class String;

bool scanInt64(const char* text, std::int64_t& out, bool skipLeading);
bool scanInt64Wide(const char16_t* text, std::int64_t& out, bool skipLeading);
bool scanUInt64(const char* text, std::uint64_t& out, bool skipLeading);
bool scanUInt64Wide(const char16_t* text, std::uint64_t& out, bool skipLeading);
// Hexadecimal; only the low 8 bits of the number are stored.
bool scanHex(const char* text, std::uint8_t& out, bool skipLeading);
bool scanHexWide(const char16_t* text, std::uint8_t& out, bool skipLeading);
// scanInt64Wide, keeping the low 32 bits.
bool scanInt32Wide(const char16_t* text, std::int32_t& out, bool skipLeading);

// Replaces the last "," of text by ".", so that a number written with a
// decimal comma reads as one with a decimal point.
void replaceDecimalComma(String& text);
