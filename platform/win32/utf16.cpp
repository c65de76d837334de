/*
 * Converts names between UTF-16 and UTF-8 with the code-page functions, each time measuring first
 * and then filling a string of that size. Towards UTF-8 a malformed text is refused before any
 * conversion; towards UTF-16 a failed measurement gives an empty string.
 */
#include "platform/win32/utf16.h"

#include "platform/win32/kernel32.h"

namespace win32
{

namespace
{
bool hasUnpairedSurrogate(LPCWSTR text)
{
    for (; *text; ++text)
    {
        if (*text >= 0xD800 && *text <= 0xDBFF)
        {
            // A high surrogate at the very end is followed by the terminator, 0, which fails this
            // test, so the scan never steps past it.
            if (text[1] < 0xDC00 || text[1] > 0xDFFF)
                return true;
            ++text;
        }
        else if (*text >= 0xDC00 && *text <= 0xDFFF)
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool utf16ToUtf8(LPCWSTR text, std::string& out)
{
    out.clear();
    // The code-page conversion would turn a lone surrogate into U+FFFD; a
    // name handed to the host must not silently become another name.
    if (hasUnpairedSurrogate(text))
        return false;
    // Length -1 counts the terminator too: "abc" measures 4 bytes, and 3 remain after pop_back.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return false;
    out.resize(static_cast<std::size_t>(bytes));
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr) != bytes)
        return false;
    out.pop_back(); // the terminator
    return true;
}

std::u16string utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    if (text.empty())
        return out;
    const int length = static_cast<int>(text.size());
    // With an explicit length no terminator is counted, so nothing is trimmed afterwards.
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (units <= 0)
        return out;
    out.resize(static_cast<std::size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), units);
    return out;
}

} // namespace win32
