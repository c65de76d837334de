// A firmware file handed to the running quellbridge uploader by a second
// start of the program (from a file manager or a shell) while its window
// shows a modal window (an alert, the file dialog), or while the window is
// minimized. The running window reads the file and comes to the front; the
// modal window stays in front of it and keeps answering its own buttons and
// keys, and a minimized window comes back. The program runs on a private X
// display with no window manager and with openbox, driven by xdotool and
// read by OCR, as in quellflash_e2e_test.cpp; each run keeps its files in a
// scratch folder and its screenshots in test-artefacts/e2e of the build tree.

#include "tests/app/x11/quellflashsession.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace e2e;

const char* const kInvalid = "Invalid firmware file.";
const char* const kFailed = "Upload failed.";
const char* const kSuccess = "Firmware Upload was successful.";

// How the user answers the modal window.
enum class Answer
{
    Key,
    Click,
};

class HandOver;

// A modal window of the program, how it is opened and how it is answered.
struct ModalWindow
{
    const char* name;
    // Settings of the simulated Quellbridge the run starts with.
    std::vector<std::string> settings;
    // Readies the setup window (a file, the ports) once, before the rounds.
    void (HandOver::*prepare)();
    // Opens the modal window and waits until it reads.
    void (HandOver::*open)();
    // Whether the modal window is still there.
    bool (HandOver::*shown)();
    // The key that answers it, and the click (on its OK or Cancel).
    const char* key;
    void (HandOver::*click)();
};

class HandOver : public QuellflashSession
{
protected:
    HandOver() : QuellflashSession(DeviceRecord::NotKept) {}

    void SetUp() override
    {
        QuellflashSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeFile(firmwarePath("first.chf"), sampleFirmwareFile());
        writeFile(firmwarePath("second.chf"), otherFirmwareFile());
        writeFile(firmwarePath("bad.chf"), "not firmware\n");
    }

    // A second start of the program with the file, from the files folder:
    // it hands the file to the running program and ends with 0.
    void handOver(const std::string& name)
    {
        const std::filesystem::path output = scratch / ("second-" + name + ".txt");
        ChildProcess second({QF_QUELLFLASH_PATH, name}, simulatedEnvironment(), output.string(),
                            (scratch / "files").string());
        ASSERT_TRUE(second.started());
        EXPECT_EQ(second.waitForExit(120s), 0) << readFile(output);
    }

public:
    // ---- The modal windows (ModalWindow's steps) ----

    void typeFirstFile()
    {
        ASSERT_NO_FATAL_FAILURE(typePath(firmwarePath("first.chf").string()));
        ASSERT_TRUE(waitForText(kSetupTitle, "03.10"));
    }
    void readyForUploads()
    {
        ASSERT_NO_FATAL_FAILURE(typeFirstFile());
        ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kInputMenu, "Quellbridge In 1"));
        ASSERT_NO_FATAL_FAILURE(choosePortByMouse(kOutputMenu, "Quellbridge Out 1"));
    }
    void nothingToReady() {}

    // An alert is open while a window in front of the setup window reads its phrase.
    bool alertReads(const char* phrase) { return !findPhrases(words(""), phrase).empty(); }
    void openAlert(const char* phrase)
    {
        ASSERT_TRUE(waitForText("", phrase, kUploadTime)) << "the alert did not open";
    }
    void clickAlertButton()
    {
        const std::optional<Box> ok = alertButton();
        ASSERT_TRUE(ok) << "no button under the alert: " << display.describeWindows();
        click(ok->centerX(), ok->centerY());
    }

    void openInvalidFileAlert()
    {
        ASSERT_NO_FATAL_FAILURE(typePath(firmwarePath("bad.chf").string()));
        ASSERT_NO_FATAL_FAILURE(openAlert(kInvalid));
    }
    bool invalidFileAlertShown() { return alertReads(kInvalid); }

    void openFailureAlert()
    {
        ASSERT_NO_FATAL_FAILURE(uploadByMouse());
        ASSERT_NO_FATAL_FAILURE(openAlert(kFailed));
    }
    bool failureAlertShown() { return alertReads(kFailed); }

    void openSuccessAlert()
    {
        ASSERT_NO_FATAL_FAILURE(uploadByMouse());
        ASSERT_NO_FATAL_FAILURE(openAlert(kSuccess));
    }
    bool successAlertShown() { return alertReads(kSuccess); }

    void openFileDialog()
    {
        const std::optional<Box> browse = browseButton();
        ASSERT_TRUE(browse);
        click(browse->centerX(), browse->centerY());
        ASSERT_TRUE(display.waitForWindow("Open", 60s)) << display.describeWindows();
        ASSERT_TRUE(waitForText("Open", "File name:"));
    }
    bool fileDialogShown() { return display.findWindow("Open").has_value(); }
    void clickCancel() { clickPhrase("Open", "Cancel"); }

protected:
    // ---- The run ----

    // Twice: the modal window opens, a file is handed over, and the user
    // answers the modal window, by its key and then by a click. It closes,
    // no other window opens in its place, and the setup window shows the
    // file handed over. Then Quit ends the program.
    void answerAfterHandOvers(const ModalWindow& modal)
    {
        ASSERT_NO_FATAL_FAILURE(start(modal.settings));
        ASSERT_NO_FATAL_FAILURE((this->*modal.prepare)());
        struct Round
        {
            Answer answer;
            const char* file;
            const char* version; // its software version, as the window shows it
        };
        const Round rounds[] = {{Answer::Key, "second.chf", "04.02"}, {Answer::Click, "first.chf", "03.10"}};
        for (const Round& round : rounds)
        {
            const std::string step =
                std::string(modal.name) + (round.answer == Answer::Key ? "-key" : "-click");
            SCOPED_TRACE(step);
            ASSERT_NO_FATAL_FAILURE((this->*modal.open)());
            ASSERT_NO_FATAL_FAILURE(handOver(round.file));
            shot(step + "-handed-over");
            if (round.answer == Answer::Key)
                pressKeys(modal.key);
            else
                ASSERT_NO_FATAL_FAILURE((this->*modal.click)());
            EXPECT_TRUE(waitUntil([&] { return !(this->*modal.shown)(); }, 60s))
                << "the " << modal.name << " did not close; " << display.describeWindows();
            shot(step + "-answered");
            ASSERT_TRUE(program->running()) << "the program ended; output: " << readFile(outputPath());
            EXPECT_TRUE(waitForText(kSetupTitle, round.version)) << "the file handed over was not read";
            // The answer went to the modal window alone: no file dialog
            // opened behind it, and no window is left but the setup window.
            EXPECT_FALSE(fileDialogShown()) << display.describeWindows();
            EXPECT_EQ(programWindows().size(), 1u) << display.describeWindows();
        }
        clickPhrase(kSetupTitle, "Quit");
        expectExit("Quit after the " + std::string(modal.name));
    }
};

const ModalWindow kInvalidFileAlert{"invalid-file-alert",
                                    {},
                                    &HandOver::nothingToReady,
                                    &HandOver::openInvalidFileAlert,
                                    &HandOver::invalidFileAlertShown,
                                    "Return",
                                    &HandOver::clickAlertButton};
// The device answers nothing: every upload fails, and the loader thread
// waits on the alert that tells so.
const ModalWindow kFailureAlert{"failure-alert",
                                {"QF_SIMULATED_SILENT=1"},
                                &HandOver::readyForUploads,
                                &HandOver::openFailureAlert,
                                &HandOver::failureAlertShown,
                                "Return",
                                &HandOver::clickAlertButton};
const ModalWindow kSuccessAlert{"success-alert",
                                {},
                                &HandOver::readyForUploads,
                                &HandOver::openSuccessAlert,
                                &HandOver::successAlertShown,
                                "Return",
                                &HandOver::clickAlertButton};
const ModalWindow kFileDialog{"file-dialog",
                              {},
                              &HandOver::typeFirstFile,
                              &HandOver::openFileDialog,
                              &HandOver::fileDialogShown,
                              "Escape",
                              &HandOver::clickCancel};

TEST_P(HandOver, TheInvalidFileAlertKeepsItsKeysAndClicks)
{
    answerAfterHandOvers(kInvalidFileAlert);
}

TEST_P(HandOver, TheUploadFailureAlertKeepsItsKeysAndClicks)
{
    answerAfterHandOvers(kFailureAlert);
}

TEST_P(HandOver, TheSuccessAlertKeepsItsKeysAndClicks)
{
    answerAfterHandOvers(kSuccessAlert);
}

TEST_P(HandOver, TheFileDialogKeepsItsKeysAndClicks)
{
    answerAfterHandOvers(kFileDialog);
}

INSTANTIATE_TEST_SUITE_P(, HandOver, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const auto& info) { return nameOf(info.param); });

// ---- Under a window manager ----

using HandOverManaged = HandOver;

// A file handed to a window the window manager has minimized brings the
// window back, showing the file.
TEST_P(HandOverManaged, AMinimizedWindowComesBackWithTheFile)
{
    start();
    const std::optional<XServer::WindowId> window = display.windowOf(kSetupTitle);
    ASSERT_TRUE(window);
    ASSERT_TRUE(runCommand({"xdotool", "windowminimize", std::to_string(*window)}));
    ASSERT_TRUE(waitUntil([&] { return !display.viewable(*window); }, 60s))
        << "the window stayed on the screen";
    shot("minimized");
    ASSERT_NO_FATAL_FAILURE(handOver("second.chf"));
    EXPECT_TRUE(waitUntil([&] { return display.viewable(*window); }, 60s)) << "the window stayed minimized";
    EXPECT_TRUE(waitForText(kSetupTitle, "04.02"));
    EXPECT_TRUE(waitForText(kSetupTitle, "second.chf"));
    shot("back-with-the-file");
    // It takes the keyboard again: Alt+F4 reaches it.
    pressKeys("alt+F4");
    expectExit("Alt+F4 after the window came back");
}

INSTANTIATE_TEST_SUITE_P(, HandOverManaged, ::testing::Values(WindowManager::Openbox),
                         [](const auto& info) { return nameOf(info.param); });
} // namespace
