#pragma once

// The fixture every end-to-end test of the quellflash binary builds on: a
// scratch folder of its own (home, settings, firmware files, the simulated
// Quellbridge's record, OCR's pictures), openbox on the display when the
// test's parameter asks for a window manager, the program started as a
// child process with the simulated Quellbridge, screenshots of the steps in
// test-artefacts/e2e of the build tree, and the steps a person takes in the
// setup window: reading it, choosing ports and files, typing a path,
// closing an alert, quitting. What the display offers (windows, OCR, input)
// is desktopsession.h's; this adds what is the program's own (its title,
// where its window lays out its controls).
//
// Everything runs on the test's thread; every wait is for a condition with
// a generous time-out (a loaded machine under ASan is slow).

#include "tests/app/x11/desktopsession.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e
{
inline constexpr const char* kSetupTitle = "Quellbridge Firmware Uploader";
inline constexpr int kInputMenu = 0;
inline constexpr int kOutputMenu = 1;
// The uploads of the sample firmware take seconds; an ASan build on a
// loaded machine takes many times longer.
inline constexpr auto kUploadTime = 300s;

enum class WindowManager
{
    None,
    Openbox,
};

// The parameter's part of a test's name.
std::string nameOf(WindowManager manager);

// The whole file; empty when it does not read.
std::string readFile(const std::filesystem::path& path);
// Writes the file, making its folders first.
void writeFile(const std::filesystem::path& path, const std::string& content);

// The bytes of the simulation's sample firmware file (software 03.10).
std::string sampleFirmwareFile();
// A firmware file whose software version (04.02) differs from the
// sample's, so that the window shows which of the two it read.
std::string otherFirmwareFile();

// Whether the program the fixture starts keeps the simulated Quellbridge's
// record (the log of its messages and the images it applied) in the
// scratch folder's "record", where loggedMessages() reads it.
enum class DeviceRecord
{
    Kept,
    NotKept,
};

class QuellflashSession : public ::testing::TestWithParam<WindowManager>
{
protected:
    explicit QuellflashSession(DeviceRecord record = DeviceRecord::Kept) : record(record) {}

    void SetUp() override;
    void TearDown() override;

    // Ends the program (a screenshot of what it showed last first) and the
    // window manager; TearDown does so before it removes the scratch folder,
    // and then fails the test on every report a sanitizer wrote in a
    // program it started (expectNoSanitizerReports).
    void endPrograms();
    void expectNoSanitizerReports();

    // DISPLAY, a home, settings and temporary folders in the scratch folder,
    // PATH and the sanitizers' options with their reports going into
    // reportsFolder(): what every child process gets.
    std::vector<std::string> baseEnvironment() const;
    // The program's with a window, the simulated Quellbridge (and its record
    // when kept) and `settings` (NAME=value) after them.
    std::vector<std::string> simulatedEnvironment(const std::vector<std::string>& settings = {}) const;

    // Starts `command` as the program, its output in outputPath().
    void startProgram(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                      const std::filesystem::path& workingFolder);
    // Waits until the setup window shows and reads.
    void waitForSetupWindow();
    // Starts the program (with a document when one is given) in the firmware
    // folder with the simulated Quellbridge and `settings`, and waits until
    // its window reads.
    void start(const std::vector<std::string>& settings = {}, const std::string& document = {});

    std::filesystem::path logPath() const { return scratch / "record" / "device.log"; }
    std::filesystem::path outputPath() const { return scratch / "output.txt"; }
    // Where the sanitizers of every program the test starts write their
    // reports, a file per process; a program that runs as another user
    // needs it to be its own.
    std::filesystem::path reportsFolder() const { return scratch / "reports"; }
    std::filesystem::path firmwarePath(const std::string& name) const { return scratch / "files" / name; }

    // A picture of the screen for the step, among the test's artefacts.
    void shot(const std::string& step);

    // The windows of the program's title, the largest (the setup window:
    // the alerts carry its title too) first.
    std::vector<Box> programWindows();
    std::optional<Box> setupWindow();

    // The words of the setup window (kSetupTitle), of another window by its
    // title, or, for an empty title, of every window in front of the setup
    // window (alerts, menus, dialogs). OCR reads each window apart: the
    // black screen around them confuses it.
    std::vector<Word> words(const std::string& title);
    // Waits until the window (or the windows in front, for an empty title)
    // reads the phrase; its place. A phrase not seen is a failure.
    std::optional<Box> waitForPhrase(const std::string& title, const std::string& phrase,
                                     std::chrono::milliseconds timeout = 60s, std::optional<Box> within = {});
    [[nodiscard]] bool waitForText(const std::string& title, const std::string& phrase,
                                   std::chrono::milliseconds timeout = 60s);
    void clickPhrase(const std::string& title, const std::string& phrase, std::optional<Box> within = {});

    // Input to the program, as a person gives it (XServer's click, typeText
    // and pressKeys, which wait until it can reach the program's windows);
    // input that could not go is a failure.
    void click(int x, int y);
    void typeText(const std::string& text);
    void pressKeys(const std::string& keys);

    // The port menus' rows, input (kInputMenu) then output (kOutputMenu).
    std::optional<Box> menuRow(int index);
    // Whether the menu shows `text` (in time).
    [[nodiscard]] bool waitForMenuText(int menu, const std::string& text);
    // Opens the menu and clicks the port in the menu that opens.
    void choosePortByMouse(int menu, const std::string& port);

    // "Browse...", where the window lays it out; the path field left of it.
    std::optional<Box> browseButton();
    // Types the path into the path field, replacing what it holds, and
    // takes it with Return.
    void typePath(const std::string& path);
    // Presses "Upload Firmware" with the mouse.
    void uploadByMouse();
    // In the open file dialog ("Open"): the file by a click in its list,
    // then the dialog's "Open" button; waits until the dialog has closed.
    void chooseInDialog(const std::string& name);

    // The button of the alert in `alert`: the lowest rows drawn black in
    // it, under the message and the empty rows above the button (OCR misses
    // the short "OK" in its frame).
    std::optional<Box> buttonOf(const Box& alert);
    // The button of the largest window in front of the setup window.
    std::optional<Box> alertButton();

    // Waits for the program to end by itself with status 0 after `how`
    // (a screenshot when it does not) and forgets it.
    void expectExit(const std::string& how, std::chrono::milliseconds timeout = 60s);

    // The messages the simulated Quellbridge took, without their times.
    std::vector<std::string> loggedMessages() const;

    XServer display;
    std::filesystem::path scratch;
    std::string shotPrefix;
    std::unique_ptr<ChildProcess> windowManager;
    std::unique_ptr<ChildProcess> program;

private:
    const DeviceRecord record;
    std::unique_ptr<TempFolder> scratchFolder;
};
} // namespace e2e
