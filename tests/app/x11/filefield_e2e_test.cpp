// The firmware file field of the quellflash binary under what a user may
// type or choose there: named pipes, files too large to be firmware, paths
// with blanks around them, paths longer than the old 260 characters, files
// the user may not read, names whose extension is not in lower case, where
// "Browse..." opens, and the file named on the command line (of the first
// start or of a second one). The program runs on a private X display with no
// window manager and with openbox, driven by xdotool and read by OCR, as in
// quellflash_e2e_test.cpp; each run keeps its files in a scratch folder and
// its screenshots in test-artefacts/e2e of the build tree.

#include "tests/app/x11/quellflashsession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace e2e;

const char* const kInvalid = "Invalid firmware file.";

class FileField : public QuellflashSession
{
protected:
    FileField() : QuellflashSession(DeviceRecord::NotKept) {}

    // Starts the program (in front of it `runAs`, a command that changes
    // the user) in the files folder, and waits for its window; the shared
    // start() with no user to change to.
    void start(const std::vector<std::string>& runAs = {})
    {
        std::vector<std::string> command = runAs;
        command.push_back(QF_QUELLFLASH_PATH);
        ASSERT_NO_FATAL_FAILURE(startProgram(command, simulatedEnvironment(), scratch / "files"));
        ASSERT_NO_FATAL_FAILURE(waitForSetupWindow());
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

    void quit()
    {
        pressKeys("Escape");
        expectExit("Escape");
    }
};

// Nothing typed freezes the window: a named pipe (whose opening waited for
// a writer) and a 2 GB file (read for half a minute) are refused at once,
// each alert saying why, and the window takes the next file.
TEST_P(FileField, WhatCannotBeFirmwareIsRefusedAtOnceWithTheReason)
{
    const std::filesystem::path pipe = scratch / "files" / "pipe.chf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path huge = scratch / "files" / "huge.chf";
    writeFile(huge, "");
    std::filesystem::resize_file(huge, std::uintmax_t(2) << 30); // sparse: takes no room
    writeFile(scratch / "files" / "first.chf", sampleFirmwareFile());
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
    writeFile(scratch / "files" / "first.chf", sampleFirmwareFile());
    std::filesystem::path deep = scratch / "files";
    while (deep.string().size() < 560)
        deep /= std::string(50, 'd');
    deep /= "second.chf";
    writeFile(deep, otherFirmwareFile());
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
    writeFile(scratch / "home" / "home.chf", sampleFirmwareFile());
    writeFile(scratch / "files" / "started-here.chf", sampleFirmwareFile());
    std::filesystem::path elsewhere = scratch / "elsewhere";
    while (elsewhere.string().size() < 300)
        elsewhere /= std::string(40, 'e');
    writeFile(elsewhere / "first.chf", sampleFirmwareFile());
    writeFile(elsewhere / "mixed.Chf", otherFirmwareFile());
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

// A file named on the command line is read as soon as the window shows, as
// if its path had been typed (a relative name from the folder the program
// was started in); one that names no file gets the typed path's alert.
TEST_P(FileField, AFileNamedOnTheCommandLineIsReadAsIfTyped)
{
    writeFile(scratch / "files" / "first.chf", sampleFirmwareFile());
    ASSERT_NO_FATAL_FAILURE(
        startProgram({QF_QUELLFLASH_PATH, "first.chf"}, simulatedEnvironment(), scratch / "files"));
    ASSERT_NO_FATAL_FAILURE(waitForSetupWindow());
    EXPECT_TRUE(waitForText(kSetupTitle, "03.10"));
    EXPECT_TRUE(waitForText(kSetupTitle, "first.chf"));
    EXPECT_TRUE(findPhrases(words(""), kInvalid).empty()) << "the file named on the command line was refused";
    shot("started-with-file");
    quit();

    ASSERT_NO_FATAL_FAILURE(
        startProgram({QF_QUELLFLASH_PATH, "missing.chf"}, simulatedEnvironment(), scratch / "files"));
    ASSERT_TRUE(display.waitForWindow(kSetupTitle, 120s)) << readFile(outputPath());
    ASSERT_NO_FATAL_FAILURE(expectRefusal("No file has this name", "started-with-missing-file"));
    quit();
}

// A second start with a file while the program runs hands the file to the
// running window, which reads it as if typed; the second start ends at once
// and no second window shows.
TEST_P(FileField, AFileGivenToASecondStartIsReadByTheRunningWindow)
{
    writeFile(scratch / "files" / "first.chf", sampleFirmwareFile());
    ASSERT_NO_FATAL_FAILURE(startProgram({QF_QUELLFLASH_PATH}, simulatedEnvironment(), scratch / "files"));
    ASSERT_NO_FATAL_FAILURE(waitForSetupWindow());
    ChildProcess second({QF_QUELLFLASH_PATH, "first.chf"}, simulatedEnvironment(),
                        (scratch / "second.txt").string(), (scratch / "files").string());
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.waitForExit(120s), 0) << readFile(scratch / "second.txt");
    EXPECT_TRUE(waitForText(kSetupTitle, "03.10"));
    EXPECT_TRUE(waitForText(kSetupTitle, "first.chf"));
    shot("file-from-second-start");
    EXPECT_EQ(programWindows().size(), 1u) << display.describeWindows();
    quit();
}

// A second start with a file while the running program shows an alert
// before its window (a settings file read only in part) ends with 0 once
// the running program has taken the file, which its window reads as soon
// as it shows.
TEST_P(FileField, AFileGivenToASecondStartDuringAnAlertAtTheStartIsReadWhenTheWindowShows)
{
    writeFile(scratch / "files" / "first.chf", sampleFirmwareFile());
    writeFile(scratch / "home" / ".config" / "Velmorant" / "Quellbridge Firmware Uploader" / "Defaults.xml",
              "<Defaults><int name=\"read\" value=\"1\"/><int name=\"cut");
    ASSERT_NO_FATAL_FAILURE(startProgram({QF_QUELLFLASH_PATH}, simulatedEnvironment(), scratch / "files"));
    ASSERT_TRUE(waitForText(kSetupTitle, "read only in part")) << readFile(outputPath());
    ChildProcess second({QF_QUELLFLASH_PATH, "first.chf"}, simulatedEnvironment(),
                        (scratch / "second.txt").string(), (scratch / "files").string());
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.waitForExit(120s), 0) << readFile(scratch / "second.txt");
    shot("file-from-second-start-during-alert");
    pressKeys("Return");
    ASSERT_NO_FATAL_FAILURE(waitForSetupWindow());
    EXPECT_TRUE(waitForText(kSetupTitle, "03.10"));
    EXPECT_TRUE(waitForText(kSetupTitle, "first.chf"));
    shot("file-read-after-alert");
    EXPECT_EQ(programWindows().size(), 1u) << display.describeWindows();
    quit();
}

// A second start with a file once the running program's window has closed
// (the program still tells that its settings could not be saved) hears that
// its file was not taken: it tells the user so, with the file's path, and
// ends with 1.
TEST_P(FileField, AFileGivenToASecondStartAfterTheWindowHasClosedIsToldNotTakenAndTheStartEndsWith1)
{
    writeFile(scratch / "files" / "first.chf", sampleFirmwareFile());
    writeFile(scratch / "home" / ".config" / "Velmorant" / "Quellbridge Firmware Uploader" / "Defaults.xml" /
                  "mine.txt",
              "mine");
    start();
    clickPhrase(kSetupTitle, "Quit");
    ASSERT_TRUE(waitForText(kSetupTitle, "could not be saved")) << readFile(outputPath());
    ChildProcess second({QF_QUELLFLASH_PATH, "first.chf"}, simulatedEnvironment(),
                        (scratch / "second.txt").string(), (scratch / "files").string());
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(waitForText("Error", "did not take the document")) << readFile(scratch / "second.txt");
    // The path ends in the file's name, which OCR misreads now and then
    // ("first.cht", "first. chf") as the place of the name on the line,
    // which changes with the scratch folder's name, falls.
    const std::string message = textOf(words("Error"));
    EXPECT_TRUE(namesFile(message, "first.chf")) << message;
    shot("second-start-told-not-taken");
    const std::optional<Box> told = display.findWindow("Error");
    ASSERT_TRUE(told) << display.describeWindows();
    const std::optional<Box> ok = buttonOf(*told);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(display.click(ok->centerX(), ok->centerY(), second.id())) << display.describeInput();
    EXPECT_EQ(second.waitForExit(120s), 1) << readFile(scratch / "second.txt");
    // The running program ends once its own alert, now its only window, is closed.
    const std::optional<Box> alert = setupWindow();
    ASSERT_TRUE(alert) << display.describeWindows();
    const std::optional<Box> button = buttonOf(*alert);
    ASSERT_TRUE(button);
    click(button->centerX(), button->centerY());
    expectExit("OK of the alert after the window");
}

// A file the user may not read is refused as such, not as a damaged one.
// Root reads every file whatever its mode: under root the program runs as
// "nobody", with its home and the files' folder open to that user.
TEST_P(FileField, AFileTheUserMayNotReadIsRefusedWithPermissionDenied)
{
    const std::filesystem::path locked = scratch / "files" / "locked.chf";
    writeFile(locked, sampleFirmwareFile());
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    std::vector<std::string> runAs;
    if (::geteuid() == 0)
    {
        const uid_t nobody = 65534;
        runAs = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        ASSERT_EQ(::chmod(scratch.c_str(), 0755), 0);
        ASSERT_EQ(::chmod((scratch / "files").c_str(), 0755), 0);
        for (const char* folder : {"home", "tmp", "reports"})
            ASSERT_EQ(::chown((scratch / folder).c_str(), nobody, nobody), 0);
    }
    start(runAs);

    ASSERT_NO_FATAL_FAILURE(typePath(locked.string()));
    ASSERT_NO_FATAL_FAILURE(expectRefusal("permission denied", "locked-alert"));
    quit();
}

INSTANTIATE_TEST_SUITE_P(, FileField, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const auto& info) { return nameOf(info.param); });
} // namespace
