// The quellflash binary with settings files a user may have: a preset file
// with more roots than the pool's, a damaged defaults file, and a settings
// folder where nothing can be saved (a folder in the file's place, a
// read-only disk). Started as a program of its own on a private X display,
// with no window manager and with openbox, driven by mouse clicks sent to
// the X server and read from the screen (tesseract) and from the files it
// leaves. Screenshots stay in test-artefacts/e2e of the build tree.

#include "tests/app/x11/desktopsession.h"
#include "tests/files/tmpfsmount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using namespace e2e;
namespace fs = std::filesystem;

const char* const kSetupTitle = "Quellbridge Firmware Uploader";

enum class WindowManager
{
    None,
    Openbox,
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class SettingsFilesRun : public ::testing::TestWithParam<WindowManager>
{
protected:
    void SetUp() override
    {
        if (std::getenv("QF_NO_XVFB"))
            GTEST_SKIP() << "no Xvfb here";
        ASSERT_TRUE(waitUntil([&] { return display.open(); }, 30s)) << "no X display";
        std::string pattern = (fs::temp_directory_path() / "qf-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        for (const char* folder : {"home", "tmp", "ocr"})
            fs::create_directories(scratch / folder);
        fs::create_directories(settingsFolder());
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '-');
        shotPrefix = std::string(QF_ARTEFACT_DIR) + "/" + name;
        // Pictures of an earlier run of this test would mislead.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(QF_ARTEFACT_DIR, ignored))
            if (entry.path().filename().string().rfind(name + "-", 0) == 0)
                fs::remove(entry.path(), ignored);
        if (GetParam() == WindowManager::Openbox)
        {
            windowManager =
                std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                               environment(), (scratch / "openbox.log").string());
            ASSERT_TRUE(windowManager->started()) << "openbox did not start";
            ASSERT_TRUE(waitUntil([&] { return display.windowManagerRunning(); }, 30s))
                << "openbox did not take the screen";
        }
    }

    void TearDown() override
    {
        if (program)
            shot("end");
        program.reset();
        windowManager.reset();
        disk.reset();
        if (!scratch.empty())
        {
            std::error_code ignored;
            fs::remove_all(scratch, ignored);
        }
    }

    fs::path settingsFolder() const
    {
        return scratch / "home" / ".config" / "Velmorant" / "Quellbridge Firmware Uploader";
    }
    fs::path outputPath() const { return scratch / "output.txt"; }

    std::vector<std::string> environment() const
    {
        std::vector<std::string> variables = {
            "DISPLAY=" + std::string(std::getenv("DISPLAY")),
            "HOME=" + (scratch / "home").string(),
            "XDG_CONFIG_HOME=" + (scratch / "home" / ".config").string(),
            "TMPDIR=" + (scratch / "tmp").string(),
            "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
        };
        for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(passed))
                variables.push_back(std::string(passed) + "=" + value);
        return variables;
    }

    // Starts the program with a simulated Quellbridge; what shows first is
    // for the test to wait for.
    void start()
    {
        std::vector<std::string> variables = environment();
        variables.push_back("QF_HEADLESS=0");
        variables.push_back("QF_SIMULATE_QUELLBRIDGE=1");
        program = std::make_unique<ChildProcess>(std::vector<std::string>{QF_QUELLFLASH_PATH}, variables,
                                                 outputPath().string(), scratch.string());
        ASSERT_TRUE(program->started());
    }

    void shot(const std::string& step)
    {
        static_cast<void>(display.savePng(shotPrefix + "-" + step + ".png"));
    }

    // The words of every window of the program, each read alone (the black
    // screen around them confuses OCR).
    std::vector<Word> allWords()
    {
        std::vector<Word> read;
        for (const auto& [name, place] : display.windows())
        {
            if (place.width <= 0 || place.height <= 0 || name.find(kSetupTitle) == std::string::npos)
                continue;
            for (const Word& word : display.readWords(place, (scratch / "ocr").string()))
                read.push_back(word);
        }
        return read;
    }

    // Waits until a window of the program reads the phrase; everything read
    // then.
    std::string waitForPhrase(const std::string& phrase, std::chrono::milliseconds timeout = 120s)
    {
        std::string lastRead;
        const bool seen = waitUntil(
            [&]
            {
                const std::vector<Word> read = allWords();
                lastRead = textOf(read);
                return !findPhrases(read, phrase).empty();
            },
            timeout);
        if (!seen)
        {
            shot("missing");
            ADD_FAILURE() << "\"" << phrase << "\" not seen; read: " << lastRead
                          << "; windows: " << display.describeWindows()
                          << "; output: " << readFile(outputPath());
            return {};
        }
        return lastRead;
    }

    // The program's windows, the largest first: the setup window is larger
    // than any alert.
    std::vector<Box> programWindows()
    {
        std::vector<Box> found;
        for (const auto& [name, place] : display.windows())
            if (name.find(kSetupTitle) != std::string::npos)
                found.push_back(place);
        std::sort(found.begin(), found.end(),
                  [](const Box& a, const Box& b) { return a.width * a.height > b.width * b.height; });
        return found;
    }

    // Waits for the alert that reads the phrase, keeps a screenshot and
    // clicks its button: what is drawn black in its lower part, under the
    // message (OCR misses the short "OK" in its frame). Everything read
    // while the alert stood.
    std::string closeAlert(const std::string& phrase, const std::string& step, bool overSetupWindow)
    {
        const std::string seen = waitForPhrase(phrase);
        if (seen.empty())
            return {};
        shot(step);
        const std::vector<Box> windows = programWindows();
        if (windows.size() < (overSetupWindow ? 2u : 1u))
        {
            ADD_FAILURE() << "no alert window: " << display.describeWindows();
            return seen;
        }
        const Box alert = windows[overSetupWindow ? 1 : 0];
        const Box lower{alert.x, alert.y + alert.height * 3 / 5, alert.width, alert.height * 2 / 5};
        const std::vector<std::uint32_t> pixels = display.capture(lower);
        int left = lower.width, top = lower.height, right = -1, bottom = -1;
        for (int y = 0; y < lower.height && !pixels.empty(); ++y)
            for (int x = 0; x < lower.width; ++x)
            {
                const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * lower.width + x];
                if ((pixel >> 16 & 0xFF) < 0x30 && (pixel >> 8 & 0xFF) < 0x30 && (pixel & 0xFF) < 0x30)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        if (right < 0)
        {
            ADD_FAILURE() << "no button under the alert: " << seen;
            return seen;
        }
        click(lower.x + (left + right) / 2, lower.y + (top + bottom) / 2);
        EXPECT_TRUE(waitUntil([&] { return findPhrases(allWords(), phrase).empty(); }, 60s))
            << "the alert stayed open after a click on its button";
        return seen;
    }

    // Waits for the setup window and presses "Quit": the settings are saved
    // when the window has closed.
    void waitForWindowAndQuit()
    {
        ASSERT_TRUE(display.waitForWindow(kSetupTitle, 120s))
            << "the window did not show; " << display.describeWindows()
            << "; output: " << readFile(outputPath());
        ASSERT_FALSE(waitForPhrase("Browse...").empty());
        shot("window");
        const std::vector<Word> read = allWords();
        const std::vector<Box> quit = findPhrases(read, "Quit");
        ASSERT_FALSE(quit.empty()) << textOf(read);
        click(quit.front().centerX(), quit.front().centerY());
    }

    void expectCleanExit()
    {
        const std::optional<int> status = program->waitForExit(120s);
        EXPECT_EQ(status, 0) << "the program did not end cleanly; output: " << readFile(outputPath());
        program.reset();
    }

    XServer display;
    fs::path scratch;
    std::string shotPrefix;
    std::unique_ptr<ChildProcess> windowManager;
    std::unique_ptr<ChildProcess> program;
    std::unique_ptr<TmpfsMount> disk;
};

// The pool's file holds two roots besides the pool's, one with content and
// one with an object of its own: both are passed over at every start, and
// the file reads (nothing is told).
TEST_P(SettingsFilesRun, APresetFileWithAnotherRootStartsTheProgram)
{
    writeFile(
        settingsFolder() / "Presets" / "RAMPresets.xml",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Presets>\r\n   <rootObjects>\r\n"
        "      <root name=\"Other\">\r\n         <int name=\"i\" value=\"1\"/>\r\n      </root>\r\n"
        "      <root name=\"Pool\">\r\n      </root>\r\n"
        "      <root name=\"More\" ID=\"6\"/>\r\n   </rootObjects>\r\n"
        "   <obj class=\"CmString\" ID=\"6\">\r\n      <string name=\"x\" value=\"y\"/>\r\n   </obj>\r\n"
        "</Presets>\r\n");
    start();
    ASSERT_NO_FATAL_FAILURE(waitForWindowAndQuit());
    expectCleanExit();
    EXPECT_FALSE(fs::exists(settingsFolder() / "Presets" / "RAMPresets_damaged.xml"));
}

// A damaged defaults file is kept aside at the start and the user told; the
// program goes on and writes a fresh one at its end.
TEST_P(SettingsFilesRun, ADamagedDefaultsFileIsKeptAsideAndTold)
{
    const std::string damaged = "<Defaults><int name=\"cut";
    writeFile(settingsFolder() / "Defaults.xml", damaged);
    start();
    const std::string alert = closeAlert("could not be read", "damaged-alert", false);
    EXPECT_NE(alert.find("Defaults_damaged.xml"), std::string::npos) << alert;
    ASSERT_NO_FATAL_FAILURE(waitForWindowAndQuit());
    expectCleanExit();
    EXPECT_EQ(readFile(settingsFolder() / "Defaults_damaged.xml"), damaged);
    EXPECT_EQ(readFile(settingsFolder() / "Defaults.xml").rfind("<?xml", 0), 0u);
}

// A folder where the defaults file belongs is never replaced: the save at the
// end fails and says why.
TEST_P(SettingsFilesRun, AFolderInTheDefaultsFilesPlaceIsLeftAndTheFailedSaveTold)
{
    writeFile(settingsFolder() / "Defaults.xml" / "mine.txt", "mine");
    start();
    ASSERT_NO_FATAL_FAILURE(waitForWindowAndQuit());
    const std::string alert = closeAlert("could not be saved", "not-saved-alert", false);
    EXPECT_NE(alert.find("folder"), std::string::npos) << alert;
    expectCleanExit();
    EXPECT_EQ(readFile(settingsFolder() / "Defaults.xml" / "mine.txt"), "mine");
    EXPECT_FALSE(fs::exists(settingsFolder() / "Defaults_old.xml"));
}

// On a disk that has become read-only the settings saved before stay, and
// the user learns that the new ones could not be saved.
TEST_P(SettingsFilesRun, ASettingsFolderOnAReadOnlyDiskKeepsItsFilesAndTheFailureIsTold)
{
    disk = std::make_unique<TmpfsMount>(settingsFolder().string(), 256);
    if (!disk->isMounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    // A first run writes the settings; then the disk becomes read-only.
    start();
    ASSERT_NO_FATAL_FAILURE(waitForWindowAndQuit());
    expectCleanExit();
    const std::string saved = readFile(settingsFolder() / "Defaults.xml");
    ASSERT_EQ(saved.rfind("<?xml", 0), 0u);
    ASSERT_TRUE(disk->makeReadOnly());

    start();
    ASSERT_NO_FATAL_FAILURE(waitForWindowAndQuit());
    const std::string alert = closeAlert("could not be saved", "read-only-alert", false);
    EXPECT_NE(alert.find("protected"), std::string::npos) << alert;
    expectCleanExit();
    EXPECT_EQ(readFile(settingsFolder() / "Defaults.xml"), saved);
}

INSTANTIATE_TEST_SUITE_P(, SettingsFilesRun, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const auto& info)
                         { return info.param == WindowManager::None ? "NoWindowManager" : "Openbox"; });
} // namespace
