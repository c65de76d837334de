/*
 * Turns the text into UTF-8 bytes, changes those, and writes the result back through assignUtf8,
 * so a character outside ASCII is handled as several bytes. Escaping also escapes "%" itself, so
 * text that is already escaped grows: "%20" becomes "%2520". A "+" passes unchanged both ways and
 * does not stand for a space.
 */
#include "files/urlescape.h"

#include <algorithm>
#include <string>

namespace
{

// The text's UTF-8 bytes.
std::string utf8Of(const String& text)
{
    // The conversion changes the string in place, so it runs on a copy; 65001 is the UTF-8 code
    // page.
    String copy(text);
    if (!copy.toMultiByte(65001))
        return std::string();
    return std::string(copy.text8(), static_cast<std::size_t>(copy.length()));
}

void assignUtf8(String& text, const std::string& bytes)
{
    if (!text.fromUtf8(bytes.c_str()))
        text.assign16(u"");
    text.text16();
}

bool staysAsItIs(unsigned char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    switch (c)
    {
    case '-':
    case '.':
    case '/':
    case '&':
    case '+':
    case '=':
    case '?':
    case '_':
    case '~':
        return true;
    default:
        return false;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

void urlEscape(String& text)
{
    static const char digits[] = "0123456789abcdef";
    const std::string bytes = utf8Of(text);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
    {
        // Unsigned, since a negative char would give a negative index into digits.
        const auto byte = static_cast<unsigned char>(c);
        if (staysAsItIs(byte))
        {
            out += c;
            continue;
        }
        out += '%';
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    assignUtf8(text, out);
}

void urlUnescape(String& text)
{
    std::string bytes = utf8Of(text);
    std::size_t at = bytes.find('%');
    while (at != std::string::npos)
    {
        // A cut-off escape reads as zero digits: "%4" at the end gives 4 * 16 + 0, "@", and takes
        // two bytes.
        const char high = at + 1 < bytes.size() ? bytes[at + 1] : '\0';
        const char low = at + 2 < bytes.size() ? bytes[at + 2] : '\0';
        const char byte = static_cast<char>(hexValue(high) * 16 + hexValue(low));
        const std::size_t taken = std::min<std::size_t>(3, bytes.size() - at);
        if (byte == 0)
        {
            // The next bytes move up to at, so the search resumes there: "%00%41" gives "A".
            bytes.erase(at, taken);
            at = bytes.find('%', at);
        }
        else
        {
            bytes.replace(at, taken, 1, byte);
            at = bytes.find('%', at + 1);
        }
    }
    assignUtf8(text, bytes);
}
