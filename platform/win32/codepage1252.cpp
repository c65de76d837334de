#include "platform/win32/codepage1252.h"

#include "platform/win32/chartables.h"

namespace codepage1252
{
char16_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return chartables::kCodePage1252High[byte - 0x80];
    return byte;
}

bool fromUnicode(char16_t c, unsigned char& byte)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    {
        byte = static_cast<unsigned char>(c);
        return true;
    }
    // The upper half's 32 special bytes, including the five undefined ones
    // that stand for the control characters of the same value.
    for (unsigned i = 0; i < 32; ++i)
    {
        if (chartables::kCodePage1252High[i] == c)
        {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}
} // namespace codepage1252
