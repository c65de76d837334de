// The checked formatting of formats that come from files (translations): a
// crafted format with crafted tagged arguments, in both widths, into buffers
// of every size. Whatever the format, nothing may be read or written outside
// the arguments and the buffer, and the result must tell what was written.

#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/win32/printformat.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t kMaxArguments = 8;

const char* const texts8[] = {"", "text", "\xE9t\xE9", nullptr};
const char16_t* const texts16[] = {u"", u"text", u"\u00E9t\u00E9\u4E2D", nullptr};

FormatArgument takeArgument(FuzzInput& input)
{
    switch (input.takeChoice(6))
    {
    case 0:
        return FormatArgument(input.take<std::int32_t>());
    case 1:
        return FormatArgument(input.take<std::int64_t>());
    case 2:
    {
        const std::uint64_t bits = input.take<std::uint64_t>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return FormatArgument(value);
    }
    case 3:
        return FormatArgument(texts8[input.takeChoice(std::size(texts8))]);
    case 4:
        return FormatArgument(texts16[input.takeChoice(std::size(texts16))]);
    default:
        return FormatArgument(reinterpret_cast<const void*>(input.take<std::uintptr_t>()));
    }
}

// The result is the number of units written before a terminator, or -1 when
// the output did not fit (then nothing says where it ends).
template <typename Unit> void checkResult(int result, const std::vector<Unit>& buffer)
{
    FUZZ_CHECK(result >= -1 && result <= static_cast<int>(buffer.size()));
    if (result >= 0 && result < static_cast<int>(buffer.size()))
        FUZZ_CHECK(buffer[static_cast<std::size_t>(result)] == 0);
}
} // namespace

void fuzzFormatChecked(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::size_t bufferSize = input.takeByte();
    const std::size_t argumentCount = input.takeChoice(kMaxArguments + 1);
    std::vector<FormatArgument> arguments;
    for (std::size_t i = 0; i < argumentCount; ++i)
        arguments.push_back(takeArgument(input));
    const std::vector<std::uint8_t> rest = input.takeRest();

    const std::string format8(rest.begin(), rest.end());
    std::vector<char> out8(bufferSize);
    checkResult(formatChecked8(out8.data(), out8.size(), format8.c_str(), arguments.data(), arguments.size()),
                out8);

    std::u16string format16;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        format16 += static_cast<char16_t>(rest[i] | rest[i + 1] << 8);
    std::vector<char16_t> out16(bufferSize);
    checkResult(
        formatChecked16(out16.data(), out16.size(), format16.c_str(), arguments.data(), arguments.size()),
        out16);
}
