#pragma once

// FuzzInput: the fuzzer's bytes taken from the front as the values a harness
// needs (choices, sizes, numbers), so that one input drives a whole sequence
// of calls. Past the end every value reads as 0 and every run of bytes as
// empty, so a harness never has to check the length itself.
//
// FUZZ_CHECK states a property a harness checks beyond the sanitizers: when
// it does not hold, the process aborts with the condition, which libFuzzer
// keeps as a crash and the replay test reports as a failure.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

class FuzzInput
{
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool empty() const { return offset >= size; }
    std::size_t remaining() const { return size - offset; }

    // An integer from the next sizeof(T) bytes, least significant first.
    template <typename T>
    requires std::is_integral_v<T> T take()
    {
        std::make_unsigned_t<T> value = 0;
        for (std::size_t i = 0; i < sizeof(T) && !empty(); ++i)
            value |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(data[offset++])
                                                          << (8 * i));
        return static_cast<T>(value);
    }
    std::uint8_t takeByte() { return take<std::uint8_t>(); }
    // A number from 0 to count - 1 (count > 0).
    std::size_t takeChoice(std::size_t count) { return takeByte() % count; }

    // Up to count bytes.
    std::vector<std::uint8_t> takeBytes(std::size_t count)
    {
        const std::size_t n = count < remaining() ? count : remaining();
        std::vector<std::uint8_t> bytes(data + offset, data + offset + n);
        offset += n;
        return bytes;
    }
    // A run whose length is the next byte.
    std::vector<std::uint8_t> takeShortRun() { return takeBytes(takeByte()); }
    std::vector<std::uint8_t> takeRest() { return takeBytes(remaining()); }

    // 16-bit text up to its first zero unit and at most maxLength units:
    // bytes widened one by one, or byte pairs (any unit).
    std::u16string takeText16(bool pairs, std::size_t maxLength)
    {
        std::u16string text;
        while (!empty() && text.size() < maxLength)
        {
            const char16_t unit = pairs ? take<char16_t>() : char16_t(takeByte());
            if (unit == 0)
                break;
            text += unit;
        }
        return text;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset = 0;
};

[[noreturn]] inline void fuzzCheckFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            fuzzCheckFailed(#condition, __FILE__, __LINE__);                                                 \
    } while (false)
