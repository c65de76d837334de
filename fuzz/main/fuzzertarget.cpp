// The libFuzzer program of one harness, named by QF_FUZZ_HARNESS when the
// program is built (fuzz/CMakeLists.txt makes one program per harness).

#include "fuzz/fuzzharness.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzHarness* const harness = findFuzzHarness(QF_FUZZ_HARNESS);
    if (!harness)
    {
        std::fprintf(stderr, "no fuzz harness named %s\n", QF_FUZZ_HARNESS);
        std::abort();
    }
    harness->entry(data, size);
    return 0;
}
