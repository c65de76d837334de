/*
 * Converts text to Base64 and back through a local copy, so the caller's String is written by
 * assign8 only after the whole input has passed. Encoding packs three bytes into four 6-bit
 * indexes of kAlphabet; decoding uses valueOf to reverse them and gathers the bits until a byte is
 * complete.
 */
#include "ui/shell/base64.h"

#include "base/fstring.h"

#include <cstdint>
#include <string>

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of an alphabet character, -1 for any other.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

bool encodeBase64(String& text)
{
    const std::string input = text.text8() ? text.text8() : "";
    if (input.empty())
        return false;
    for (char c : input)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    // Rounded up to whole groups and prefilled with padding: 4 bytes give (6 / 3) * 4 = 8
    // characters, and the loop overwrites those that carry data.
    std::string output(((input.size() + 2) / 3) * 4, '=');
    std::size_t out = 0;
    for (std::size_t i = 0; i < input.size(); i += 3)
    {
        const std::size_t left = input.size() - i;
        // The check above keeps each char below 0x80, so the cast cannot sign-extend into the
        // other bytes. "M" (77) gives the indexes 19 and 16, hence "TQ==".
        const std::uint32_t group = static_cast<std::uint32_t>(input[i]) << 16 |
                                    (left > 1 ? static_cast<std::uint32_t>(input[i + 1]) << 8 : 0) |
                                    (left > 2 ? static_cast<std::uint32_t>(input[i + 2]) : 0);
        output[out] = kAlphabet[(group >> 18) & 63];
        output[out + 1] = kAlphabet[(group >> 12) & 63];
        if (left > 1)
            output[out + 2] = kAlphabet[(group >> 6) & 63];
        if (left > 2)
            output[out + 3] = kAlphabet[group & 63];
        out += 4;
    }
    text.assign8(output.c_str());
    return true;
}

bool decodeBase64(String& text)
{
    const std::string input = text.text8() ? text.text8() : "";
    if (input.empty() || input.size() % 4 != 0)
        return false;
    std::size_t end = input.find('=');
    if (end != std::string::npos)
    {
        // Padding begins within the last three characters, and nothing but
        // padding follows it; a lone character before three leaves no
        // whole byte.
        if (end < input.size() - 3 || input.find_first_not_of('=', end) != std::string::npos)
            return false;
    }
    else
        end = input.size();
    std::string output;
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = 0; i < end; ++i)
    {
        const int value = valueOf(input[i]);
        if (value < 0)
            return false;
        // Older bits fall off the top harmlessly, since fewer than 8 are still pending. For
        // "TQ==", 19 then 16 make 1232 with 12 bits; 1232 >> 4 is 77, "M", and the 4 bits left
        // over are dropped.
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            const auto byte = static_cast<unsigned char>((bits >> count) & 0xFF);
            if (byte >= 0x80)
                return false;
            output += static_cast<char>(byte);
        }
    }
    text.assign8(output.c_str());
    return true;
}
