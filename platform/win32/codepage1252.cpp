#include "platform/win32/codepage1252.h"

#include "platform/win32/codepagetables.h"

#include <algorithm>

namespace codepage1252
{
char16_t toUnicode(unsigned char byte)
{
    return static_cast<char16_t>(codepagetables::cp1252ByCode[byte].value);
}

bool fromUnicode(char16_t c, unsigned char& byte)
{
    const auto* table = codepagetables::cp1252ByUnicode;
    const auto* end = table + codepagetables::cp1252ByUnicodeCount;
    const auto* found =
        std::lower_bound(table, end, c, [](const auto& m, char16_t key) { return m.key < key; });
    if (found == end || found->key != c)
        return false;
    byte = static_cast<unsigned char>(found->value);
    return true;
}
} // namespace codepage1252
