#include "files/doubletext.h"

#include "platform/win32.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Significant digits of the system library's conversions, and the
// precision of the form the documents use.
constexpr int kDigits = 17;
constexpr int kPrecision = 50;
} // namespace

char* writeDoubleText(char* out, double value)
{
    if (!std::isfinite(value))
    {
        // Rare, and spelt the system library's own way: its printf.
        const int length = _snprintf(out, kMaxDoubleText, "%.50g", value);
        return length > 0 ? out + length : out;
    }
    if (std::signbit(value))
        *out++ = '-';
    const double magnitude = std::fabs(value);
    // Whole numbers below 10^17 are their own 17 digits: the plain integer
    // text is the same and much cheaper.
    if (magnitude < 1e17 && magnitude == std::floor(magnitude))
        return std::to_chars(out, out + 24, static_cast<std::uint64_t>(magnitude)).ptr;

    // "d.dddddddddddddddde+x": the correctly rounded 17 digits and the
    // exponent.
    char scientific[40];
    const auto end = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                   std::chars_format::scientific, kDigits - 1)
                         .ptr;
    char digits[kDigits];
    digits[0] = scientific[0];
    std::memcpy(digits + 1, scientific + 2, kDigits - 1);
    int count = kDigits;
    while (count > 1 && digits[count - 1] == '0')
        --count;
    int exponent = 0;
    std::from_chars(scientific + kDigits + 2 + (scientific[kDigits + 2] == '+' ? 1 : 0), end, exponent);

    if (exponent < -4 || exponent >= kPrecision)
    {
        *out++ = digits[0];
        if (count > 1)
        {
            *out++ = '.';
            std::memcpy(out, digits + 1, static_cast<std::size_t>(count - 1));
            out += count - 1;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int x = exponent < 0 ? -exponent : exponent;
        *out++ = static_cast<char>('0' + x / 100);
        *out++ = static_cast<char>('0' + x / 10 % 10);
        *out++ = static_cast<char>('0' + x % 10);
        return out;
    }
    if (exponent < 0)
    {
        *out++ = '0';
        *out++ = '.';
        for (int i = exponent + 1; i < 0; ++i)
            *out++ = '0';
        std::memcpy(out, digits, static_cast<std::size_t>(count));
        return out + count;
    }
    const int whole = exponent + 1;
    if (count <= whole)
    {
        std::memcpy(out, digits, static_cast<std::size_t>(count));
        out += count;
        for (int i = count; i < whole; ++i)
            *out++ = '0';
        return out;
    }
    std::memcpy(out, digits, static_cast<std::size_t>(whole));
    out += whole;
    *out++ = '.';
    std::memcpy(out, digits + whole, static_cast<std::size_t>(count - whole));
    return out + count - whole;
}
