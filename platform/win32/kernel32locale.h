#pragma once

// The language of the system and of the user, and the regional settings
// that callers ask of a locale.
//
// On this host both languages come from the locale environment of the
// process: the first non-empty of LC_ALL, LC_MESSAGES and LANG names it by
// its language code ("de_DE.UTF-8" is German). "C", "POSIX", no setting or a
// language the layer does not know is US English (0x409). An identifier
// carries the language's default sublanguage (SUBLANG_DEFAULT), whatever the
// territory. The date and time formats stay the fixed US English ones of
// kernel32time.h.

#include "platform/win32/kernel32time.h"

// The primary language of an identifier: its low 10 bits.
constexpr LANGID PRIMARYLANGID(LANGID language)
{
    return static_cast<LANGID>(language & 0x3FF);
}

// Read from the environment on every call.
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();

using LCTYPE = DWORD;

// The measurement system: "0" metric, "1" U.S.
constexpr LCTYPE LOCALE_IMEASURE = 0x0D;

// Writes the value of type for the locale as text. LOCALE_USER_DEFAULT and
// LOCALE_SYSTEM_DEFAULT take the territory from the environment (LC_ALL,
// LC_MEASUREMENT, LANG): the United States, Liberia and Myanmar, and a
// setting without territory whose language is English or none, measure in
// U.S. units; others metrically. Another locale measures in U.S. units only
// when it is US English.
//
// Returns the characters written, terminator included; with size 0 the
// characters needed. 0 on failure, with the last error:
// ERROR_INVALID_FLAGS for a type other than LOCALE_IMEASURE,
// ERROR_INVALID_PARAMETER for a missing buffer, ERROR_INSUFFICIENT_BUFFER
// when the text does not fit.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
