// The alerts the quellflash binary shows as it starts, for what a user may
// have left beside the program or in the settings folder: a broken
// translation document, a damaged defaults file. Each must read as the other
// alerts do: drawn readable (an alert drawn before the program has its
// colours and fonts is a black box), its message wrapped into lines of the
// alert's width instead of one line across the screen, and within the screen.
// Started as a program of its own on a private X display, with no window
// manager and with openbox, and read from the screen (tesseract).
// Screenshots stay in test-artefacts/e2e of the build tree.

#include "tests/app/x11/quellflashsession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace e2e;
namespace fs = std::filesystem;

// The display's screen (with-xvfb.sh).
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// An alert's message wraps at 800 pixels; with its icon and margins the
// alert stays within some 900.
constexpr int kMessageWidth = 800;
constexpr int kAlertWidth = 900;

// The lines the words stand on, top first: words whose middles are less
// than half a word's height apart share a line.
std::vector<int> linesOf(const std::vector<Word>& words)
{
    std::vector<int> lines;
    for (const Word& word : words)
    {
        const int middle = word.box.centerY();
        if (std::none_of(lines.begin(), lines.end(),
                         [&](int line) { return std::abs(line - middle) * 2 < word.box.height; }))
            lines.push_back(middle);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class StartAlerts : public QuellflashSession
{
protected:
    StartAlerts() : QuellflashSession(DeviceRecord::NotKept) {}

    fs::path settingsFolder() const
    {
        return scratch / "home" / ".config" / "Velmorant" / "Quellbridge Firmware Uploader";
    }

    // The program in a folder of its own, with its drivers, so that what
    // lies beside it is the test's: a hard link where the file system
    // allows one (the program finds its folder by the path it was started
    // by), else a copy.
    fs::path programInScratch()
    {
        const fs::path built(QF_QUELLFLASH_PATH);
        const fs::path folder = scratch / "program";
        fs::create_directories(folder / "drivers");
        for (const auto& [from, to] :
             {std::pair{built, folder / built.filename()},
              std::pair{built.parent_path() / "drivers" / "quellbridge.so", folder / "drivers" / "quellbridge.so"}})
        {
            std::error_code linked;
            fs::create_hard_link(from, to, linked);
            if (linked)
                fs::copy_file(from, to);
        }
        return folder;
    }

    // The words read in the program's window that stands alone on the
    // screen (the alert shows before the setup window); waits until it reads
    // at least `least` words, or the time is up.
    std::vector<Word> waitForAlertWords(std::size_t least)
    {
        std::vector<Word> read;
        static_cast<void>(waitUntil(
            [&]
            {
                read = words(kSetupTitle);
                return read.size() >= least;
            },
            120s));
        return read;
    }

    // The alert stands within the screen, no wider than an alert is, with its
    // message above its button in at least `leastLines` lines, none wider
    // than the message may be.
    void expectWrappedWithinTheScreen(const Box& alert, const std::vector<Word>& read, std::size_t leastLines)
    {
        EXPECT_TRUE(alert.x >= 0 && alert.y >= 0 && alert.x + alert.width <= kScreenWidth &&
                    alert.y + alert.height <= kScreenHeight)
            << "the alert at " << alert.x << "," << alert.y << ", " << alert.width << " by " << alert.height;
        EXPECT_LE(alert.width, kAlertWidth) << textOf(read);
        const std::optional<Box> button = buttonOf(alert);
        ASSERT_TRUE(button) << "no button under the alert";
        std::vector<Word> message;
        std::copy_if(read.begin(), read.end(), std::back_inserter(message),
                     [&](const Word& word) { return word.box.y + word.box.height <= button->y; });
        EXPECT_GE(linesOf(message).size(), leastLines) << textOf(message);
        if (!message.empty())
        {
            int left = message.front().box.x;
            int right = left;
            for (const Word& word : message)
            {
                left = std::min(left, word.box.x);
                right = std::max(right, word.box.x + word.box.width);
            }
            EXPECT_LE(right - left, kMessageWidth) << textOf(message);
        }
    }
};

TEST_P(StartAlerts, AnAlertAtTheStartReadsWrappedWithinTheScreen)
{
    const struct
    {
        const char* what;
        // Puts the file in place, in the program's folder given.
        std::function<void(const fs::path& programFolder)> prepare;
        // The lines its message takes at least: the translation's error
        // and its line number stand on lines of their own; the damaged
        // file's sentences, some 730 pixels, fit on one.
        std::size_t leastLines;
    } cases[] = {
        {"a broken translation document beside the program",
         [](const fs::path& programFolder)
         {
             writeFile(programFolder / "translation.xml",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Translation>\n"
                       "  <Language code=\"de\" name=\"Deutsch\"\n  <broken");
         },
         2},
        {"a damaged defaults file in the settings folder",
         [this](const fs::path&)
         { writeFile(settingsFolder() / "Defaults.xml", "<Defaults><int name=\"cut"); },
         1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(scratch / "home");
        fs::remove_all(scratch / "program");
        fs::create_directories(scratch / "home");
        const fs::path folder = programInScratch();
        c.prepare(folder);
        ASSERT_NO_FATAL_FAILURE(startProgram({(folder / fs::path(QF_QUELLFLASH_PATH).filename()).string()},
                                             simulatedEnvironment(), scratch));
        // A message of a few words at least: a black box reads none.
        const std::vector<Word> read = waitForAlertWords(5);
        shot(c.what);
        const std::vector<Box> windows = programWindows();
        if (read.size() < 5 || windows.size() != 1)
            ADD_FAILURE() << "the alert does not read (" << read.size() << " words); windows: "
                          << display.describeWindows() << "; output: " << readFile(outputPath());
        else
            expectWrappedWithinTheScreen(windows.front(), read, c.leastLines);
        program.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(, StartAlerts, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const auto& info) { return nameOf(info.param); });
} // namespace
