/*
 * Converts single characters through two fixed tables: a byte is its own index into the first,
 * while a UTF-16 unit is looked up by key in the second.
 */
#include "platform/win32/codepage1252.h"

#include "platform/win32/codepagetables.h"

namespace codepage1252
{
char16_t toUnicode(unsigned char byte)
{
    return static_cast<char16_t>(codepagetables::cp1252ByCode[byte].value);
}

bool fromUnicode(char16_t c, unsigned char& byte)
{
    const auto* found =
        codepagetables::findMapping(codepagetables::cp1252ByUnicode, codepagetables::cp1252ByUnicodeCount, c);
    if (!found)
        return false;
    byte = static_cast<unsigned char>(found->value);
    return true;
}
} // namespace codepage1252
