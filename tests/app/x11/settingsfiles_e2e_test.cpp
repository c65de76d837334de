// The quellflash binary with settings files a user may have: a preset file
// with more roots than the pool's, a damaged defaults file, and a settings
// folder where nothing can be saved (a folder in the file's place, a
// read-only disk). Started as a program of its own on a private X display,
// with no window manager and with openbox, driven by mouse clicks sent to
// the X server and read from the screen (tesseract) and from the files it
// leaves. Screenshots stay in test-artefacts/e2e of the build tree.

#include "tests/app/x11/quellflashsession.h"
#include "tests/files/tmpfsmount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace e2e;
namespace fs = std::filesystem;

class SettingsFilesRun : public QuellflashSession
{
protected:
    // The simulated Quellbridge keeps no record here: the files the program
    // leaves are the settings.
    SettingsFilesRun() : QuellflashSession(DeviceRecord::NotKept) {}

    void SetUp() override
    {
        QuellflashSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        fs::create_directories(settingsFolder());
    }

    void TearDown() override
    {
        // The small disk is let go once nothing runs on it, before the
        // scratch folder that holds its mount point goes.
        endPrograms();
        disk.reset();
        QuellflashSession::TearDown();
    }

    fs::path settingsFolder() const
    {
        return scratch / "home" / ".config" / "Velmorant" / "Quellbridge Firmware Uploader";
    }

    // Starts the program in the scratch folder with a simulated Quellbridge;
    // unlike the shared start(), what shows first (an alert, the window) is
    // for the test to wait for.
    void start() { startProgram({QF_QUELLFLASH_PATH}, simulatedEnvironment(), scratch); }

    // The words of every window of the program, each read alone (the black
    // screen around them confuses OCR): an alert may stand before the setup
    // window shows.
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
    std::string waitForProgramText(const std::string& phrase, std::chrono::milliseconds timeout = 120s)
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

    // Waits for the alert that reads the phrase, keeps a screenshot and
    // clicks its button. Everything read while the alert stood.
    std::string closeAlert(const std::string& phrase, const std::string& step, bool overSetupWindow)
    {
        const std::string seen = waitForProgramText(phrase);
        if (seen.empty())
            return {};
        shot(step);
        const std::vector<Box> windows = programWindows();
        if (windows.size() < (overSetupWindow ? 2u : 1u))
        {
            ADD_FAILURE() << "no alert window: " << display.describeWindows();
            return seen;
        }
        const std::optional<Box> button = buttonOf(windows[overSetupWindow ? 1 : 0]);
        if (!button)
        {
            ADD_FAILURE() << "no button under the alert: " << seen;
            return seen;
        }
        click(button->centerX(), button->centerY());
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
        ASSERT_FALSE(waitForProgramText("Browse...").empty());
        shot("window");
        const std::vector<Word> read = allWords();
        const std::vector<Box> quit = findPhrases(read, "Quit");
        ASSERT_FALSE(quit.empty()) << textOf(read);
        click(quit.front().centerX(), quit.front().centerY());
    }

    // Saving the settings at the end takes its time.
    void expectCleanExit() { expectExit("Quit", 120s); }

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

// A damaged defaults file, here cut short after its first value, is kept
// aside whole at the start and the user told that it was read only in part;
// the program goes on with what it read and writes a fresh file at its end.
TEST_P(SettingsFilesRun, ADamagedDefaultsFileIsKeptAsideAndTold)
{
    const std::string damaged = "<Defaults><int name=\"read\" value=\"1\"/><int name=\"cut";
    writeFile(settingsFolder() / "Defaults.xml", damaged);
    start();
    const std::string alert = closeAlert("read only in part", "damaged-alert", false);
    EXPECT_TRUE(namesFile(alert, "Defaults_damaged.xml")) << alert;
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
                         [](const auto& info) { return nameOf(info.param); });
} // namespace
