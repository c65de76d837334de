// The firmware file field of the quellflash binary under what a user may
// type or choose there: named pipes, files too large to be firmware, paths
// with blanks around them, paths longer than the old 260 characters, files
// the user may not read, names whose extension is not in lower case, and
// where "Browse..." opens. The program runs on a private X display with no
// window manager and with openbox, driven by xdotool and read by OCR, as in
// quellflash_e2e_test.cpp; each run keeps its files in a scratch folder and
// its screenshots in test-artefacts/e2e of the build tree.

#include "simulation/firmwarefilewriter.h"
#include "simulation/samplefirmware.h"
#include "tests/app/x11/desktopsession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace e2e;

const char* const kSetupTitle = "Quellbridge Firmware Uploader";
const char* const kInvalid = "Invalid firmware file.";

enum class WindowManager
{
    None,
    Openbox,
};

// A firmware file whose software version (04.02) differs from the
// sample's (03.10), so that the window shows which of the two it read.
std::string otherFirmwareFile()
{
    sim::FirmwareFileWriter file;
    file.containerHeader()
        .versions({2, 1, 7, 3, 10}, {}, {4, 2, 7, 3, 10})
        .image("SWDT", "SWCS", sim::FirmwareFileWriter::rawSoftware(500, 4, 2, 0xA3, 0x07));
    return std::string(file.bytes.begin(), file.bytes.end());
}

std::string sampleFirmwareFile()
{
    const sim::SampleFirmware sample = sim::makeSampleFirmware();
    return std::string(sample.file.begin(), sample.file.end());
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileField : public ::testing::TestWithParam<WindowManager>
{
protected:
    void SetUp() override
    {
        if (std::getenv("QF_NO_XVFB"))
            GTEST_SKIP() << "no Xvfb here";
        ASSERT_TRUE(waitUntil([&] { return display.open(); }, 30s)) << "no X display";
        std::string pattern = (std::filesystem::temp_directory_path() / "qf-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        for (const char* folder : {"home", "files", "tmp", "ocr"})
            std::filesystem::create_directories(scratch / folder);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        shotPrefix = std::string(QF_ARTEFACT_DIR) + "/" + test->test_suite_name() + "-" + test->name();
        std::replace(shotPrefix.begin() + static_cast<long>(std::string(QF_ARTEFACT_DIR).size()) + 1,
                     shotPrefix.end(), '/', '-');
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
        if (!scratch.empty())
        {
            std::error_code ignored;
            for (auto it = std::filesystem::recursive_directory_iterator(scratch, ignored);
                 it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            std::filesystem::remove_all(scratch, ignored);
        }
    }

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

    // Starts the program (in front of it `runAs`, a command that changes
    // the user) in the files folder, and waits for its window.
    void start(const std::vector<std::string>& runAs = {})
    {
        std::vector<std::string> variables = environment();
        variables.push_back("QF_HEADLESS=0");
        variables.push_back("QF_SIMULATE_QUELLBRIDGE=1");
        std::vector<std::string> command = runAs;
        command.push_back(QF_QUELLFLASH_PATH);
        program = std::make_unique<ChildProcess>(command, variables, (scratch / "output.txt").string(),
                                                 (scratch / "files").string());
        ASSERT_TRUE(program->started());
        ASSERT_TRUE(display.waitForWindow(kSetupTitle, 120s))
            << "the window did not show; " << display.describeWindows()
            << "; output: " << readFile(scratch / "output.txt");
        ASSERT_TRUE(waitForText(kSetupTitle, "Browse...", 60s));
    }

    void write(const std::filesystem::path& path, const std::string& content)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    void shot(const std::string& step)
    {
        static_cast<void>(display.savePng(shotPrefix + "-" + step + ".png"));
    }

    // The setup window: alerts carry its title too, so it is the largest.
    std::optional<Box> setupWindow()
    {
        std::optional<Box> setup;
        for (const auto& [name, place] : display.windows())
            if (name.find(kSetupTitle) != std::string::npos &&
                (!setup || place.width * place.height > setup->width * setup->height))
                setup = place;
        return setup;
    }

    // The words of the setup window (kSetupTitle), of the window with that
    // title, or, for an empty title, of every window in front of the setup
    // window; each window read alone.
    std::vector<Word> words(const std::string& title)
    {
        std::vector<Word> read;
        const std::optional<Box> setup = setupWindow();
        auto isSetup = [&](const Box& place)
        { return setup && place.x == setup->x && place.y == setup->y && place.width == setup->width; };
        for (const auto& [name, place] : display.windows())
        {
            const bool wanted = title.empty()          ? !isSetup(place)
                                : title == kSetupTitle ? isSetup(place)
                                                       : name.find(title) != std::string::npos;
            if (!wanted || place.width <= 0 || place.height <= 0)
                continue;
            const Box inside{std::max(0, place.x), std::max(0, place.y),
                             std::min(1024, place.x + place.width) - std::max(0, place.x),
                             std::min(768, place.y + place.height) - std::max(0, place.y)};
            for (const Word& word : display.readWords(inside, (scratch / "ocr").string()))
                read.push_back(word);
            if (!title.empty())
                break;
        }
        return read;
    }

    std::optional<Box> waitForPhrase(const std::string& title, const std::string& phrase,
                                     std::chrono::milliseconds timeout = 60s)
    {
        std::optional<Box> found;
        std::string lastRead;
        const bool seen = waitUntil(
            [&]
            {
                const std::vector<Word> read = words(title);
                lastRead = textOf(read);
                const std::vector<Box> boxes = findPhrases(read, phrase);
                if (!boxes.empty())
                    found = boxes.front();
                return found.has_value();
            },
            timeout);
        if (!seen)
        {
            shot("missing-" + phrase.substr(0, 20));
            ADD_FAILURE() << "\"" << phrase << "\" not seen in "
                          << (title.empty() ? "the windows in front" : title) << "; read: " << lastRead
                          << "; windows: " << display.describeWindows();
        }
        return found;
    }
    [[nodiscard]] bool waitForText(const std::string& title, const std::string& phrase,
                                   std::chrono::milliseconds timeout = 60s)
    {
        return waitForPhrase(title, phrase, timeout).has_value();
    }

    std::optional<Box> browseButton()
    {
        const std::optional<Box> setup = setupWindow();
        if (!setup)
            return std::nullopt;
        return Box{setup->x + 296, setup->y + 270, 80, 20};
    }

    // Types the text into the path field, replacing what it holds, and
    // takes it with Return.
    void typePath(const std::string& text)
    {
        const std::optional<Box> browse = browseButton();
        ASSERT_TRUE(browse);
        click(browse->x - 150, browse->centerY());
        pressKeys("ctrl+a");
        typeText(text);
        pressKeys("Return");
    }

    // Waits for the refusal that reads `why` under "Invalid firmware
    // file.", keeps a picture and closes it with Return.
    void expectRefusal(const std::string& why, const std::string& step)
    {
        ASSERT_TRUE(waitForText("", kInvalid)) << step;
        ASSERT_TRUE(waitForText("", why)) << step;
        shot(step);
        pressKeys("Return");
        ASSERT_TRUE(waitUntil([&] { return findPhrases(words(""), kInvalid).empty(); }, 60s))
            << "Return did not close the alert of " << step;
    }

    // Opens the file dialog with "Browse..."; whether it lists `name` in
    // the folder it opened in.
    bool browseShows(const std::string& name)
    {
        const std::optional<Box> browse = browseButton();
        if (!browse)
            return false;
        click(browse->centerX(), browse->centerY());
        if (!display.waitForWindow("Open", 60s))
            return false;
        // The list is drawn once "File name:" reads.
        if (!waitForText("Open", "File name:"))
            return false;
        shot("file-dialog");
        return !findPhrases(words("Open"), name).empty();
    }

    // In the open file dialog: the file by a click in the list, then the
    // dialog's "Open" button (the lowest "Open" in it).
    void chooseInDialog(const std::string& name)
    {
        const std::optional<Box> dialog = display.findWindow("Open");
        ASSERT_TRUE(dialog);
        const std::optional<Box> item = waitForPhrase("Open", name);
        ASSERT_TRUE(item);
        click(item->centerX(), item->centerY());
        std::optional<Box> button;
        ASSERT_TRUE(waitUntil(
            [&]
            {
                for (const Box& box : findPhrases(words("Open"), "Open"))
                    if (box.y > dialog->y + dialog->height / 2)
                        button = box;
                return button.has_value();
            },
            60s));
        click(button->centerX(), button->centerY());
        ASSERT_TRUE(display.waitForNoWindow("Open", 60s)) << "the file dialog stayed open";
    }

    void quit()
    {
        pressKeys("Escape");
        const std::optional<int> status = program->waitForExit(60s);
        EXPECT_EQ(status, 0) << "the program did not end cleanly; output: "
                             << readFile(scratch / "output.txt");
        program.reset();
    }

    XServer display;
    std::filesystem::path scratch;
    std::string shotPrefix;
    std::unique_ptr<ChildProcess> windowManager;
    std::unique_ptr<ChildProcess> program;
};

// Nothing typed freezes the window: a named pipe (whose opening waited for
// a writer) and a 2 GB file (read for half a minute) are refused at once,
// each alert saying why, and the window takes the next file.
TEST_P(FileField, WhatCannotBeFirmwareIsRefusedAtOnceWithTheReason)
{
    const std::filesystem::path pipe = scratch / "files" / "pipe.chf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path huge = scratch / "files" / "huge.chf";
    write(huge, "");
    std::filesystem::resize_file(huge, std::uintmax_t(2) << 30); // sparse: takes no room
    write(scratch / "files" / "first.chf", sampleFirmwareFile());
    start();

    ASSERT_NO_FATAL_FAILURE(typePath(pipe.string()));
    ASSERT_NO_FATAL_FAILURE(expectRefusal("named pipe", "pipe-alert"));
    ASSERT_NO_FATAL_FAILURE(typePath(huge.string()));
    ASSERT_NO_FATAL_FAILURE(expectRefusal("larger than any firmware image", "huge-alert"));
    ASSERT_NO_FATAL_FAILURE(typePath((scratch / "files" / "first.chf").string()));
    EXPECT_TRUE(waitForText(kSetupTitle, "03.10"));
    quit();
}

// Blanks around a typed path, as a paste brings them, are dropped when no
// file has the name with them; a path longer than the old 260 characters
// is read like any other.
TEST_P(FileField, TypedPathsWithBlanksAroundOrLongerThan260CharactersAreRead)
{
    write(scratch / "files" / "first.chf", sampleFirmwareFile());
    std::filesystem::path deep = scratch / "files";
    while (deep.string().size() < 560)
        deep /= std::string(50, 'd');
    deep /= "second.chf";
    write(deep, otherFirmwareFile());
    ASSERT_GE(deep.string().size(), 589u);
    start();

    ASSERT_NO_FATAL_FAILURE(typePath("  " + (scratch / "files" / "first.chf").string() + "  "));
    EXPECT_TRUE(waitForText(kSetupTitle, "03.10"));
    EXPECT_TRUE(findPhrases(words(""), kInvalid).empty()) << "the path with blanks was refused";
    ASSERT_NO_FATAL_FAILURE(typePath(deep.string()));
    EXPECT_TRUE(waitForText(kSetupTitle, "04.02", 120s));
    EXPECT_TRUE(findPhrases(words(""), kInvalid).empty()) << "the long path was refused";
    quit();
}

// The first Browse opens in the home folder, not where the program was
// started; once a file is in use, in that file's folder, where a name
// whose extension is not in lower case is listed and read.
TEST_P(FileField, BrowseOpensInTheHomeThenInTheFolderOfTheFileInUse)
{
    write(scratch / "home" / "home.chf", sampleFirmwareFile());
    write(scratch / "files" / "started-here.chf", sampleFirmwareFile());
    std::filesystem::path elsewhere = scratch / "elsewhere";
    while (elsewhere.string().size() < 300)
        elsewhere /= std::string(40, 'e');
    write(elsewhere / "first.chf", sampleFirmwareFile());
    write(elsewhere / "mixed.Chf", otherFirmwareFile());
    start();

    EXPECT_TRUE(browseShows("home.chf")) << "the first Browse did not open in the home folder";
    ASSERT_NO_FATAL_FAILURE(chooseInDialog("home.chf"));
    EXPECT_TRUE(waitForText(kSetupTitle, "03.10"));

    ASSERT_NO_FATAL_FAILURE(typePath((elsewhere / "first.chf").string()));
    EXPECT_TRUE(waitForText(kSetupTitle, "first.chf"));
    EXPECT_TRUE(browseShows("mixed.Chf")) << "Browse did not open in the folder of the file in use";
    ASSERT_NO_FATAL_FAILURE(chooseInDialog("mixed.Chf"));
    EXPECT_TRUE(waitForText(kSetupTitle, "04.02"));
    EXPECT_TRUE(findPhrases(words(""), kInvalid).empty()) << "the listed mixed.Chf was refused";
    quit();
}

// A file the user may not read is refused as such, not as a damaged one.
// Root reads every file whatever its mode: under root the program runs as
// "nobody", with its home and the files' folder open to that user.
TEST_P(FileField, AFileTheUserMayNotReadIsRefusedWithPermissionDenied)
{
    const std::filesystem::path locked = scratch / "files" / "locked.chf";
    write(locked, sampleFirmwareFile());
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    std::vector<std::string> runAs;
    if (::geteuid() == 0)
    {
        const uid_t nobody = 65534;
        runAs = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        ASSERT_EQ(::chmod(scratch.c_str(), 0755), 0);
        ASSERT_EQ(::chmod((scratch / "files").c_str(), 0755), 0);
        for (const char* folder : {"home", "tmp"})
            ASSERT_EQ(::chown((scratch / folder).c_str(), nobody, nobody), 0);
    }
    start(runAs);

    ASSERT_NO_FATAL_FAILURE(typePath(locked.string()));
    ASSERT_NO_FATAL_FAILURE(expectRefusal("permission denied", "locked-alert"));
    quit();
}

INSTANTIATE_TEST_SUITE_P(, FileField, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const auto& info)
                         { return info.param == WindowManager::None ? "NoWindowManager" : "Openbox"; });
} // namespace
