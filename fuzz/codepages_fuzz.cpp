// The code-page conversions on crafted text, both ways, in every code page
// the layer knows. A size query must answer exactly what the conversion
// then writes into a buffer of that size, and a buffer one unit too small
// must be refused without being overrun.

#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/win32.h"

#include <string>
#include <vector>

namespace
{
const UINT codePages[] = {CP_ACP, 1252, 932, CP_UTF8};

// The units written, checked against the size query.
std::u16string toWide(UINT codePage, const char* source, int length)
{
    const int needed = MultiByteToWideChar(codePage, 0, source, length, nullptr, 0);
    FUZZ_CHECK(needed >= 0);
    if (needed == 0)
        return {};
    std::vector<char16_t> out(static_cast<std::size_t>(needed));
    FUZZ_CHECK(MultiByteToWideChar(codePage, 0, source, length, out.data(), needed) == needed);
    if (needed > 1)
    {
        std::vector<char16_t> small(static_cast<std::size_t>(needed - 1));
        FUZZ_CHECK(MultiByteToWideChar(codePage, 0, source, length, small.data(), needed - 1) == 0);
        FUZZ_CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    }
    return {out.begin(), out.end()};
}

std::string toMultiByte(UINT codePage, const char16_t* source, int length)
{
    // UTF-8 takes neither a default character nor its flag.
    const bool utf8 = codePage == CP_UTF8;
    BOOL usedDefault = FALSE;
    const int needed =
        WideCharToMultiByte(codePage, 0, source, length, nullptr, 0, nullptr, utf8 ? nullptr : &usedDefault);
    FUZZ_CHECK(needed >= 0);
    if (needed == 0)
        return {};
    std::vector<char> out(static_cast<std::size_t>(needed));
    FUZZ_CHECK(WideCharToMultiByte(codePage, 0, source, length, out.data(), needed, utf8 ? nullptr : "#",
                                   utf8 ? nullptr : &usedDefault) == needed);
    if (needed > 1)
    {
        std::vector<char> small(static_cast<std::size_t>(needed - 1));
        FUZZ_CHECK(WideCharToMultiByte(codePage, 0, source, length, small.data(), needed - 1, nullptr,
                                       nullptr) == 0);
        FUZZ_CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    }
    return {out.begin(), out.end()};
}
} // namespace

void fuzzCodePages(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    const UINT codePage = codePages[options % std::size(codePages)];
    const bool terminated = options & 4;
    const std::vector<std::uint8_t> bytes = input.takeRest();

    // Counted: an exact copy, so that reading past the count is caught.
    // Terminated: up to the first zero, which the conversion includes.
    std::vector<char> multiByte(bytes.begin(), bytes.end());
    if (terminated)
        multiByte.push_back(0);
    const int length = terminated ? -1 : static_cast<int>(multiByte.size());
    if (!multiByte.empty())
    {
        const std::u16string wide = toWide(codePage, multiByte.data(), length);
        (void)toMultiByte(codePage, wide.data(), static_cast<int>(wide.size()));
    }

    std::vector<char16_t> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    if (terminated)
        units.push_back(0);
    if (!units.empty())
    {
        const std::string narrow =
            toMultiByte(codePage, units.data(), terminated ? -1 : static_cast<int>(units.size()));
        (void)toWide(codePage, narrow.data(), static_cast<int>(narrow.size()));
    }
}
