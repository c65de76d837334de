/*
 * Converts single characters and terminated texts through a mapping function that each exported
 * call hands to a shared template. The wide calls map 16-bit units directly. The narrow ones take
 * each byte to Unicode, map it and bring it back, so both use the same case tables.
 */
#include "platform/win32/user32text.h"

#include "platform/win32/chartables.h"
#include "platform/win32/codepage1252.h"

namespace
{
bool isSingleCharacter(const void* argument)
{
    return reinterpret_cast<ULONG_PTR>(argument) < 0x10000u;
}

template <typename Mapping> LPWSTR convertWide(LPWSTR text, Mapping map)
{
    // A null text also counts as a character, with value zero, so the loop below never starts from
    // a null pointer.
    if (isSingleCharacter(text))
    {
        const auto c = static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(text));
        return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(map(c)));
    }
    for (WCHAR* p = text; *p; ++p)
        *p = map(*p);
    return text;
}

template <typename Mapping> unsigned char convertByte(unsigned char byte, Mapping map)
{
    unsigned char converted = 0;
    if (codepage1252::fromUnicode(map(codepage1252::toUnicode(byte)), converted))
        return converted;
    return byte; // the other case is not in the code page (the micro sign's capital is Greek)
}

template <typename Mapping> LPSTR convertNarrow(LPSTR text, Mapping map)
{
    if (isSingleCharacter(text))
    {
        // The cast keeps the low byte of the value and drops any bits above it.
        const auto byte = static_cast<unsigned char>(reinterpret_cast<ULONG_PTR>(text));
        return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(convertByte(byte, map)));
    }
    for (char* p = text; *p; ++p)
        *p = static_cast<char>(convertByte(static_cast<unsigned char>(*p), map));
    return text;
}
} // namespace

LPWSTR CharLowerW(LPWSTR text)
{
    return convertWide(text, chartables::toLower);
}

LPWSTR CharUpperW(LPWSTR text)
{
    return convertWide(text, chartables::toUpper);
}

LPSTR CharLowerA(LPSTR text)
{
    return convertNarrow(text, chartables::toLower);
}

LPSTR CharUpperA(LPSTR text)
{
    return convertNarrow(text, chartables::toUpper);
}
