/*
 * Converts single characters and whole texts between the system code page and 16-bit units. A
 * WideText borrows the characters of a 16-bit string, so that string must outlive it unchanged.
 */
#include "base/textunits.h"

#include "platform/win32.h"

bool widenChar(char c, char16_t& wide)
{
    char16_t unit = 0;
    if (MultiByteToWideChar(CP_ACP, 0, &c, 1, &unit, 1) != 1)
        return false;
    wide = unit;
    return true;
}

bool narrowChar(char16_t c, char& narrow)
{
    char bytes[2] = {};
    // Set when a default character was written; that is refused although one byte came back.
    BOOL usedDefault = FALSE;
    if (WideCharToMultiByte(CP_ACP, 0, &c, 1, bytes, 2, nullptr, &usedDefault) != 1 || usedDefault)
        return false;
    narrow = bytes[0];
    return true;
}

WideText::WideText(const ConstString& text)
{
    if (text.isWideString())
    {
        if (text.rawData())
        {
            units_ = static_cast<const char16_t*>(text.rawData());
            length_ = text.length();
        }
    }
    else
    {
        widen(static_cast<const char*>(text.rawData()), text.length());
    }
}

WideText::WideText(const char* text, std::int32_t count)
{
    widen(text, count);
}

void WideText::widen(const char* text, std::int32_t count)
{
    if (!text || count <= 0)
        return;
    copy.assign8(text, count, false);
    // On either failure units_ and length_ keep their initial empty text.
    if (copy.length() != count || !copy.toWideString(CP_ACP))
        return;
    units_ = copy.text16();
    length_ = copy.length();
}
