// The quellflash binary where a person meets the keyboard without a window
// manager, the simulated Quellbridge's decoy ports and its acknowledged
// start, a program that was killed, another user's running program and a
// window manager's buttons. As in quellflash_e2e_test.cpp, the program runs
// on a private X display, is driven by xdotool and read through tesseract
// and the simulated device's record; screenshots stay in test-artefacts/e2e
// of the build tree.

#include "simulation/samplefirmware.h"
#include "tests/app/x11/quellflashsession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using namespace e2e;

class EverydayRun : public QuellflashSession
{
protected:
    void SetUp() override
    {
        QuellflashSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const sim::SampleFirmware firmware = sim::makeSampleFirmware();
        writeFile(firmwarePath("first.chf"), std::string(firmware.file.begin(), firmware.file.end()));
    }
};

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

// ---- Where the window opens ----

using EverydayPlacement = EverydayRun;

// The display's screen (with-xvfb.sh).
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The settings file with the place stored for the setup window: the outer
// corner of its frame.
std::string defaultsWithPlace(int x, int y)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Defaults>\r\n   <list name=\"Entries\" "
           "type=\"obj\">\r\n"
           "      <obj class=\"FDefaults\" ID=\"1\">\r\n         <string name=\"Group\" "
           "value=\"UBaseView\"/>\r\n"
           "         <member name=\"Values\">\r\n            <obj class=\"UPoint\" name=\"Location\" "
           "ID=\"2\">\r\n"
           "               <int name=\"H\" value=\"" +
           std::to_string(x) + "\"/>\r\n               <int name=\"V\" value=\"" + std::to_string(y) +
           "\"/>\r\n            </obj>\r\n         </member>\r\n      </obj>\r\n   "
           "</list>\r\n</Defaults>\r\n";
}

// A stored place that would leave the window off the screen, its frame's
// corner on the screen's last pixel (its client area wholly beyond) or far
// beyond, opens the window whole on the screen, with the row of Upload
// Firmware and Quit at its bottom. Without a window manager the window's
// frame (a border of 3 and a caption of 19, which nothing draws there)
// counts too, as it is where the window is stored; a window manager places
// its own frame.
TEST_P(EverydayPlacement, AStoredPlaceOffTheScreenOpensTheWindowWholeOnIt)
{
    const struct
    {
        const char* what;
        int x;
        int y;
    } cases[] = {{"corner on the last pixel", kScreenWidth - 1, kScreenHeight - 1},
                 {"far beyond", 5000, 5000}};
    const bool bare = GetParam() == WindowManager::None;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeFile(scratch / "home" / ".config" / "Velmorant" / "Quellbridge Firmware Uploader" /
                      "Defaults.xml",
                  defaultsWithPlace(c.x, c.y));
        ASSERT_NO_FATAL_FAILURE(start());
        const std::optional<Box> client = setupWindow();
        ASSERT_TRUE(client);
        shot(std::string("placed, ") + c.what);
        const Box shown =
            bare ? Box{client->x - 3, client->y - 22, client->width + 6, client->height + 25} : *client;
        EXPECT_TRUE(shown.x >= 0 && shown.y >= 0 && shown.x + shown.width <= kScreenWidth &&
                    shown.y + shown.height <= kScreenHeight)
            << "the window at " << shown.x << "," << shown.y << ", " << shown.width << " by " << shown.height;
        pressKeys("alt+F4");
        expectExit("Alt+F4");
    }
}

INSTANTIATE_TEST_SUITE_P(, EverydayPlacement, ::testing::Values(WindowManager::None, WindowManager::Openbox),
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
    EXPECT_TRUE(waitUntil([&] { return programWindows().size() >= 2 || !program->running(); }, 120s));
    shot("two-users");
    EXPECT_TRUE(program->running()) << "it ended beside the other user's program; output: "
                                    << readFile(outputPath());
    EXPECT_EQ(programWindows().size(), 2u) << display.describeWindows();
}

INSTANTIATE_TEST_SUITE_P(, EverydayBare, ::testing::Values(WindowManager::None),
                         [](const auto& info) { return nameOf(info.param); });

// ---- Under a window manager ----

using EverydayManaged = EverydayRun;

// The window manager's buttons on the window: the window keeps its size, so
// the window manager is offered no maximizing (openbox still draws the
// button of its title layout, and it does nothing); minimizing hides the
// window until a task bar brings it back, and it comes back working.
TEST_P(EverydayManaged, TheWindowMinimizesAndComesBackAndIsNeverMaximized)
{
    start();
    const std::optional<XServer::WindowId> window = display.windowOf(kSetupTitle);
    ASSERT_TRUE(window);
    const std::vector<std::string> allowed = display.atomsOf(*window, "_NET_WM_ALLOWED_ACTIONS");
    auto offers = [&](const std::string& action)
    { return std::find(allowed.begin(), allowed.end(), action) != allowed.end(); };
    EXPECT_TRUE(offers("_NET_WM_ACTION_MINIMIZE"));
    EXPECT_FALSE(offers("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(offers("_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_FALSE(offers("_NET_WM_ACTION_RESIZE"));

    const std::string id = std::to_string(*window);
    ASSERT_TRUE(runCommand({"xdotool", "windowminimize", id}));
    EXPECT_TRUE(waitUntil([&] { return !display.viewable(*window); }, 60s)) << "the window stayed on the screen";
    shot("minimized");
    ASSERT_TRUE(runCommand({"xdotool", "windowactivate", id}));
    ASSERT_TRUE(waitUntil([&] { return display.viewable(*window); }, 60s)) << "the window did not come back";
    waitForSetupWindow();
    // It takes the keyboard again: Alt+F4 reaches it.
    pressKeys("alt+F4");
    expectExit("Alt+F4 after the window came back");
}

INSTANTIATE_TEST_SUITE_P(, EverydayManaged, ::testing::Values(WindowManager::Openbox),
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
