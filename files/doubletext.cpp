#include "files/doubletext.h"

#include "platform/win32.h"

#include <array>
#include <bit>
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

// A double that is a short binary fraction, m / 2^k with m odd, is exactly
// the decimal m * 5^k / 10^k. When that has at most 17 digits, these digits
// are the correctly rounded 17 (padded with zeros) themselves, found with
// one multiplication instead of the general conversion, which is slow with
// a precision. Settings hold many such values (halves, quarters, steps of
// 1/64). Answers the digits without trailing zeros and the decimal exponent
// of the first; false for every other value.
bool exactShortDigits(double magnitude, char (&digits)[kDigits], int& count, int& exponent)
{
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int power = biased == 0 ? -1074 : biased - 1075;
    if (biased != 0)
        mantissa |= std::uint64_t{1} << 52;
    if (mantissa == 0)
        return false;
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    power += zeros;
    // 5^25 alone has 18 digits.
    constexpr int kMaxScale = 24;
    static constexpr auto kFivePowers = []
    {
        std::array<std::uint64_t, kMaxScale + 1> powers{};
        powers[0] = 1;
        for (int i = 1; i <= kMaxScale; ++i)
            powers[i] = powers[i - 1] * 5;
        return powers;
    }();
    if (power >= 0 || -power > kMaxScale)
        return false;
    const int scale = -power;
    const std::uint64_t fivePower = kFivePowers[scale];
    constexpr std::uint64_t kLimit = 99999999999999999u; // the largest 17-digit number
    if (mantissa > kLimit / fivePower)
        return false;
    // Odd times a power of five is odd: the last digit is never a zero.
    count = static_cast<int>(std::to_chars(digits, digits + kDigits, mantissa * fivePower).ptr - digits);
    exponent = count - 1 - scale;
    return true;
}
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

    char digits[kDigits];
    int count = 0;
    int exponent = 0;
    if (!exactShortDigits(magnitude, digits, count, exponent))
    {
        // "d.dddddddddddddddde+x": the correctly rounded 17 digits and the
        // exponent.
        char scientific[40];
        const auto end = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                       std::chars_format::scientific, kDigits - 1)
                             .ptr;
        digits[0] = scientific[0];
        std::memcpy(digits + 1, scientific + 2, kDigits - 1);
        count = kDigits;
        while (count > 1 && digits[count - 1] == '0')
            --count;
        std::from_chars(scientific + kDigits + 2 + (scientific[kDigits + 2] == '+' ? 1 : 0), end, exponent);
    }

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
