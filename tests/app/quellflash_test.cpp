// The whole program, headless: a user chooses the sample firmware in the
// setup window, chooses the ports, uploads and reads the result, against the
// simulated Quellbridge, with every step made by input injected through the
// platform.

#include "base/fstring.h"
#include "platform/win32/kernel32atom.h"
#include "platform/win32/sessionwindows.h"
#include "simulation/firmwarefilewriter.h"
#include "tests/app/programrun.h"
#include "tests/app/uploadscript.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/winglobal.h"
#include "ui/values/uvalue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace
{
using namespace dialogscript;

// A second start's handover of the file, as it reaches the running program
// through the session: sent from a thread of its own, since the program
// answers on its main thread, between the script's steps. The answer: 1
// taken, 0 not taken, -1 none (no running program found, or no answer in a
// minute). Called on the main thread.
std::future<LRESULT> handOverThroughTheSession(const std::u16string& path)
{
    const std::u16string frameClass = UApplication::get()->getName() + u"FrameWindowClass";
    return std::async(std::launch::async,
                      [path, frameClass]
                      {
                          LRESULT answer = -1;
                          const HWND running = win32::findSessionWindow(frameClass);
                          const ATOM atom = running ? GlobalAddAtomW(path.c_str()) : 0;
                          if (atom &&
                              !win32::sendToSessionWindow(running, MsEventHandler::kOpenDocumentMessage, atom,
                                                          0, 60000, answer))
                              answer = -1;
                          return answer;
                      });
}

// Holds the script until the handover has been answered.
Script::Step waitForAnswer(const std::future<LRESULT>& handOver)
{
    return waitFor(
        [&handOver] {
            return handOver.valid() &&
                   handOver.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
}

class Quellflash : public ::testing::Test
{
protected:
    EnvironmentVariable headless{"QF_HEADLESS", std::string("1")};
    ProgramRun program;
    InjectedInput user;
};

TEST_F(Quellflash, UploadsTheChosenFirmwareThroughItsWindow)
{
    ASSERT_EQ(program.kernelFailure(), "");
    UploadScript upload(program, user);
    program.run(upload.steps());
    EXPECT_TRUE(program.scriptFinished());

    EXPECT_EQ(upload.fileVersion, "03.10 - 14/12/09");
    EXPECT_TRUE(upload.progressAdvanced()) << upload.describeProgress();
    EXPECT_EQ(upload.alert, "Firmware Upload was successful.");
    // The device reports the version it now runs: the file's.
    EXPECT_EQ(upload.deviceVersionAfter, upload.fileVersion);
    // The chosen ports are still chosen once the device is back.
    EXPECT_EQ(upload.portsChosen, (std::vector<std::string>{"Quellbridge In 1", "Quellbridge Out 1"}));
    EXPECT_EQ(upload.portsAtAlert, upload.portsChosen);
    EXPECT_EQ(upload.portsAfter, upload.portsChosen);
    EXPECT_EQ(program.device().softwareImage(), program.firmware().software);
    EXPECT_EQ(program.device().hardwareImage(), program.firmware().hardware);
}

TEST_F(Quellflash, TheSetupWindowIsTheWholeProgramWithoutMenuBar)
{
    ASSERT_EQ(program.kernelFailure(), "");
    bool looked = false;
    program.run({waitFor([] { return findSetupWindow() != nullptr; }),
                 [&looked]
                 {
                     looked = true;
                     UWindow* setup = findSetupWindow();
                     EXPECT_EQ(setup->getMenuBar(), nullptr);
                     EXPECT_EQ(GetMenu(setup->getPlatformHandle()), nullptr);
                     EXPECT_EQ(UController::get()->getMainMenuBar(), nullptr);
                     EXPECT_EQ(GetMenu(getMainFrameWindow()), nullptr);
                 },
                 [this] { user.click(screenCenter(findButton(findSetupWindow(), "Quit"))); }});
    EXPECT_TRUE(looked);
    EXPECT_TRUE(program.scriptFinished());
}

// Return takes a typed path and hands the keyboard on to "Browse..."; a
// path that names no firmware brings an alert first, and once it is closed
// the keyboard is on "Browse..." as well, not back at the window's start.
TEST_F(Quellflash, TheKeyboardGoesOnToBrowseAfterTheAlertOfATypedPath)
{
    ASSERT_EQ(program.kernelFailure(), "");
    std::u16string missing = program.firmwarePath();
    missing.replace(missing.rfind(u'\\') + 1, std::u16string::npos, u"missing.chf");
    std::string alert;
    bool onBrowse = false;
    std::string focused = "no view";
    program.run({waitFor([] { return findSetupWindow() && findPathField(findSetupWindow()); }),
                 [this] { user.click(screenCenter(findPathField(findSetupWindow()))); },
                 [&] { user.type(missing); },
                 [this] { user.key(VK_RETURN); },
                 waitFor([] { return findAlertWindow() != nullptr; }),
                 [&] { alert = alertMessage(findAlertWindow()); },
                 [this] { user.key(VK_RETURN); },
                 waitFor([] { return findAlertWindow() == nullptr; }),
                 [&]
                 {
                     UView* focus = UDesktop::get()->getFocusView();
                     onBrowse = focus && focus == findButton(findSetupWindow(), "Browse...");
                     if (focus)
                         focused = focus->className();
                 },
                 [this] { user.click(screenCenter(findButton(findSetupWindow(), "Quit"))); }});
    EXPECT_TRUE(program.scriptFinished());
    EXPECT_EQ(alert, "Invalid firmware file.\n\nNo file has this name.");
    EXPECT_TRUE(onBrowse) << "the keyboard is on " << focused;
}

// The program started with a firmware file reads it once its window shows,
// as if its path had been typed: the field and the file's texts tell of it,
// and "Upload Firmware" is offered.
TEST_F(Quellflash, TheFileItIsStartedWithIsReadIntoTheWindow)
{
    ASSERT_EQ(program.kernelFailure(), "");
    std::string field;
    bool noAlert = false;
    bool uploadOffered = false;
    program.run({waitFor([] { return setupText("firmwareSoftwareVersion") == "03.10 - 14/12/09"; }),
                 [&]
                 {
                     field = setupText("path");
                     noAlert = findAlertWindow() == nullptr;
                     UValue* upload = setupValue("uploadQuellbridgeFirmware");
                     uploadOffered = upload && upload->isEnabled();
                 },
                 [this] { user.click(screenCenter(findButton(findSetupWindow(), "Quit"))); }},
                program.firmwarePath());
    EXPECT_TRUE(program.scriptFinished());
    EXPECT_EQ(field, String(program.firmwarePath().c_str()).text8());
    EXPECT_TRUE(uploadOffered);
    EXPECT_TRUE(noAlert);
}

// A file it is started with that does not exist gets the alert of a typed
// path that names no file, over the window, which then has no file.
TEST_F(Quellflash, AMissingFileItIsStartedWithIsToldAsATypedOne)
{
    ASSERT_EQ(program.kernelFailure(), "");
    std::u16string missing = program.firmwarePath();
    missing.replace(missing.rfind(u'\\') + 1, std::u16string::npos, u"missing.chf");
    std::string alert;
    bool overWindow = false;
    std::string field = "not read";
    program.run({waitFor([] { return findAlertWindow() != nullptr; }),
                 [&]
                 {
                     alert = alertMessage(findAlertWindow());
                     overWindow = findSetupWindow() != nullptr;
                 },
                 [this] { user.key(VK_RETURN); }, waitFor([] { return findAlertWindow() == nullptr; }),
                 [&] { field = setupText("path"); },
                 [this] { user.click(screenCenter(findButton(findSetupWindow(), "Quit"))); }},
                missing);
    EXPECT_TRUE(program.scriptFinished());
    EXPECT_EQ(alert, "Invalid firmware file.\n\nNo file has this name.");
    EXPECT_TRUE(overWindow);
    EXPECT_EQ(field, "");
}

// A file handed over by a second start while an alert at the start (of a
// damaged settings file) holds the window back is taken, kept, and read once
// the window shows, as if its path had been typed.
TEST_F(Quellflash, AFileHandedOverBeforeTheWindowShowsIsReadOnceItDoes)
{
    ASSERT_EQ(program.kernelFailure(), "");
    program.folder().write("home/.config/Velmorant/Quellbridge Firmware Uploader/Defaults.xml",
                           "<Defaults><int name=\"cut");
    LRESULT taken = -1;
    bool windowBeforeIt = true;
    std::string field;
    program.run(
        {waitFor([] { return findAlertWindow() != nullptr; }),
         [&]
         {
             windowBeforeIt = findSetupWindow() != nullptr;
             // As the second start's message arrives through the session.
             const ATOM atom = GlobalAddAtomW(program.firmwarePath().c_str());
             HWND frame =
                 static_cast<MsEventHandler*>(UController::get()->getEventHandler())->getFrameWindow();
             taken = SendMessageW(frame, MsEventHandler::kOpenDocumentMessage, atom, 0);
         },
         [this] { user.key(VK_RETURN); },
         waitFor([] { return setupText("firmwareSoftwareVersion") == "03.10 - 14/12/09"; }),
         [&] { field = setupText("path"); },
         [this] { user.click(screenCenter(findButton(findSetupWindow(), "Quit"))); }});
    EXPECT_TRUE(program.scriptFinished());
    EXPECT_FALSE(windowBeforeIt) << "the alert did not show before the window";
    EXPECT_EQ(taken, 1) << "the file was not taken";
    EXPECT_EQ(field, String(program.firmwarePath().c_str()).text8());
}

// Files handed over one after another by second starts while the window
// runs, each through the session as a second start's does, are each taken
// and read into the window as if typed: the tenth as the first.
TEST_F(Quellflash, TenFilesHandedOverOneAfterAnotherAreEachTakenAndRead)
{
    ASSERT_EQ(program.kernelFailure(), "");
    constexpr int kFiles = 10;
    std::vector<std::u16string> paths;
    std::vector<std::string> expected;
    for (int i = 0; i < kFiles; ++i)
    {
        // Each with a software version of its own (04.10 to 04.19), so that
        // the window tells which one it read.
        sim::FirmwareFileWriter file;
        file.containerHeader()
            .versions({2, 1, 7, 3, 10}, {}, {4, static_cast<std::uint8_t>(10 + i), 7, 3, 10})
            .image("SWDT", "SWCS", sim::FirmwareFileWriter::rawSoftware(500, 4, 2, 0xA3, 0x07));
        const std::string name = "files/handed-" + std::to_string(i) + ".chf";
        program.folder().write(name, file.text());
        paths.push_back(program.folder().windows(name));
        expected.push_back("04." + std::to_string(10 + i) + " - 07/03/10");
    }
    std::future<LRESULT> handOver;
    std::vector<LRESULT> answers;
    std::vector<std::string> read;
    std::vector<Script::Step> steps{
        waitFor([] { return findSetupWindow() && findPathField(findSetupWindow()); })};
    for (int i = 0; i < kFiles; ++i)
    {
        const std::string path = String(paths[i].c_str()).text8();
        steps.push_back([&, i] { handOver = handOverThroughTheSession(paths[i]); });
        steps.push_back(waitForAnswer(handOver));
        steps.push_back([&] { answers.push_back(handOver.get()); });
        steps.push_back(waitFor(
            [&, path, i]
            { return setupText("path") == path && setupText("firmwareSoftwareVersion") == expected[i]; }));
        steps.push_back([&] { read.push_back(setupText("firmwareSoftwareVersion")); });
    }
    steps.push_back([this] { user.click(screenCenter(findButton(findSetupWindow(), "Quit"))); });
    program.run(steps);
    EXPECT_TRUE(program.scriptFinished()) << "read " << read.size() << " of " << kFiles;
    EXPECT_EQ(answers, std::vector<LRESULT>(kFiles, 1)) << "1: taken";
    EXPECT_EQ(read, expected);
}

// A file handed over once the window has closed, while the program still
// tells that its settings could not be saved, is answered "not taken":
// nothing would read it.
TEST_F(Quellflash, AFileHandedOverAfterTheWindowHasClosedIsNotTaken)
{
    ASSERT_EQ(program.kernelFailure(), "");
    program.folder().makeFolder("home/.config/Velmorant/Quellbridge Firmware Uploader/Defaults.xml/mine");
    std::future<LRESULT> handOver;
    LRESULT answer = -2;
    std::string alert;
    program.run({waitFor([] { return findSetupWindow() != nullptr; }),
                 [this] { user.click(screenCenter(findButton(findSetupWindow(), "Quit"))); },
                 waitFor([] { return findAlertWindow() != nullptr && findSetupWindow() == nullptr; }),
                 [&]
                 {
                     alert = alertMessage(findAlertWindow());
                     handOver = handOverThroughTheSession(program.firmwarePath());
                 },
                 waitForAnswer(handOver), [&] { answer = handOver.get(); }, [this] { user.key(VK_RETURN); }});
    EXPECT_TRUE(program.scriptFinished());
    EXPECT_NE(alert.find("could not be saved"), std::string::npos) << alert;
    EXPECT_EQ(answer, 0) << "1: taken, -1: no answer";
}

// A file where the settings folder belongs: the program says which folder
// could not be made and why, and runs on without saving its settings
// (neither there nor beside the program).
TEST_F(Quellflash, WithoutItsSettingsFolderTheProgramSaysSoAndRunsOnWithoutSaving)
{
    ASSERT_EQ(program.kernelFailure(), "");
    program.folder().write("home/.config/Velmorant", "a file where the maker's folder belongs");
    const std::filesystem::path besideProgram =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Defaults.xml";
    ASSERT_FALSE(std::filesystem::exists(besideProgram));
    std::string alert;
    bool windowShown = false;
    program.run({waitFor([] { return findAlertWindow() != nullptr; }),
                 [&] { alert = alertMessage(findAlertWindow()); },
                 [this] { user.click(screenCenter(findButton(findAlertWindow(), "OK"))); },
                 waitFor([] { return findAlertWindow() == nullptr && findSetupWindow() != nullptr; }),
                 [&] { windowShown = true; },
                 [this] { user.click(screenCenter(findButton(findSetupWindow(), "Quit"))); }});
    EXPECT_TRUE(program.scriptFinished());
    EXPECT_TRUE(windowShown);
    const std::string folder =
        "\"" + std::string(String(program.folder().windows("home/.config/Velmorant").c_str()).text8()) + "\"";
    EXPECT_EQ(alert, "The settings folder " + folder +
                         " could not be made. A file or another item that is not a folder stands in its "
                         "place.\n\nThe program runs without saving its settings.");
    EXPECT_EQ(program.folder().read("home/.config/Velmorant"), "a file where the maker's folder belongs");
    EXPECT_FALSE(std::filesystem::exists(besideProgram));
}

TEST_F(Quellflash, ADeviceThatStopsAnsweringEndsInTheFailureAlert)
{
    ASSERT_EQ(program.kernelFailure(), "");
    // Silent from the tenth acknowledgement on: in the middle of the software image.
    program.device().setAckFault(sim::QuellbridgeDevice::AckFault::Never, 10);
    UploadScript upload(program, user);
    program.run(upload.steps());
    EXPECT_TRUE(program.scriptFinished());

    EXPECT_EQ(upload.alert.rfind("Software Upload failed.", 0), 0u) << upload.alert;
    EXPECT_FALSE(upload.sawSuccess);
    EXPECT_NE(program.device().softwareImage(), program.firmware().software);
}
} // namespace
