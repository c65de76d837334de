// Every input kept for a harness goes through it again: the inputs that once
// made a reader fail (fuzz/regressions/<harness>/) and the seeds
// (fuzz/corpus/<harness>/). An input that fails again crashes this program
// under the sanitizers or stops it with the harness's failed check; each
// input is a test of its own, so the report names the file.

#include "fuzz/fuzzharness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const fs::path fuzzDir = QF_FUZZ_DIR;
const char* const inputFolders[] = {"regressions", "corpus"};

struct KeptInput
{
    const FuzzHarness* harness;
    fs::path file;
};

std::vector<KeptInput> keptInputs()
{
    std::vector<KeptInput> inputs;
    for (const char* folder : inputFolders)
    {
        for (const FuzzHarness& harness : fuzzHarnesses())
        {
            const fs::path dir = fuzzDir / folder / harness.name;
            if (!fs::is_directory(dir))
                continue;
            std::vector<fs::path> files;
            for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files)
                inputs.push_back({&harness, file});
        }
    }
    return inputs;
}

std::string testName(const testing::TestParamInfo<KeptInput>& info)
{
    const fs::path relative = fs::relative(info.param.file, fuzzDir);
    std::string name = relative.parent_path().parent_path().string() + "_" + info.param.harness->name + "_" +
                       relative.filename().string();
    for (char& c : name)
    {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

class ReplayTest : public testing::TestWithParam<KeptInput>
{
};

TEST_P(ReplayTest, RunsCleanThroughItsHarness)
{
    std::ifstream stream(GetParam().file, std::ios::binary);
    ASSERT_TRUE(stream) << GetParam().file;
    // An exact copy, as libFuzzer hands it over: a read past the end is caught.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                          std::istreambuf_iterator<char>()};
    const auto input = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), input.get());
    GetParam().harness->entry(input.get(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Kept, ReplayTest, testing::ValuesIn(keptInputs()), testName);

// A folder of inputs that names no harness would never be replayed.
TEST(KeptInputs, EveryFolderBelongsToAHarness)
{
    for (const char* folder : inputFolders)
    {
        const fs::path dir = fuzzDir / folder;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            EXPECT_NE(findFuzzHarness(entry.path().filename().c_str()), nullptr) << entry.path();
    }
}
} // namespace
