// The quellflash binary where a person meets the keyboard without a window
// manager, the simulated Quellbridge's decoy ports and its acknowledged
// start, a program that was killed and another user's running program. As in quellflash_e2e_test.cpp, the
// program runs on a private X display, is driven by xdotool and read through tesseract and the simulated
// device's record; screenshots stay in test-artefacts/e2e of the build tree.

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

const char* const kSetupTitle = "Quellbridge Firmware Uploader";
constexpr int kInputMenu = 0;
constexpr int kOutputMenu = 1;
// An upload under ASan on a loaded machine takes many times its seconds.
constexpr auto kUploadTime = 300s;

enum class WindowManager
{
    None,
    Openbox,
};

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EverydayRun : public ::testing::TestWithParam<WindowManager>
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
        const sim::SampleFirmware firmware = sim::makeSampleFirmware();
        std::ofstream(firmwarePath("first.chf"), std::ios::binary)
            << std::string(firmware.file.begin(), firmware.file.end());
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '-');
        shotPrefix = std::string(QF_ARTEFACT_DIR) + "/" + name;
        if (GetParam() == WindowManager::Openbox)
        {
            windowManager =
                std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                               baseEnvironment(), (scratch / "openbox.log").string());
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
            std::filesystem::remove_all(scratch, ignored);
        }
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

    std::vector<std::string> simulatedEnvironment(const std::vector<std::string>& settings) const
    {
        std::vector<std::string> environment = baseEnvironment();
        environment.push_back("QF_HEADLESS=0");
        environment.push_back("QF_SIMULATE_QUELLBRIDGE=1");
        environment.push_back("QF_SIMULATED_LOG=" + logPath().string());
        environment.push_back("QF_SIMULATED_IMAGES=" + (scratch / "record").string());
        environment.insert(environment.end(), settings.begin(), settings.end());
        return environment;
    }

    // Starts the program (with a document when one is given) in the
    // firmware folder, with the simulated Quellbridge and `settings`, and
    // waits until its window reads.
    void start(const std::vector<std::string>& settings = {}, const std::string& document = {})
    {
        std::vector<std::string> arguments{QF_QUELLFLASH_PATH};
        if (!document.empty())
            arguments.push_back(document);
        program = std::make_unique<ChildProcess>(arguments, simulatedEnvironment(settings),
                                                 outputPath().string(), (scratch / "files").string());
        ASSERT_TRUE(program->started());
        ASSERT_TRUE(display.waitForWindow(kSetupTitle, 120s))
            << "the window did not show; " << display.describeWindows()
            << "; output: " << readFile(outputPath());
        ASSERT_TRUE(waitForPhrase(kSetupTitle, "Browse...", 60s));
        shot("started");
    }

    std::filesystem::path logPath() const { return scratch / "record" / "device.log"; }
    std::filesystem::path outputPath() const { return scratch / "output.txt"; }
    std::filesystem::path firmwarePath(const std::string& name) const { return scratch / "files" / name; }

    void shot(const std::string& step)
    {
        static_cast<void>(display.savePng(shotPrefix + "-" + step + ".png"));
    }

    // The windows of the program's title, largest (the setup window) first.
    std::vector<Box> titledWindows()
    {
        std::vector<Box> found;
        for (const auto& [name, place] : display.windows())
            if (name.find(kSetupTitle) != std::string::npos)
                found.push_back(place);
        std::sort(found.begin(), found.end(),
                  [](const Box& a, const Box& b) { return a.width * a.height > b.width * b.height; });
        return found;
    }
    std::optional<Box> setupWindow()
    {
        const std::vector<Box> found = titledWindows();
        return found.empty() ? std::nullopt : std::optional<Box>(found.front());
    }

    // The words of the setup window, or, for an empty title, of the windows
    // in front of it (menus, alerts), each read apart.
    std::vector<Word> words(bool setup)
    {
        std::vector<Word> read;
        const std::optional<Box> main = setupWindow();
        for (const auto& [name, place] : display.windows())
        {
            const bool isSetup =
                main && place.x == main->x && place.y == main->y && place.width == main->width;
            if (isSetup != setup || place.width <= 0 || place.height <= 0)
                continue;
            // A small window (a menu) reads best with what is around it.
            const int around = place.height < 80 ? 40 : 0;
            const int left = std::max(0, place.x - around);
            const int top = std::max(0, place.y - around);
            const Box wider{left, top, std::min(1024, place.x + place.width + around) - left,
                            std::min(768, place.y + place.height + around) - top};
            for (const Word& word : display.readWords(wider, (scratch / "ocr").string()))
                if (word.box.centerX() >= place.x && word.box.centerX() < place.x + place.width &&
                    word.box.centerY() >= place.y && word.box.centerY() < place.y + place.height)
                    read.push_back(word);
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
                const std::vector<Word> read = words(!title.empty());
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
            ADD_FAILURE() << "\"" << phrase << "\" not seen; read: " << lastRead
                          << "; windows: " << display.describeWindows();
        }
        return found;
    }

    void clickPhrase(const std::string& title, const std::string& phrase)
    {
        const std::optional<Box> box = waitForPhrase(title, phrase);
        ASSERT_TRUE(box) << "nothing to click for \"" << phrase << "\"";
        click(box->centerX(), box->centerY());
    }

    // The port menus' rows stand above the "Core Version:" row, as the
    // window lays them out (rows of 20 pixels, 8 apart).
    std::optional<Box> menuRow(int index)
    {
        const std::optional<Box> core = waitForPhrase(kSetupTitle, "Core Version:");
        if (!core)
            return std::nullopt;
        const int center = core->centerY() - (index == 0 ? 64 : 36);
        return Box{core->x - 4, center - 12, 292, 24};
    }

    [[nodiscard]] bool waitForMenuText(int menu, const std::string& text)
    {
        const std::optional<Box> row = menuRow(menu);
        if (!row)
            return false;
        std::string lastRead;
        const bool seen = waitUntil(
            [&]
            {
                // The menus' small font reads only grown further.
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
        EXPECT_TRUE(seen) << "the " << (menu == kInputMenu ? "input" : "output") << " menu shows \""
                          << lastRead << "\", not \"" << text << "\"";
        return seen;
    }

    // Opens the menu and clicks the port, found by its first word.
    void choosePortByMouse(int menu, const std::string& port)
    {
        const std::optional<Box> row = menuRow(menu);
        ASSERT_TRUE(row);
        click(row->centerX(), row->centerY());
        const std::optional<Box> item = waitForPhrase("", port.substr(0, port.find(' ')), 30s);
        ASSERT_TRUE(item) << "the menu did not offer " << port;
        shot("menu-" + port);
        click(item->centerX(), item->centerY());
        ASSERT_TRUE(waitForMenuText(menu, port));
    }

    // "Browse..." where the window lays it out; the path field left of it.
    std::optional<Box> browseButton()
    {
        const std::optional<Box> setup = setupWindow();
        if (!setup)
            return std::nullopt;
        return Box{setup->x + 296, setup->y + 270, 80, 20};
    }

    void typePath(const std::string& path)
    {
        const std::optional<Box> browse = browseButton();
        ASSERT_TRUE(browse);
        click(browse->x - 150, browse->centerY());
        pressKeys("ctrl+a");
        typeText(path);
        pressKeys("Return");
    }

    // "Upload Firmware": the left end of the row of "Quit".
    void uploadByMouse()
    {
        const std::optional<Box> setup = setupWindow();
        const std::optional<Box> quit = waitForPhrase(kSetupTitle, "Quit");
        ASSERT_TRUE(setup && quit);
        click(setup->x + 40, quit->centerY());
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

    void expectExit(const char* how)
    {
        const std::optional<int> status = program->waitForExit(60s);
        EXPECT_EQ(status, 0) << how << " did not end the program; output: " << readFile(outputPath());
        if (!status)
            shot("still-running");
        program.reset();
    }

    XServer display;
    std::filesystem::path scratch;
    std::string shotPrefix;
    std::unique_ptr<ChildProcess> windowManager;
    std::unique_ptr<ChildProcess> program;
};

std::string nameOf(WindowManager manager)
{
    return manager == WindowManager::None ? "NoWindowManager" : "Openbox";
}

// ---- With and without a window manager ----

using EverydayKeys = EverydayRun;

// Alt+F4 closes the window as its close box does: without a window manager
// it is the one way the keyboard has besides Quit.
TEST_P(EverydayKeys, AltF4EndsTheProgram)
{
    start();
    pressKeys("alt+F4");
    expectExit("Alt+F4");
}

INSTANTIATE_TEST_SUITE_P(, EverydayKeys, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const auto& info) { return nameOf(info.param); });

// ---- Bare: what is seen once is seen the same with a window manager ----

using EverydayBare = EverydayRun;

// The window opens with the keyboard on the input menu, which lists "Not
// Connected" and the Quellbridge's input: End goes to the last, Home back
// to the first, the menu staying closed.
TEST_P(EverydayBare, HomeAndEndGoToTheEndsOfAClosedPortMenu)
{
    start();
    const std::optional<Box> row = menuRow(kInputMenu);
    ASSERT_TRUE(row);
    // OCR misreads "Not Connected" beside the focus frame: the first entry
    // is recognised by the menu's pixels as the window opened with it.
    const std::vector<std::uint32_t> first = display.capture(*row);
    pressKeys("End");
    EXPECT_TRUE(waitForMenuText(kInputMenu, "Quellbridge In 1"));
    shot("after-end");
    pressKeys("Home");
    EXPECT_TRUE(waitUntil([&] { return display.capture(*row) == first; }, 30s)) << "Home did not go back";
    shot("after-home");
    EXPECT_EQ(display.windows().size(), 1u) << "a menu opened: " << display.describeWindows();
}

// The decoy pair is offered beside the Quellbridge's ports; chosen by
// mistake, Verify finds no device behind it and the Quellbridge hears
// nothing.
TEST_P(EverydayBare, TheDecoyPortsAnswerNothing)
{
    start({"QF_SIMULATED_DECOY_PORTS=1"});
    ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kInputMenu, "USB MIDI Interface"));
    ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kOutputMenu, "USB MIDI Interface"));
    ASSERT_NO_FATAL_FAILURE(clickPhrase(kSetupTitle, "Verify"));
    EXPECT_TRUE(waitForPhrase(kSetupTitle, "not verified", 60s)) << "the decoy seemed to answer";
    shot("decoy-verified");
    EXPECT_TRUE(loggedMessages().empty()) << "the query reached the Quellbridge";
    pressKeys("alt+F4");
    expectExit("Alt+F4");
}

// A device that also acknowledges the upload's start sends an answer the
// program awaits none for: the program is not thrown off by it.
TEST_P(EverydayBare, AnAcknowledgedStartDoesNotThrowTheUploadOff)
{
    start({"QF_SIMULATED_ACK_START=1"});
    ASSERT_NO_FATAL_FAILURE(typePath(firmwarePath("first.chf").string()));
    EXPECT_TRUE(waitForPhrase(kSetupTitle, "03.10"));
    ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kInputMenu, "Quellbridge In 1"));
    ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kOutputMenu, "Quellbridge Out 1"));
    ASSERT_NO_FATAL_FAILURE(uploadByMouse());
    EXPECT_TRUE(waitForPhrase("", "Firmware Upload was successful.", kUploadTime));
    shot("ack-start-alert");
    const sim::SampleFirmware sample = sim::makeSampleFirmware();
    EXPECT_TRUE(readFile(scratch / "record" / "software.bin") ==
                std::string(sample.software.begin(), sample.software.end()))
        << "the device did not apply the software image";
    pressKeys("Return");
}

// A program that was killed leaves its claim behind; the next start does
// not take it for a running program.
TEST_P(EverydayBare, AStartAfterAKilledProgramOpensItsWindow)
{
    start();
    program.reset(); // ended by a signal: it gives up nothing
    ASSERT_TRUE(display.waitForNoWindow(kSetupTitle, 60s));
    start();
    pressKeys("alt+F4");
    expectExit("Alt+F4");
}

// Another user's running program is not taken for this user's: this one
// starts and shows its window beside it.
TEST_P(EverydayBare, AnotherUsersRunningProgramDoesNotKeepItFromStarting)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can start the program as another user (nobody)";
    // The other user runs with this test's home, as one who knows its name would.
    std::filesystem::permissions(scratch, std::filesystem::perms::all);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
    std::vector<std::string> environment = baseEnvironment();
    environment.push_back("QF_HEADLESS=0");
    ChildProcess other({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", QF_QUELLFLASH_PATH},
                       environment, (scratch / "other.txt").string(), (scratch / "files").string());
    ASSERT_TRUE(other.started());
    ASSERT_TRUE(display.waitForWindow(kSetupTitle, 120s))
        << "the other user's program showed no window; output: " << readFile(scratch / "other.txt");
    program =
        std::make_unique<ChildProcess>(std::vector<std::string>{QF_QUELLFLASH_PATH}, simulatedEnvironment({}),
                                       outputPath().string(), (scratch / "files").string());
    EXPECT_TRUE(waitUntil([&] { return titledWindows().size() >= 2 || !program->running(); }, 120s));
    shot("two-users");
    EXPECT_TRUE(program->running()) << "it ended beside the other user's program; output: "
                                    << readFile(outputPath());
    EXPECT_EQ(titledWindows().size(), 2u) << display.describeWindows();
}

INSTANTIATE_TEST_SUITE_P(, EverydayBare, ::testing::Values(WindowManager::None),
                         [](const auto& info) { return nameOf(info.param); });

// ---- Settings of the simulated Quellbridge that stop the program ----

// Each stops the program before its window with a message that names the
// variable.
TEST(EverydaySettings, SettingsThatCannotBeUsedNameTheirVariable)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qf-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path scratch = pattern;
    std::ofstream(scratch / "plain") << "a file";
    const struct
    {
        std::string setting;
        const char* named;
    } cases[] = {
        {"QF_SIMULATE_QUELLBRIDGE=", "QF_SIMULATE_QUELLBRIDGE"},
        {"QF_SIMULATED_HARDWARE_VERSION=128", "QF_SIMULATED_HARDWARE_VERSION"},
        {"QF_SIMULATED_LOG=" + (scratch / "missing" / "device.log").string(), "QF_SIMULATED_LOG"},
        {"QF_SIMULATED_IMAGES=" + (scratch / "missing").string(), "QF_SIMULATED_IMAGES"},
        {"QF_SIMULATED_IMAGES=" + (scratch / "plain").string(), "QF_SIMULATED_IMAGES"},
    };
    for (const auto& c : cases)
    {
        const std::string output = (scratch / "output.txt").string();
        std::filesystem::remove(output);
        std::vector<std::string> environment = {"HOME=" + scratch.string(), "QF_HEADLESS=1"};
        if (c.setting.rfind("QF_SIMULATE_QUELLBRIDGE=", 0) != 0)
            environment.push_back("QF_SIMULATE_QUELLBRIDGE=1");
        environment.push_back(c.setting);
        {
            ChildProcess program({QF_QUELLFLASH_PATH}, environment, output);
            ASSERT_TRUE(program.started());
            EXPECT_EQ(program.waitForExit(120s), 2) << c.setting;
        }
        const std::string said = readFile(output);
        EXPECT_NE(said.find(std::string("quellflash: ") + c.named + ": "), std::string::npos)
            << c.setting << ": " << said;
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}
} // namespace
