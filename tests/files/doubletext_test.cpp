// The text of doubles in the XML object documents is what the platform's
// printf writes for "%.50g": compared on awkward values and on a sweep of
// bit patterns across the whole range and of short binary fractions.

#include "files/doubletext.h"

#include "platform/win32.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{

std::string viaPrintf(double value)
{
    char text[kMaxDoubleText];
    const int length = _snprintf(text, sizeof text, "%.50g", value);
    return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string viaWriter(double value)
{
    char text[kMaxDoubleText];
    return std::string(text, writeDoubleText(text, value));
}

TEST(DoubleText, WritesWhatPrintfWrites)
{
    constexpr double max = std::numeric_limits<double>::max();
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.25, "0.25"},
        {-2.5, "-2.5"},
        {0.1, "0.10000000000000001"},
        {1e300, "1.0000000000000001e+300"},
        {1e-5, "1.0000000000000001e-005"},
        {1e-4, "0.0001"},
        {1e16, "10000000000000000"},
        {1e17, "100000000000000000"},
        {123456789012345678.0, "123456789012345680"},
        {1e49, "9999999999999999500000000000000000000000000000000"},
        {1e50, "1.0000000000000001e+050"},
        {0.995, "0.995"},
        {99999.999999999999, "100000"},
        {std::numeric_limits<double>::denorm_min(), "4.9406564584124654e-324"},
        {-max, "-1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "1.#INF"},
        {-std::numeric_limits<double>::infinity(), "-1.#INF"},
        {std::numeric_limits<double>::quiet_NaN(), "1.#QNAN"},
        {std::numeric_limits<double>::signaling_NaN(), "1.#SNAN"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(viaPrintf(c.value), c.text);
        EXPECT_EQ(viaWriter(c.value), c.text);
    }
}

TEST(DoubleText, AgreesWithPrintfAcrossTheRange)
{
    // Bit patterns from a fixed generator cover every exponent, and the
    // same patterns scaled to whole numbers and to short fractions cover the
    // shapes settings hold.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 200000; ++i)
    {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const double values[] = {
            std::bit_cast<double>(state),
            std::floor(std::ldexp(static_cast<double>(state >> 11), -(static_cast<int>(state & 63)))),
            static_cast<double>(static_cast<std::int64_t>(state >> 40) - (1 << 23)) / 64.0,
            static_cast<double>(state >> 44) / 1000.0,
            // Odd mantissas up to 2^24 over powers of two up to 2^30: exact
            // short fractions, on both sides of 17 digits.
            std::ldexp(static_cast<double>((state >> 40) | 1), -static_cast<int>(state % 31)),
        };
        for (double value : values)
            ASSERT_EQ(viaWriter(value), viaPrintf(value)) << std::bit_cast<std::uint64_t>(value);
    }
}

} // namespace
