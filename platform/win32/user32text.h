#pragma once

// Window-system text services: the case conversion of characters and texts.

#include "platform/win32/wintypes.h"

// Case conversion with the system's fixed tables (the one-to-one mappings of
// the Unicode database; independent of the host's locale), in place.
//
// A text argument is converted up to its terminator and returned. As on the
// 32-bit system, where a pointer whose high word is zero passes one character
// in its low word, an argument whose value is below 0x10000 is one character:
// it is converted and returned in the same form, and nothing is dereferenced.
// (No object is ever placed in the lowest 64 KiB of the address space.)
//
//     char16_t lower = static_cast<char16_t>(
//         reinterpret_cast<ULONG_PTR>(CharLowerW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
//
// The 8-bit forms work on the system code page, 1252: a byte is converted
// when its converted character is in the code page too. A single 8-bit
// character is passed zero-extended ((BYTE)c), never sign-extended.
LPWSTR CharLowerW(LPWSTR text);
LPWSTR CharUpperW(LPWSTR text);
LPSTR CharLowerA(LPSTR text);
LPSTR CharUpperA(LPSTR text);
