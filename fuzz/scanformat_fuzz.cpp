// The scanf engine with crafted formats as well as crafted input, and the
// number scans of the strings built on it (scanInt64, scanUInt64, scanHex).
// Whatever the format asks for, the scan must stay within the input's length
// and the targets it is given, and answer between -1 and the number of
// conversions the format can hold. A plain decimal or hexadecimal number
// must read as the host's C library reads it.

#include "base/cmstring.h"
#include "base/numberscan.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/win32.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t kMaxFormatLength = 48;
constexpr std::size_t kTargets = 12;
// A width of up to three digits fits every target: a "%999c" writes 999
// bytes, as the caller of scanf must allow for.
constexpr std::size_t kTargetSize = 1000;
constexpr std::size_t kMaxWidthDigits = 3;

struct alignas(16) Target
{
    unsigned char bytes[kTargetSize];
};

// A format the harness can give targets for: at most kTargets conversions
// (each begins with a "%") and no width longer than the targets.
bool usable(const std::string& format)
{
    if (static_cast<std::size_t>(std::count(format.begin(), format.end(), '%')) > kTargets)
        return false;
    std::size_t digits = 0;
    for (char c : format)
    {
        digits = std::isdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0;
        if (digits > kMaxWidthDigits)
            return false;
    }
    return true;
}

void scanWithFormat(const std::string& format, const std::vector<char>& text)
{
    if (!usable(format))
        return;
    std::vector<Target> targets(kTargets);
    const char* in = text.empty() ? "" : text.data();
    Target* t = targets.data();
    const int result = _snscanf(in, text.size(), format.c_str(), &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                                &t[6], &t[7], &t[8], &t[9], &t[10], &t[11]);
    const int conversions = static_cast<int>(std::count(format.begin(), format.end(), '%'));
    FUZZ_CHECK(result >= -1 && result <= conversions);
}

// The digits after optional white space and one sign, when that is all
// the text holds and the value fits the host's types without overflow.
bool plainNumber(const std::string& text, bool hex, std::size_t maxDigits, std::size_t& start)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
        ++i;
    start = i;
    if (!hex && i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t first = i;
    while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                   : std::isdigit(static_cast<unsigned char>(text[i]))))
        ++i;
    return i == text.size() && i > first && i - first <= maxDigits;
}

void scanNumbers(const std::string& text, bool skipLeading)
{
    // Through both widths of the string, and through the free functions.
    const CmString narrow(text.c_str());
    CmString wide(text.c_str());
    (void)wide.toWideString(CP_ACP);

    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    std::uint8_t hex = 0;
    const bool readInt = narrow.scanInt64(i64, 0, skipLeading);
    const bool readUInt = narrow.scanUInt64(u64, 0, skipLeading);
    const bool readHex = narrow.scanHex(hex, 0, skipLeading);
    if (wide.isWideString())
    {
        std::int64_t wideI64 = 0;
        std::uint64_t wideU64 = 0;
        std::uint8_t wideHex = 0;
        FUZZ_CHECK(wide.scanInt64(wideI64, 0, skipLeading) == readInt && wideI64 == i64);
        FUZZ_CHECK(wide.scanUInt64(wideU64, 0, skipLeading) == readUInt && wideU64 == u64);
        FUZZ_CHECK(wide.scanHex(wideHex, 0, skipLeading) == readHex && wideHex == hex);
    }
    std::int64_t freeI64 = 0;
    FUZZ_CHECK(scanInt64(text.c_str(), freeI64, skipLeading) == readInt && freeI64 == i64);

    std::size_t start = 0;
    if (plainNumber(text, false, 18, start))
    {
        FUZZ_CHECK(readInt && i64 == std::strtoll(text.c_str() + start, nullptr, 10));
        FUZZ_CHECK(readUInt && u64 == static_cast<std::uint64_t>(i64));
    }
    if (plainNumber(text, true, 15, start))
        FUZZ_CHECK(readHex && hex == (std::strtoull(text.c_str() + start, nullptr, 16) & 0xFF));
    if (text.empty())
        FUZZ_CHECK(!readInt && !readUInt && !readHex);
}
} // namespace

void fuzzScanFormat(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    if (options & 1)
    {
        // A format up to its first zero, then the input, not terminated.
        std::string format;
        while (!input.empty() && format.size() < kMaxFormatLength)
        {
            const char c = static_cast<char>(input.takeByte());
            if (c == 0)
                break;
            format += c;
        }
        const std::vector<std::uint8_t> rest = input.takeRest();
        scanWithFormat(format, std::vector<char>(rest.begin(), rest.end()));
    }
    else
    {
        const std::vector<std::uint8_t> rest = input.takeRest();
        std::string text(rest.begin(), rest.end());
        text = text.substr(0, text.find('\0'));
        scanNumbers(text, options & 2);
    }
}
