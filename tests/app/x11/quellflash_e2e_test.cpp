// The quellflash binary as a person uses it: started as a program of its
// own on a private X display (tests/platform/x11/with-xvfb.sh), with no
// window manager and with openbox, driven only by mouse clicks and keys
// sent to the X server (xdotool), and read only from the screen (tesseract)
// and from the simulated Quellbridge's record: the log of every message it
// took and the images it applied (see simulation/simulationsettings.h).
// Each run keeps its home and settings folder, its firmware files and the
// record in a scratch folder of its own; screenshots of the steps stay in
// test-artefacts/e2e of the build tree.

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

#include <unistd.h>

namespace
{
using namespace e2e;
using Bytes = std::vector<std::uint8_t>;

const char* const kSetupTitle = "Quellbridge Firmware Uploader";
const char* const kSuccess = "Firmware Upload was successful.";
constexpr int kInputMenu = 0;
constexpr int kOutputMenu = 1;
// The uploads of the sample firmware take seconds; an ASan build on a
// loaded machine takes many times longer.
constexpr auto kUploadTime = 300s;

enum class WindowManager
{
    None,
    Openbox,
};

std::string nameOf(WindowManager manager)
{
    return manager == WindowManager::None ? "NoWindowManager" : "Openbox";
}

// A second firmware file that differs from the sample in both images.
sim::SampleFirmware otherFirmware()
{
    sim::SampleFirmware other;
    other.software = sim::FirmwareFileWriter::rawSoftware(3000, 4, 2, 0xA3, 0x07);
    other.hardware.resize(700);
    for (std::size_t i = 0; i < other.hardware.size(); ++i)
        other.hardware[i] = static_cast<std::uint8_t>(i * 13 + 5);
    sim::FirmwareFileWriter file;
    file.containerHeader()
        .versions({2, 1, 7, 3, 10}, {}, {4, 2, 7, 3, 10})
        .image("SWDT", "SWCS", other.software)
        .image("HWDT", "HWCS", other.hardware);
    other.file = std::move(file.bytes);
    return other;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string asText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class QuellflashRun : public ::testing::TestWithParam<WindowManager>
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
        for (const char* folder : {"home", "files", "record", "tmp", "ocr"})
            std::filesystem::create_directories(scratch / folder);
        writeFirmware("first.chf", sim::makeSampleFirmware());
        writeFirmware("second.chf", otherFirmware());
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '-');
        shotPrefix = std::string(QF_ARTEFACT_DIR) + "/" + name;
        // Pictures of an earlier run of this test would mislead.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(QF_ARTEFACT_DIR, ignored))
            if (entry.path().filename().string().rfind(name + "-", 0) == 0)
                std::filesystem::remove(entry.path(), ignored);
        if (GetParam() == WindowManager::Openbox)
        {
            windowManager = std::make_unique<ChildProcess>(
                std::vector<std::string>{"openbox", "--sm-disable"}, baseEnvironment(),
                (scratch / "openbox.log").string());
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
        // openbox leaves its mark on the root window; the next test's check must not see it.
        if (!scratch.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        }
    }

    void writeFirmware(const std::string& name, const sim::SampleFirmware& firmware)
    {
        std::ofstream(scratch / "files" / name, std::ios::binary) << asText(firmware.file);
    }

    std::vector<std::string> baseEnvironment() const
    {
        std::vector<std::string> environment = {
            "DISPLAY=" + std::string(std::getenv("DISPLAY")),
            "HOME=" + (scratch / "home").string(),
            "XDG_CONFIG_HOME=" + (scratch / "home" / ".config").string(),
            "TMPDIR=" + (scratch / "tmp").string(),
            "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
        };
        for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(passed))
                environment.push_back(std::string(passed) + "=" + value);
        return environment;
    }

    // Starts the program in the firmware folder, with
    // the simulated Quellbridge, its record and `settings`, and waits for its
    // window.
    void start(const std::vector<std::string>& settings = {})
    {
        std::vector<std::string> environment = baseEnvironment();
        environment.push_back("QF_HEADLESS=0");
        environment.push_back("QF_SIMULATE_QUELLBRIDGE=1");
        environment.push_back("QF_SIMULATED_LOG=" + logPath().string());
        environment.push_back("QF_SIMULATED_IMAGES=" + (scratch / "record").string());
        environment.insert(environment.end(), settings.begin(), settings.end());
        program = std::make_unique<ChildProcess>(std::vector<std::string>{QF_QUELLFLASH_PATH}, environment,
                                                 outputPath().string(), (scratch / "files").string());
        ASSERT_TRUE(program->started());
        ASSERT_TRUE(display.waitForWindow(kSetupTitle, 120s))
            << "the window did not show; " << display.describeWindows() << "; output: " << readFile(outputPath());
        // The window is drawn once the texts read.
        ASSERT_TRUE(waitForText(kSetupTitle, "Browse...", 60s));
        shot("started");
    }

    std::filesystem::path logPath() const { return scratch / "record" / "device.log"; }
    std::filesystem::path outputPath() const { return scratch / "output.txt"; }
    std::filesystem::path firmwarePath(const std::string& name) const { return scratch / "files" / name; }

    void shot(const std::string& step)
    {
        static_cast<void>(display.savePng(shotPrefix + "-" + step + ".png"));
    }

    // The setup window: the alerts carry the program's title too, so it is
    // the largest window of that title.
    std::optional<Box> setupWindow()
    {
        std::optional<Box> setup;
        for (const auto& [name, place] : display.windows())
            if (name.find(kSetupTitle) != std::string::npos &&
                (!setup || place.width * place.height > setup->width * setup->height))
                setup = place;
        return setup;
    }

    // The words of the setup window (kSetupTitle), of another window by its
    // title, or, for an empty title, of every window in front of the setup
    // window (alerts, menus, dialogs). OCR reads each window apart: the
    // black screen around them confuses it.
    std::vector<Word> words(const std::string& title)
    {
        std::vector<Word> read;
        const std::optional<Box> setup = setupWindow();
        auto isSetup = [&](const Box& place)
        { return setup && place.x == setup->x && place.y == setup->y && place.width == setup->width; };
        for (const auto& [name, place] : display.windows())
        {
            const bool wanted = title.empty()         ? !isSetup(place)
                                : title == kSetupTitle ? isSetup(place)
                                                       : name.find(title) != std::string::npos;
            if (!wanted || place.width <= 0 || place.height <= 0)
                continue;
            // A small window (a menu of two ports) reads badly alone: OCR
            // reads it with what is around it, and keeps its words. A larger
            // one (an alert) reads best alone: with the window behind it and
            // its frame around, OCR misreads a word now and then ("Tile").
            const int around = place.height < 80 ? 40 : 0;
            const int left = std::max(0, place.x - around);
            const int top = std::max(0, place.y - around);
            const Box wider{left, top, std::min(1024, place.x + place.width + around) - left,
                            std::min(768, place.y + place.height + around) - top};
            for (const Word& word : display.readWords(wider, (scratch / "ocr").string()))
                if (word.box.centerX() >= place.x && word.box.centerX() < place.x + place.width &&
                    word.box.centerY() >= place.y && word.box.centerY() < place.y + place.height)
                    read.push_back(word);
            if (!title.empty())
                break;
        }
        return read;
    }

    // Waits until the window (or the windows in front, for an empty title)
    // reads the phrase; its place.
    std::optional<Box> waitForPhrase(const std::string& title, const std::string& phrase,
                                     std::chrono::milliseconds timeout = 60s, std::optional<Box> within = {})
    {
        std::optional<Box> found;
        std::string lastRead;
        const bool seen = waitUntil(
            [&]
            {
                const std::vector<Word> read = words(title);
                lastRead = textOf(read);
                const std::vector<Box> boxes = findPhrases(read, phrase, within);
                if (!boxes.empty())
                    found = boxes.front();
                return found.has_value();
            },
            timeout);
        if (!seen)
        {
            shot("missing-" + phrase.substr(0, 20));
            ADD_FAILURE() << "\"" << phrase << "\" not seen in " << (title.empty() ? "the windows in front" : title)
                          << "; read: " << lastRead << "; windows: " << display.describeWindows();
        }
        return found;
    }
    [[nodiscard]] bool waitForText(const std::string& title, const std::string& phrase,
                                   std::chrono::milliseconds timeout = 60s)
    {
        return waitForPhrase(title, phrase, timeout).has_value();
    }

    void clickPhrase(const std::string& title, const std::string& phrase, std::optional<Box> within = {})
    {
        const std::optional<Box> box = waitForPhrase(title, phrase, 60s, within);
        ASSERT_TRUE(box) << "nothing to click for \"" << phrase << "\"";
        click(box->centerX(), box->centerY());
    }

    // Presses "Upload Firmware", the button at the left end of the row of
    // "Quit" (OCR misses its text now and then; the row is the window's
    // last, 16 pixels in from its left edge).
    void uploadByMouse()
    {
        const std::optional<Box> setup = setupWindow();
        const std::optional<Box> quit = waitForPhrase(kSetupTitle, "Quit");
        ASSERT_TRUE(setup && quit);
        click(setup->x + 40, quit->centerY());
    }

    // The port menus' rows, input (0) then output (1). OCR reads the labels
    // beside them unreliably once a port is chosen; the "Core Version:" row
    // under them reads well, and the menus stand above it as the window lays
    // them out (rows of 20 pixels, 8 apart).
    std::optional<Box> menuRow(int index)
    {
        const std::optional<Box> core = waitForPhrase(kSetupTitle, "Core Version:");
        if (!core)
            return std::nullopt;
        const int center = core->centerY() - (index == 0 ? 64 : 36);
        return Box{core->x - 4, center - 12, 292, 24};
    }

    // Chooses a port by mouse: opens the menu and clicks the port in the
    // menu that opens.
    void choosePortByMouse(int menu, const std::string& port)
    {
        const std::optional<Box> row = menuRow(menu);
        ASSERT_TRUE(row);
        click(row->centerX(), row->centerY());
        // The menu lists "Not Connected" and the one device's port; OCR
        // misreads the short rest of a port's name in so small a window, so
        // the item is found by its first word, and the menu's text checked.
        const std::optional<Box> item = waitForPhrase("", port.substr(0, port.find(' ')), 30s);
        ASSERT_TRUE(item) << "the menu did not offer " << port;
        shot("menu-" + port);
        click(item->centerX(), item->centerY());
        ASSERT_TRUE(waitForMenuText(menu, port));
    }

    // Whether the menu shows `text` (in time).
    [[nodiscard]] bool waitForMenuText(int menu, const std::string& text)
    {
        const std::optional<Box> row = menuRow(menu);
        if (!row)
            return false;
        std::string lastRead;
        const bool seen = waitUntil(
            [&]
            {
                // The menus' small data font reads only grown further,
                // and each size misreads some names: four times, then three.
                for (const int scale : {4, 3})
                {
                    const std::vector<Word> read = display.readWords(*row, (scratch / "ocr").string(), scale);
                    lastRead = textOf(read);
                    if (!findPhrases(read, text).empty())
                        return true;
                }
                return false;
            },
            30s);
        EXPECT_TRUE(seen) << "the " << (menu == 0 ? "input" : "output") << " menu shows \"" << lastRead
                          << "\", not \"" << text << "\"";
        return seen;
    }

    // "Browse...", where the window lays it out: OCR reads it well alone,
    // but runs it into a long path in the field beside it.
    std::optional<Box> browseButton()
    {
        const std::optional<Box> setup = setupWindow();
        if (!setup)
            return std::nullopt;
        return Box{setup->x + 296, setup->y + 270, 80, 20};
    }

    // Chooses a file of the firmware folder through "Browse..." with the
    // mouse: the file in the dialog's list, then "Open". The dialog opens
    // in the home folder until a file is in use, so the folder is typed into
    // its name field first, unless the dialog shows it already.
    void browseByMouse(const std::string& file)
    {
        const std::optional<Box> browse = browseButton();
        ASSERT_TRUE(browse);
        click(browse->centerX(), browse->centerY());
        ASSERT_TRUE(display.waitForWindow("Open", 60s)) << display.describeWindows();
        const std::optional<Box> dialog = display.findWindow("Open");
        ASSERT_TRUE(dialog);
        shot("file-dialog");
        if (findPhrases(words("Open"), file).empty())
        {
            const std::optional<Box> label = waitForPhrase("Open", "File name:");
            ASSERT_TRUE(label);
            click(label->x + 190, label->centerY());
            typeText((scratch / "files").string());
            pressKeys("Return");
        }
        clickPhrase("Open", file);
        // The button, not the title: the lowest "Open" in the dialog.
        std::optional<Box> button;
        ASSERT_TRUE(waitUntil(
            [&]
            {
                const std::vector<Box> found = findPhrases(words("Open"), "Open");
                for (const Box& box : found)
                    if (box.y > dialog->y + dialog->height / 2)
                        button = box;
                return button.has_value();
            },
            60s));
        click(button->centerX(), button->centerY());
        ASSERT_TRUE(display.waitForNoWindow("Open", 60s)) << "the file dialog stayed open";
    }

    // Types the path into the setup window's path field and confirms it.
    void typePath(const std::string& path)
    {
        const std::optional<Box> browse = browseButton();
        ASSERT_TRUE(browse);
        // The field stands left of the button.
        click(browse->x - 150, browse->centerY());
        pressKeys("ctrl+a");
        typeText(path);
        pressKeys("Return");
    }

    // Waits for the alert that reads `phrase`, keeps a screenshot, closes it
    // with a click on its OK button and waits until it is gone. Returns
    // everything the screen read while the alert was open.
    std::string closeAlertByMouse(const std::string& phrase, const std::string& step,
                                  std::chrono::milliseconds timeout = kUploadTime)
    {
        const std::optional<Box> message = waitForPhrase("", phrase, timeout);
        if (!message)
            return {};
        shot(step);
        const std::string seen = textOf(words(""));
        const std::optional<Box> ok = alertButton();
        EXPECT_TRUE(ok) << "no OK button under the alert: " << seen;
        if (!ok)
            return seen;
        click(ok->centerX(), ok->centerY());
        EXPECT_TRUE(waitUntil([&] { return findPhrases(words(""), phrase).empty(); }, 60s))
            << "the alert stayed open after a click on OK at " << ok->centerX() << "," << ok->centerY();
        return seen;
    }

    // The alert's button. OCR misses the short "OK" in its frame, so the
    // button is found as what is drawn black in the alert's lower part,
    // under the message: its frame and its text.
    std::optional<Box> alertButton()
    {
        const std::optional<Box> setup = setupWindow();
        std::optional<Box> alert;
        for (const auto& [name, place] : display.windows())
            if (setup && !(place.x == setup->x && place.y == setup->y && place.width == setup->width) &&
                (!alert || place.width * place.height > alert->width * alert->height))
                alert = place;
        if (!alert)
            return std::nullopt;
        const Box lower{alert->x, alert->y + alert->height * 3 / 5, alert->width, alert->height * 2 / 5};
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
            return std::nullopt;
        return Box{lower.x + left, lower.y + top, right - left + 1, bottom - top + 1};
    }

    void quitByMouse()
    {
        clickPhrase(kSetupTitle, "Quit");
        const std::optional<int> status = program->waitForExit(60s);
        EXPECT_EQ(status, 0) << "the program did not end cleanly after Quit; output: "
                             << readFile(outputPath());
        program.reset();
    }

    // The messages the simulated Quellbridge took, without their times.
    std::vector<std::string> loggedMessages() const
    {
        std::vector<std::string> messages;
        std::ifstream in(logPath());
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#' && line.size() > 10)
                messages.push_back(line.substr(10));
        return messages;
    }

    std::string appliedImage(const char* name) const { return readFile(scratch / "record" / name); }

    XServer display;
    std::filesystem::path scratch;
    std::string shotPrefix;
    std::unique_ptr<ChildProcess> windowManager;
    std::unique_ptr<ChildProcess> program;
};

TEST_P(QuellflashRun, ChoosesAFileWithBrowseByMouseAndUploadsIt)
{
    start();
    ASSERT_NO_FATAL_FAILURE(browseByMouse("second.chf"));
    // The file's versions show: software 4.2 of 7/3/10.
    EXPECT_TRUE(waitForText(kSetupTitle, "04.02"));
    ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kInputMenu, "Quellbridge In 1"));
    ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kOutputMenu, "Quellbridge Out 1"));
    ASSERT_NO_FATAL_FAILURE(uploadByMouse());
    const std::string alert = closeAlertByMouse(kSuccess, "success-alert");
    EXPECT_EQ(alert.find("failed"), std::string::npos) << alert;
    const sim::SampleFirmware sent = otherFirmware();
    EXPECT_EQ(appliedImage("software.bin"), asText(sent.software));
    EXPECT_EQ(appliedImage("hardware.bin"), asText(sent.hardware));
    shot("after-upload");
    quitByMouse();
}

TEST_P(QuellflashRun, PortsChosenByMouseAndByKeyboardAreRememberedAfterARestart)
{
    start();
    ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kInputMenu, "Quellbridge In 1"));
    // The focus is on the input menu now; the next tab stop is the output menu,
    // which opens with Space and steps with the arrow keys.
    pressKeys("Tab");
    pressKeys("space");
    ASSERT_TRUE(waitForPhrase("", "Connected", 30s)) << "Space did not open the output menu";
    shot("output-menu-by-keyboard");
    pressKeys("Down");
    pressKeys("Return");
    EXPECT_TRUE(waitForMenuText(kOutputMenu, "Quellbridge Out 1"));
    // A port choice is kept once it is applied, which Verify does: the next
    // tab stop, pressed with Space. Its version query reaches the device.
    pressKeys("Tab");
    pressKeys("space");
    EXPECT_TRUE(waitUntil([&] { return !loggedMessages().empty(); }, 60s)) << "Verify sent nothing to the device";
    quitByMouse();

    start();
    EXPECT_TRUE(waitForMenuText(kInputMenu, "Quellbridge In 1"));
    EXPECT_TRUE(waitForMenuText(kOutputMenu, "Quellbridge Out 1"));
    quitByMouse();
}

// A dialog that closes gives the keyboard back to the control that had it:
// Tab then moves on from "Browse...". Without a valid file "Upload
// Firmware" is unavailable, so the next stop is "Quit", which Space presses;
// a focus lost to the window's start would open the input menu instead.
TEST_P(QuellflashRun, TheKeyboardStaysOnBrowseAfterTheFileDialogAndAnAlert)
{
    std::ofstream(firmwarePath("notes.txt")) << "not firmware\n";
    start();
    // Input menu, output menu, Verify, the path field, Browse.
    pressKeys("Tab Tab Tab Tab space");
    ASSERT_TRUE(display.waitForWindow("Open", 60s)) << "Space on Browse opened no file dialog; "
                                                    << display.describeWindows();
    shot("file-dialog-by-keyboard");
    pressKeys("Escape");
    ASSERT_TRUE(display.waitForNoWindow("Open", 60s)) << "Escape did not close the file dialog";
    // Once more, now choosing a file that is no firmware: the alert comes
    // over the window after the dialog, and Return closes it.
    pressKeys("space");
    ASSERT_TRUE(display.waitForWindow("Open", 60s)) << "Browse lost the keyboard after the dialog; "
                                                    << display.describeWindows();
    const std::optional<Box> label = waitForPhrase("Open", "File name:");
    ASSERT_TRUE(label);
    click(label->x + 190, label->centerY());
    pressKeys("ctrl+a");
    typeText(firmwarePath("notes.txt").string());
    pressKeys("Return");
    ASSERT_TRUE(display.waitForNoWindow("Open", 60s)) << "the file dialog stayed open";
    ASSERT_TRUE(waitForPhrase("", "Invalid firmware file.", 60s));
    shot("alert-after-browse");
    pressKeys("Return");
    EXPECT_TRUE(waitUntil([&] { return findPhrases(words(""), "Invalid firmware file.").empty(); }, 60s))
        << "Return did not close the alert";
    pressKeys("Tab space");
    const std::optional<int> status = program->waitForExit(60s);
    EXPECT_EQ(status, 0) << "Tab after the dialogs did not reach Quit; output: " << readFile(outputPath());
    if (!status)
        shot("focus-lost");
    program.reset();
}

INSTANTIATE_TEST_SUITE_P(, QuellflashRun, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const auto& info) { return nameOf(info.param); });

// What is seen once is seen the same with a window manager: these run bare.
class QuellflashBare : public QuellflashRun
{
};

TEST_P(QuellflashBare, ATypedFileReplacedByABrowsedOneSendsTheBrowsedOne)
{
    start();
    ASSERT_NO_FATAL_FAILURE(typePath(firmwarePath("first.chf").string()));
    // The sample's software version, 3.10.
    EXPECT_TRUE(waitForText(kSetupTitle, "03.10"));
    ASSERT_NO_FATAL_FAILURE(browseByMouse("second.chf"));
    EXPECT_TRUE(waitForText(kSetupTitle, "04.02"));
    ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kInputMenu, "Quellbridge In 1"));
    ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kOutputMenu, "Quellbridge Out 1"));
    ASSERT_NO_FATAL_FAILURE(uploadByMouse());
    static_cast<void>(closeAlertByMouse(kSuccess, "success-alert"));
    EXPECT_EQ(appliedImage("software.bin"), asText(otherFirmware().software));
    quitByMouse();
}

TEST_P(QuellflashBare, TheKeyboardAloneChoosesThePortsAndTheFileAndUploads)
{
    start();
    // Tab order from the top left: input menu, output menu, Verify, the
    // path field, Browse, Upload, Quit. The window opens with the first.
    pressKeys("space");
    // Every port menu starts with "Not Connected", which OCR reads well.
    ASSERT_TRUE(waitForPhrase("", "Connected", 30s)) << "Space did not open the input menu";
    pressKeys("Down Return");
    EXPECT_TRUE(waitForMenuText(kInputMenu, "Quellbridge In 1"));
    pressKeys("Tab alt+Down");
    ASSERT_TRUE(waitForPhrase("", "Connected", 30s)) << "Alt+Down did not open the output menu";
    pressKeys("Down Return");
    EXPECT_TRUE(waitForMenuText(kOutputMenu, "Quellbridge Out 1"));
    pressKeys("Tab Tab");
    typeText(firmwarePath("first.chf").string());
    pressKeys("Return");
    EXPECT_TRUE(waitForText(kSetupTitle, "03.10"));
    shot("file-typed");
    // Return took the path and handed the focus on to "Browse..."; the next
    // stop is "Upload Firmware".
    pressKeys("Tab space");
    // Return closes the success alert. The upload disabled the button that
    // had the keyboard, so the window is left without a focus; Escape quits.
    ASSERT_TRUE(waitForPhrase("", kSuccess, kUploadTime)) << "no success alert";
    shot("success-alert");
    pressKeys("Return");
    EXPECT_TRUE(waitUntil([&] { return findPhrases(words(""), kSuccess).empty(); }, 60s))
        << "Return did not close the alert";
    EXPECT_EQ(appliedImage("software.bin"), asText(sim::makeSampleFirmware().software));
    pressKeys("Escape");
    const std::optional<int> status = program->waitForExit(60s);
    EXPECT_EQ(status, 0) << "Escape did not quit; output: " << readFile(outputPath());
    program.reset();
}

// A fault of the device always ends in the failure alert, never in success.
struct Fault
{
    const char* name;
    const char* setting;
};

class QuellflashFaults : public QuellflashRun
{
protected:
    void runFault(const Fault& fault)
    {
        start({fault.setting});
        ASSERT_NO_FATAL_FAILURE(typePath(firmwarePath("first.chf").string()));
        EXPECT_TRUE(waitForText(kSetupTitle, "03.10"));
        ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kInputMenu, "Quellbridge In 1"));
        ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kOutputMenu, "Quellbridge Out 1"));
        ASSERT_NO_FATAL_FAILURE(uploadByMouse());
        const std::string alert = closeAlertByMouse("Upload failed.", std::string(fault.name) + "-alert");
        EXPECT_EQ(alert.find("successful"), std::string::npos) << alert;
        EXPECT_FALSE(std::filesystem::exists(scratch / "record" / "software.bin")) << "an image was applied";
        // The device took the upload's start: the failure is the device's.
        const std::vector<std::string> taken = loggedMessages();
        EXPECT_NE(std::find(taken.begin(), taken.end(), "F0 7E 7F 09 00 F7"), taken.end());
        EXPECT_EQ(std::find(taken.begin(), taken.end(), "F0 7E 7F 03 00 F7"), taken.end()) << "a reset was sent";
        quitByMouse();
    }
};

TEST_P(QuellflashFaults, ALostAcknowledgementEndsInTheFailureAlert)
{
    runFault({"lost-ack", "QF_SIMULATED_ACK_FAULT=drop:5"});
}

TEST_P(QuellflashFaults, ASilentDeviceEndsInTheFailureAlert)
{
    runFault({"silent", "QF_SIMULATED_SILENT=1"});
}

TEST_P(QuellflashFaults, AnUnpluggedDeviceEndsInTheFailureAlert)
{
    runFault({"unplug", "QF_SIMULATED_UNPLUG_AFTER=20"});
}

// What needs the window manager's frame: these run under openbox.
class QuellflashFramed : public QuellflashRun
{
protected:
    // Clicks the close box of the setup window's frame: the rightmost button
    // of the title bar above the window.
    void clickCloseBox()
    {
        const std::optional<Box> setup = setupWindow();
        ASSERT_TRUE(setup) << display.describeWindows();
        click(setup->x + setup->width - 10, setup->y - 10);
    }
};

// The window's close box ends the program, but not while an alert stands
// over the window: the window would go under it.
TEST_P(QuellflashFramed, TheCloseBoxEndsTheProgramOnceNoAlertStandsOverTheWindow)
{
    start();
    const std::filesystem::path notFirmware = firmwarePath("notes.txt");
    std::ofstream(notFirmware) << "not firmware\n";
    ASSERT_NO_FATAL_FAILURE(typePath(notFirmware.string()));
    ASSERT_TRUE(waitForPhrase("", "Invalid firmware file.", 60s));
    ASSERT_NO_FATAL_FAILURE(clickCloseBox());
    closeAlertByMouse("Invalid firmware file.", "alert-after-close-box");
    EXPECT_TRUE(program->running()) << "the program ended under its alert";
    // A group's title: "Browse..." has the keyboard now, and OCR misreads
    // it through its focus frame.
    EXPECT_TRUE(waitForText(kSetupTitle, "New Firmware", 30s)) << "the window went under its alert";
    ASSERT_NO_FATAL_FAILURE(clickCloseBox());
    const std::optional<int> status = program->waitForExit(60s);
    EXPECT_EQ(status, 0) << "the close box did not end the program; output: " << readFile(outputPath());
    program.reset();
}

INSTANTIATE_TEST_SUITE_P(, QuellflashBare, ::testing::Values(WindowManager::None),
                         [](const auto& info) { return nameOf(info.param); });
INSTANTIATE_TEST_SUITE_P(, QuellflashFaults, ::testing::Values(WindowManager::None),
                         [](const auto& info) { return nameOf(info.param); });
INSTANTIATE_TEST_SUITE_P(, QuellflashFramed, ::testing::Values(WindowManager::Openbox),
                         [](const auto& info) { return nameOf(info.param); });

TEST(QuellflashSettings, SettingsThatDoNotReadStopTheProgramBeforeItsWindow)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qf-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path scratch = pattern;
    const std::string output = (scratch / "output.txt").string();
    {
        ChildProcess program({QF_QUELLFLASH_PATH},
                             {"HOME=" + scratch.string(), "QF_HEADLESS=1", "QF_SIMULATE_QUELLBRIDGE=1",
                              "QF_SIMULATED_ACK_FAULT=lose:3"},
                             output);
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.waitForExit(120s), 2);
    }
    const std::string said = readFile(output);
    EXPECT_NE(said.find("QF_SIMULATED_ACK_FAULT"), std::string::npos) << said;
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}
} // namespace
