// GetDateFormatW and GetTimeFormatW with crafted pictures, flags and fields.
// The size a query answers must be exactly what the call then writes into a
// buffer of that size, terminator included, and a buffer one unit smaller
// must be refused without a unit written past it; a field out of range must
// be refused, never formatted. (The current time, taken for a null
// SYSTEMTIME, is left out: its text may grow between two calls.)

#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/win32.h"

#include <string>
#include <vector>

namespace
{
constexpr std::size_t kMaxPictureLength = 64;

using Formatter = int (*)(LCID, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int);

// Picture characters are mostly the ones the formats know.
std::u16string takePicture(FuzzInput& input, bool pairs)
{
    static const char16_t common[] = u"dMyhHmst'' ,.:/-";
    std::u16string picture;
    while (!input.empty() && picture.size() < kMaxPictureLength)
    {
        char16_t unit = 0;
        if (pairs)
            unit = input.take<char16_t>();
        else
        {
            const std::uint8_t byte = input.takeByte();
            unit = byte < 0xC0 ? common[byte % (std::size(common) - 1)] : char16_t(byte & 0x7F);
        }
        if (unit == 0)
            break;
        picture += unit;
    }
    return picture;
}

void formatExactly(Formatter format, LCID locale, DWORD flags, const SYSTEMTIME* time, const char16_t* picture)
{
    SetLastError(0);
    const int needed = format(locale, flags, time, picture, nullptr, 0);
    FUZZ_CHECK(needed >= 0);
    if (needed == 0)
    {
        const DWORD error = GetLastError();
        FUZZ_CHECK(error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FLAGS);
        return;
    }
    // Exact copies on the heap, so that a unit past the end is caught.
    std::vector<char16_t> out(static_cast<std::size_t>(needed));
    FUZZ_CHECK(format(locale, flags, time, picture, out.data(), needed) == needed);
    FUZZ_CHECK(out[static_cast<std::size_t>(needed) - 1] == 0);
    for (int i = 0; i + 1 < needed; ++i)
        FUZZ_CHECK(out[static_cast<std::size_t>(i)] != 0);
    if (needed > 1)
    {
        std::vector<char16_t> small(static_cast<std::size_t>(needed - 1));
        FUZZ_CHECK(format(locale, flags, time, picture, small.data(), needed - 1) == 0);
        FUZZ_CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    }
}
} // namespace

void fuzzDateFormat(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    const LCID locales[] = {LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT, 0x409, input.take<LCID>()};
    const LCID locale = locales[(options >> 2) % std::size(locales)];
    // Mostly the flags the functions know, sometimes anything.
    const std::uint8_t flagChoice = input.takeByte();
    const DWORD flags = flagChoice < 0xF0 ? (flagChoice & 0x0F) | ((flagChoice & 0x10) ? LOCALE_NOUSEROVERRIDE : 0)
                                          : input.take<DWORD>();
    // Fields near their ranges, or any value.
    SYSTEMTIME time{};
    if (options & 16)
    {
        time.wYear = input.take<WORD>();
        time.wMonth = input.take<WORD>();
        time.wDayOfWeek = input.take<WORD>();
        time.wDay = input.take<WORD>();
        time.wHour = input.take<WORD>();
        time.wMinute = input.take<WORD>();
        time.wSecond = input.take<WORD>();
        time.wMilliseconds = input.take<WORD>();
    }
    else
    {
        time.wYear = static_cast<WORD>(1590 + input.take<WORD>() % 29300);
        time.wMonth = static_cast<WORD>(input.takeByte() % 14);
        time.wDay = static_cast<WORD>(input.takeByte() % 33);
        time.wHour = static_cast<WORD>(input.takeByte() % 25);
        time.wMinute = static_cast<WORD>(input.takeByte() % 61);
        time.wSecond = static_cast<WORD>(input.takeByte() % 61);
        time.wMilliseconds = static_cast<WORD>(input.take<WORD>() % 1001);
    }
    const bool withPicture = options & 32;
    const std::u16string picture = takePicture(input, options & 64);
    const char16_t* format = withPicture ? picture.c_str() : nullptr;
    const Formatter formatter = (options & 1) ? GetTimeFormatW : GetDateFormatW;
    formatExactly(formatter, locale, flags, &time, format);
}
