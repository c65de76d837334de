// The box a second start shows when the running program cannot be handed
// its file because the path is too long, for paths of thousands of
// characters: on the screen the test's display has (1024x768, and 640x480
// where ctest gives it that screen) the box stands whole, its OK on it, and
// a click on OK ends the second start with 1 while the running program keeps
// its window. The programs run on a private X display with no window manager
// and with openbox, driven by xdotool and read by OCR; screenshots stay in
// test-artefacts/e2e of the build tree.

#include "simulation/samplefirmware.h"
#include "tests/app/x11/quellflashsession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace e2e;

constexpr const char* kFileName = "update.chf";

// A path of exactly `length` characters to a file named kFileName, through
// folders below `folder` (none longer than a name may be).
std::string pathOfLength(const std::filesystem::path& folder, std::size_t length)
{
    std::string path = folder.string();
    const std::string name = std::string("/") + kFileName;
    std::size_t left = length - path.size() - name.size();
    while (left > 202)
    {
        path += "/" + std::string(200, 'd');
        left -= 201;
    }
    path += "/" + std::string(left - 1, 'e') + name;
    return path;
}

bool within(const Box& inner, const Box& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

std::string describe(const Box& box)
{
    return std::to_string(box.width) + "x" + std::to_string(box.height) + " at " + std::to_string(box.x) + "," +
           std::to_string(box.y);
}

class LongPathBox : public QuellflashSession
{
protected:
    LongPathBox() : QuellflashSession(DeviceRecord::NotKept) {}
};

TEST_P(LongPathBox, TheBoxForAPathTooLongToHandOverStandsWholeOnTheScreenWithItsOK)
{
    const Box screen = display.screen();
    const sim::SampleFirmware sample = sim::makeSampleFirmware();
    ASSERT_NO_FATAL_FAILURE(start());
    for (const std::size_t length : {std::size_t(2600), std::size_t(4095)})
    {
        const std::string step = std::to_string(length) + "-characters-on-" + std::to_string(screen.width) + "x" +
                                 std::to_string(screen.height);
        SCOPED_TRACE(step);
        const std::string path = pathOfLength(scratch / "files", length);
        ASSERT_EQ(path.size(), length);
        writeFile(path, std::string(sample.file.begin(), sample.file.end()));
        const std::filesystem::path output = scratch / (step + ".txt");
        ChildProcess second({QF_QUELLFLASH_PATH, path}, simulatedEnvironment(), output.string(),
                            (scratch / "files").string());
        ASSERT_TRUE(second.started());
        ASSERT_TRUE(display.waitForWindow("Error", 120s)) << display.describeWindows() << readFile(output);

        // A window manager places the box in its own time.
        std::optional<Box> box;
        const bool whole = waitUntil(
            [&]
            {
                box = display.findWindow("Error");
                return box && within(*box, screen);
            },
            30s);
        ASSERT_TRUE(box);
        ASSERT_TRUE(whole) << "the box is " << describe(*box) << " on a screen of " << describe(screen);
        ASSERT_TRUE(waitForText("Error", "cannot be handed")) << "the message's start went";
        shot(step);
        // The text ends in the file's name. OCR splits it now and then
        // ("update. chf") and misreads a letter of it.
        const std::string read = textOf(words("Error"));
        std::string joined;
        std::copy_if(read.begin(), read.end(), std::back_inserter(joined), [](char c) { return c != ' '; });
        const std::string name(kFileName);
        EXPECT_TRUE(joined.size() >= name.size() && readsAs(joined.substr(joined.size() - name.size()), name))
            << "the file's name went: " << read;

        const std::optional<Box> ok = buttonOf(*box);
        ASSERT_TRUE(ok) << "no OK in the box";
        EXPECT_TRUE(display.click(ok->centerX(), ok->centerY(), second.id())) << display.describeInput();
        EXPECT_EQ(second.waitForExit(120s), 1) << readFile(output);
        ASSERT_TRUE(display.waitForNoWindow("Error")) << display.describeWindows();
        EXPECT_TRUE(setupWindow()) << "the running program lost its window";
    }
    clickPhrase(kSetupTitle, "Quit");
    expectExit("Quit");
}

INSTANTIATE_TEST_SUITE_P(, LongPathBox, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const auto& info) { return nameOf(info.param); });
} // namespace
