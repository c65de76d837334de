#pragma once

// The scanf engine of the platform's C run-time library (msvcrt.h), for
// 8-bit text. It follows the system library where that differs from the
// host's: "I64" and "ll" read 64-bit integers, "l" and none 32-bit ones
// (long is 32 bits on the system), "h" short; an integer too large for its
// target keeps its low bits (the digits are accumulated modulo 2^64);
// floating-point numbers are decimal only (no inf, nan or hexadecimal form)
// and read the same whatever the host's locale.
//
// Conversions: d i u o x X, e f g E G (float; "l" double, "L" long double),
// c (width characters, 1 by default), "%%", and "*" to read without storing.
// White space in the format skips any white space of the input; any other
// character must match. Other conversions (s, [, n, p) are not offered: the
// scan stops there as if the input did not match.

#include <cstdarg>
#include <cstddef>

// Reads at most length characters of input (stopping early at a zero).
// Returns the number of values stored, or -1 when the input ended before the
// first conversion.
int scanText(const char* input, std::size_t length, const char* format, va_list arguments);
