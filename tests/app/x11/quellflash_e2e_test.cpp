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
#include "tests/app/x11/quellflashsession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using namespace e2e;
using Bytes = std::vector<std::uint8_t>;

const char* const kSuccess = "Firmware Upload was successful.";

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

std::string asText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class QuellflashRun : public QuellflashSession
{
protected:
    void SetUp() override
    {
        QuellflashSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeFirmware("first.chf", sim::makeSampleFirmware());
        writeFirmware("second.chf", otherFirmware());
    }

    void writeFirmware(const std::string& name, const sim::SampleFirmware& firmware)
    {
        writeFile(firmwarePath(name), asText(firmware.file));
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
        shot("file-dialog");
        if (findPhrases(words("Open"), file).empty())
        {
            const std::optional<Box> label = waitForPhrase("Open", "File name:");
            ASSERT_TRUE(label);
            click(label->x + 190, label->centerY());
            typeText((scratch / "files").string());
            pressKeys("Return");
        }
        ASSERT_NO_FATAL_FAILURE(chooseInDialog(file));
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

    void quitByMouse()
    {
        clickPhrase(kSetupTitle, "Quit");
        expectExit("Quit");
    }

    std::string appliedImage(const char* name) const { return readFile(scratch / "record" / name); }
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
    EXPECT_TRUE(waitUntil([&] { return !loggedMessages().empty(); }, 60s))
        << "Verify sent nothing to the device";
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
    ASSERT_TRUE(display.waitForWindow("Open", 60s))
        << "Space on Browse opened no file dialog; " << display.describeWindows();
    shot("file-dialog-by-keyboard");
    pressKeys("Escape");
    ASSERT_TRUE(display.waitForNoWindow("Open", 60s)) << "Escape did not close the file dialog";
    // Once more, now choosing a file that is no firmware: the alert comes
    // over the window after the dialog, and Return closes it.
    pressKeys("space");
    ASSERT_TRUE(display.waitForWindow("Open", 60s))
        << "Browse lost the keyboard after the dialog; " << display.describeWindows();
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
        EXPECT_EQ(std::find(taken.begin(), taken.end(), "F0 7E 7F 03 00 F7"), taken.end())
            << "a reset was sent";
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
