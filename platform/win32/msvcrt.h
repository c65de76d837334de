#pragma once

// The C run-time library of the system, where its behaviour differs from the
// host's or the host has no such function: formatted printing and scanning
// with the system's conventions (see printformat.h and scanformat.h), and the
// classes of 16-bit characters from the layer's fixed tables. Names that the
// host's library already uses for other types are overloads for char16_t.

#include <cstdarg>
#include <cstddef>

// Formatted printing into a buffer of count characters. The result is the
// number of characters written, with a terminator when there is room for
// it; -1 when the text did not fit (the buffer then holds the first count
// characters and no terminator) or when 16-bit text for an 8-bit format
// holds a character the system code page lacks (the buffer then holds what
// was written before it, terminated). In 16-bit formats "%s" takes 16-bit
// text and "%S" 8-bit text; in 8-bit formats the reverse.
//
// The format must be written in the program: the arguments are taken as the
// format says. A format that comes from a file, a translation above all,
// goes through formatChecked8 / formatChecked16 (printformat.h) instead.
int _snprintf(char* buffer, std::size_t count, const char* format, ...);
int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list arguments);
int _snwprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...);
int _vsnwprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list arguments);

// Formatted reading of at most length characters of input (it also stops at
// a zero). Returns the number of values stored, or -1 (EOF) when the input
// ended before the first conversion. "%I64d" reads an int64, "%x" an
// unsigned 32-bit value, "%lf" a double.
int _snscanf(const char* input, std::size_t length, const char* format, ...);

// Classes of 16-bit characters, the same on every host: letters (Unicode
// categories L*), decimal digits (Nd), white space (the Unicode White_Space
// set: tab to carriage return, the space and separator characters), and
// letters or digits. Below U+0100 they follow the system library's own
// table: the superscript digits one to three are digits, the ordinal
// indicators and the micro sign are no letters, and next line (U+0085) is
// no space. Non-zero when c belongs to the class.
// Pass a char16_t: an int would reach the host's locale-dependent functions,
// so those calls are refused at compile time.
int iswalpha(char16_t c);
int iswdigit(char16_t c);
int iswspace(char16_t c);
int iswalnum(char16_t c);
int iswalpha(int c) = delete;
int iswdigit(int c) = delete;
int iswspace(int c) = delete;
int iswalnum(int c) = delete;
