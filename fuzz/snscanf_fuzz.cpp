// _snscanf reading crafted input with the formats the program uses and the
// other conversions it offers. The input is not terminated: the scan must
// stay within the length it is given.

#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/win32.h"

#include <cstdint>
#include <vector>

namespace
{
// The number of values stored: -1 (input ended first) up to the conversions
// of the format.
void checkStored(int result, int conversions)
{
    FUZZ_CHECK(result >= -1 && result <= conversions);
}
} // namespace

void fuzzSnscanf(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::size_t choice = input.takeChoice(10);
    const std::vector<std::uint8_t> rest = input.takeRest();
    // An exact copy, so that reading one byte too far is caught.
    const std::vector<char> text(rest.begin(), rest.end());
    const char* in = text.empty() ? "" : text.data();
    const std::size_t length = text.size();

    std::int64_t i64 = 0;
    std::int32_t i32[3] = {};
    std::int16_t i16 = 0;
    double real = 0;
    float single = 0;
    char chars[8] = {};
    switch (choice)
    {
    case 0:
        checkStored(_snscanf(in, length, "%I64d", &i64), 1);
        break;
    case 1:
        checkStored(_snscanf(in, length, "%I64u", &i64), 1);
        break;
    case 2:
        checkStored(_snscanf(in, length, "%x", &i32[0]), 1);
        break;
    case 3:
        checkStored(_snscanf(in, length, "%lf", &real), 1);
        break;
    case 4:
        checkStored(_snscanf(in, length, "%d", &i32[0]), 1);
        break;
    case 5:
        checkStored(_snscanf(in, length, "%i %o %X", &i32[0], &i32[1], &i32[2]), 3);
        break;
    case 6:
        checkStored(_snscanf(in, length, "%3c%hd", chars, &i16), 2);
        break;
    case 7:
        checkStored(_snscanf(in, length, "%*d,%e %%%u", &single, &i32[0]), 2);
        break;
    case 8:
        checkStored(_snscanf(in, length, "%2x%2x%2x", &i32[0], &i32[1], &i32[2]), 3);
        break;
    default:
        checkStored(_snscanf(in, length, "%8c", chars), 1);
        break;
    }
}
