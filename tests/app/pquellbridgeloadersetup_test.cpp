#include "app/pquellbridgeloadersetup.h"

#include "app/loadersetuptemplate.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "files/fdefaultpool.h"
#include "files/useralert.h"
#include "simulation/firmwarefilewriter.h"
#include "simulation/samplefirmware.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_values/scripteddialog.h"
#include "tests/ui_values/viewtesthost.h"
#include "tests/uploader/gatedfirmwarefile.h"
#include "tests/uploader/quellbridgeportdevice.h"
#include "tests/uploader/talkingport.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/upathselectorview.h"
#include "ui/description/uidescription.h"
#include "ui/description/uielement.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/textmeasure.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalue.h"
#include "ui/controls/uoptionmenu.h"
#include "uploader/pmidisetupview.h"
#include "uploader/pport.h"
#include "uploader/pportvalue.h"
#include "uploader/pquellbridgefirmware.h"
#include "uploader/pquellbridgefirmwarereader.h"
#include "uploader/pquellbridgeloader.h"
#include "uploader/pstudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Bytes = sim::FirmwareFileWriter::Bytes;
using Dialog = PQuellbridgeLoaderSetup;

std::vector<std::string> alerts;

void recordAlert(const ConstString& text, AlertKind)
{
    alerts.push_back(String(text).text8());
}

void runIdle()
{
    FMessenger::instance()->deliverPosted();
    UpdateHandler::instance()->deliverDeferred(nullptr);
}

Bytes imageOf(std::size_t size, std::uint8_t seed)
{
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + seed);
    return image;
}

// The studio of a program's start-up with its loader, whose stored port
// choice names a simulated Quellbridge's ports.
class LoaderSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        alerts.clear();
        setAlertFunction(recordAlert);
        studio = new PStudio;
        ASSERT_TRUE(studio->startStudio());
        link.reset(new QuellbridgePortDevice);
        // In the studio's tree, so that the stored choice can name it.
        link->addRef();
        ASSERT_TRUE(studio->addDevice(link.get(), 0));
        {
            SharedRef<PMidiDevice> chooser{new PMidiDevice("QuellbridgeLoader", nullptr)};
            chooser->storePortChoice(link->getOutput(0), link->getInput(0));
        }
        ASSERT_TRUE(PQuellbridgeLoader::createInStudio());
        loader =
            dynamic_cast<PQuellbridgeLoader*>(studio->findDeviceByName(ConstString(u"QuellbridgeLoader")));
        ASSERT_NE(loader, nullptr);
        ASSERT_TRUE(PPort::isConnectedTo(loader->getOutput(0), link->getInput(0)));
        ASSERT_TRUE(PPort::isConnectedTo(loader->getInput(0), link->getOutput(0)));
        PQuellbridgeLoader::Timing timing;
        timing.afterStart = 0;
        timing.beforeEnd = 0;
        timing.afterEnd = 50;
        timing.resetStep = 1;
        timing.beforeQuery = 0;
        loader->setTiming(timing);
    }

    void TearDown() override
    {
        setup.reset();
        studio->stopStudio();
        studio->removeAllDevices();
        studio->release();
        link.reset();
        runIdle();
        FDefaultPool::instance().remove("QuellbridgeLoader", 0);
        setAlertFunction(nullptr);
    }

    // Types the path of a file into the dialog's path value, and waits
    // until the window has read it.
    void typePath(const std::string& name)
    {
        setup->setStringByName("path", folder.windows(name).c_str());
        finishReading();
    }

    // The idle turns of the main thread until every reading has told its
    // end.
    void finishReading()
    {
        while (setup->countReadings() != 0)
        {
            runIdle();
            std::this_thread::yield();
        }
    }

    void writeChf(const std::string& name, const Bytes& software, const Bytes& hardware)
    {
        sim::FirmwareFileWriter file;
        file.containerHeader().versions({2, 1, 5, 11, 24}, {}, {3, 4, 19, 5, 2});
        if (!software.empty())
            file.image("SWDT", "SWCS", software);
        if (!hardware.empty())
            file.image("HWDT", "HWCS", hardware);
        folder.write(name, file.text());
    }

    void press(std::int32_t tag) { setup->editIntValue(tag, 1); }

    // The dialog in its window as the program builds it from the template,
    // shown in the host; null when it could not be built.
    UView* openWindow(ViewTestHost& host, UIWizard& wizard)
    {
        if (!wizard.loadDescriptionText(kLoaderSetupTemplate))
            return nullptr;
        setup.reset(new Dialog);
        UIViewBuilder builder(wizard);
        UView* window = builder.buildTemplate("QuellbridgeLoaderSetup", setup.get());
        if (window)
        {
            host.add(window);
            host.runIdle();
        }
        return window;
    }

    std::string loaderText(const char* name)
    {
        String out;
        loader->getValues()->toStringByName(name, out);
        return out.text8();
    }

    PStudio* studio = nullptr;
    QuellbridgePortDevicePtr link;
    PQuellbridgeLoader* loader = nullptr;
    std::unique_ptr<Dialog> setup;
    TempFolder folder;
};

TEST_F(LoaderSetup, StartsWithUploadInactiveAndBothImagesChosen)
{
    setup.reset(new Dialog);
    EXPECT_EQ(setup->getLoader(), loader);
    EXPECT_FALSE(setup->isEnabled(Dialog::kUploadTag));
    EXPECT_EQ(setup->getIntValue(Dialog::kBothImagesTag), 1);
    for (std::int32_t tag : {Dialog::kSoftwareOnlyTag, Dialog::kHardwareOnlyTag, Dialog::kBothImagesTag})
        EXPECT_FALSE(setup->isEnabled(tag)) << tag;
    EXPECT_TRUE(setup->isEnabled(Dialog::kVerifyTag));
    // The loader's values come first, the dialog's own after them.
    EXPECT_EQ(setup->findValue("firmwareUploadStatus"),
              loader->getValues()->findValue("firmwareUploadStatus"));
    EXPECT_EQ(setup->findValue("quit"), setup->getValueByTag(Dialog::kQuitTag));
    EXPECT_TRUE(setup->supports("hasOwnButtons"));
    EXPECT_FALSE(setup->supports("anything"));
}

TEST_F(LoaderSetup, TheFileDecidesTheImages)
{
    struct Case
    {
        const char* name;
        bool software;
        bool hardware;
        std::uint32_t flags;
        bool choiceOpen;
    };
    const Case cases[] = {
        {"both.chf", true, true, PQuellbridgeLoader::kSoftwareChosen | PQuellbridgeLoader::kHardwareChosen,
         true},
        {"soft.chf", true, false, PQuellbridgeLoader::kSoftwareChosen, false},
        {"hard.chf", false, true, PQuellbridgeLoader::kHardwareChosen, false},
    };
    setup.reset(new Dialog);
    for (const Case& c : cases)
    {
        writeChf(c.name, c.software ? imageOf(300, 1) : Bytes{}, c.hardware ? imageOf(200, 2) : Bytes{});
        typePath(c.name);
        const std::uint32_t chosen = loader->getLoaderFlags() & (PQuellbridgeLoader::kSoftwareChosen |
                                                                 PQuellbridgeLoader::kHardwareChosen);
        EXPECT_EQ(chosen, c.flags) << c.name;
        EXPECT_EQ(setup->isEnabled(Dialog::kBothImagesTag), c.choiceOpen) << c.name;
        EXPECT_TRUE(setup->isEnabled(Dialog::kUploadTag)) << c.name;
        EXPECT_NE(loader->getFirmware(), nullptr) << c.name;
    }
    EXPECT_TRUE(alerts.empty());
}

TEST_F(LoaderSetup, AnInvalidFileAlertsAndLeavesUploadInactive)
{
    setup.reset(new Dialog);
    writeChf("good.chf", imageOf(300, 1), imageOf(200, 2));
    typePath("good.chf");
    ASSERT_TRUE(setup->isEnabled(Dialog::kUploadTag));

    folder.write("broken.chf", "not a firmware file");
    typePath("broken.chf");
    EXPECT_EQ(alerts, std::vector<std::string>{
                          "Invalid firmware file.\n\nThe file is damaged or holds no firmware."});
    EXPECT_FALSE(setup->isEnabled(Dialog::kUploadTag));
    EXPECT_EQ(loader->getFirmware(), nullptr);
    EXPECT_EQ(loaderText("firmwareFileDate"), "");
}

TEST_F(LoaderSetup, AnEmptyPathKeepsTheFirmwareShown)
{
    setup.reset(new Dialog);
    writeChf("good.chf", imageOf(300, 1), imageOf(200, 2));
    typePath("good.chf");
    PQuellbridgeFirmware* shown = loader->getFirmware();
    ASSERT_NE(shown, nullptr);
    setup->setStringByName("path", u"");
    EXPECT_EQ(loader->getFirmware(), shown);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(LoaderSetup, AnUploadMakesTheDialogInactiveUntilItEnds)
{
    setup.reset(new Dialog);
    const Bytes software = imageOf(300, 1);
    const Bytes hardware = imageOf(200, 2);
    writeChf("update.chf", software, hardware);
    typePath("update.chf");

    press(Dialog::kUploadTag);
    // The start is told on the main thread at once; the end of the run, on
    // the loader thread, reaches the dialog only at idle.
    for (std::int32_t tag : {Dialog::kUploadTag, Dialog::kVerifyTag, Dialog::kQuitTag})
        EXPECT_FALSE(setup->isEnabled(tag)) << tag;
    auto* closeWhileBusy = new FMessage("MsgCloseRequest");
    EXPECT_EQ(setup->receiveMessage(closeWhileBusy), loader->isBusy() ? -1 : 0);
    closeWhileBusy->release();
    // A second press while it runs starts nothing.
    press(Dialog::kUploadTag);
    while (!loader->waitForUploadThread(5))
        runIdle();
    runIdle();

    EXPECT_EQ(alerts, std::vector<std::string>{"Firmware Upload was successful."});
    EXPECT_EQ(link->device().softwareImage(), software);
    EXPECT_EQ(link->device().hardwareImage(), hardware);
    for (std::int32_t tag : {Dialog::kUploadTag, Dialog::kVerifyTag, Dialog::kQuitTag})
        EXPECT_TRUE(setup->isEnabled(tag)) << tag;
    auto* close = new FMessage("MsgCloseRequest");
    EXPECT_EQ(setup->receiveMessage(close), 0);
    close->release();
}

// A file handed to the running dialog (a second start of the program with
// a file) is read as if typed; while an upload runs, the file in use stays
// (the upload sends it whole) and the new one is read once the upload ends.
TEST_F(LoaderSetup, AFileHandedOverDuringAnUploadIsReadOnceTheUploadHasEnded)
{
    setup.reset(new Dialog);
    const Bytes software = imageOf(300, 1);
    const Bytes hardware = imageOf(200, 2);
    writeChf("update.chf", software, hardware);
    writeChf("later.chf", imageOf(100, 3), {});
    auto fileText = [&] { return loaderText("firmwareFileDate"); };

    setup->openFirmwareWhenRunning(ConstString(folder.windows("update.chf").c_str()));
    runIdle();
    finishReading();
    ASSERT_NE(fileText().find("update.chf"), std::string::npos) << fileText();
    PQuellbridgeFirmware* uploading = loader->getFirmware();

    // The first data message is acknowledged late, so that the upload
    // surely runs while the handed-over file arrives.
    PQuellbridgeLoader::Timing timing = loader->getTiming();
    timing.dataAckTimeout = 60000;
    loader->setTiming(timing);
    link->device().setAckFault(sim::QuellbridgeDevice::AckFault::Late, 1, std::chrono::milliseconds(2000));
    press(Dialog::kUploadTag);
    ASSERT_TRUE(loader->isBusy());
    setup->openFirmwareWhenRunning(ConstString(folder.windows("later.chf").c_str()));
    runIdle();
    EXPECT_EQ(loader->getFirmware(), uploading);
    EXPECT_NE(fileText().find("update.chf"), std::string::npos) << fileText();
    EXPECT_TRUE(alerts.empty());

    while (!loader->waitForUploadThread(5))
        runIdle();
    // The end reaches the dialog at an idle turn, which posts the reading
    // for the next.
    runIdle();
    runIdle();
    finishReading();
    EXPECT_EQ(alerts, std::vector<std::string>{"Firmware Upload was successful."});
    EXPECT_EQ(link->device().softwareImage(), software);
    EXPECT_EQ(link->device().hardwareImage(), hardware);
    EXPECT_NE(fileText().find("later.chf"), std::string::npos) << fileText();
}

// In the window as the program builds it, the port menus and the file's
// path take no input while an upload runs, and do again after it.
TEST_F(LoaderSetup, ThePortMenusAndThePathAreInactiveWhileAnUploadRuns)
{
    ViewTestHost host(440, 400);
    UIWizard wizard;
    UView* window = openWindow(host, wizard);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(setup->getPortSelector(), nullptr);
    std::vector<UOptionMenu*> menus;
    for (UView* child : setup->getPortSelector()->getSubViews())
        if (auto* menu = dynamic_cast<UOptionMenu*>(child))
            menus.push_back(menu);
    ASSERT_EQ(menus.size(), 2u);

    writeChf("update.chf", imageOf(300, 1), imageOf(200, 2));
    typePath("update.chf");
    press(Dialog::kUploadTag);
    for (UOptionMenu* menu : menus)
        EXPECT_FALSE(menu->isValueEnabled());
    EXPECT_FALSE(setup->getPathSelector()->isValueEnabled());
    while (!loader->waitForUploadThread(5))
        runIdle();
    runIdle();

    EXPECT_EQ(alerts, std::vector<std::string>{"Firmware Upload was successful."});
    for (UOptionMenu* menu : menus)
        EXPECT_TRUE(menu->isValueEnabled());
    EXPECT_TRUE(setup->getPathSelector()->isValueEnabled());
}

// Verify asks the device through the chosen ports: its versions show, or
// "not verified" in each text when no proper reply comes.
TEST_F(LoaderSetup, VerifyShowsTheDevicesVersionsOrNotVerified)
{
    PQuellbridgeLoader::Timing timing = loader->getTiming();
    timing.versionReplyTimeout = 50;
    loader->setTiming(timing);
    setup.reset(new Dialog);
    press(Dialog::kVerifyTag);
    const std::string reported = loaderText("qbridgeSoftwareVersion");
    EXPECT_NE(reported, "");
    EXPECT_NE(reported, "not verified");

    link->device().setVersionReplyFault(sim::QuellbridgeDevice::VersionReplyFault::Malformed);
    setup->setIntValue(Dialog::kVerifyTag, 0);
    press(Dialog::kVerifyTag);
    for (const char* text : {"qbridgeCoreVersion", "qbridgeHardwareVersion", "qbridgeSoftwareVersion"})
        EXPECT_EQ(loaderText(text), "not verified") << text;
    EXPECT_TRUE(alerts.empty());
}

// A device that keeps talking (clock, on its own thread, as an input with
// traffic does) while the user presses Verify again and again, chooses other
// ports and quits: every change of the loader's links waits for the
// delivery in flight, so nothing reaches a link that is gone, and each check
// still finds the device.
TEST_F(LoaderSetup, ADeviceThatKeepsTalkingOutlastsVerifyPortChoicesAndTheStudiosStop)
{
    ViewTestHost host(440, 400);
    UIWizard wizard;
    UView* window = openWindow(host, wizard);
    ASSERT_NE(window, nullptr);
    auto* ports = dynamic_cast<PMidiSetupView*>(setup->getPortSelector());
    ASSERT_NE(ports, nullptr);
    ASSERT_NE(ports->getInputValue(), nullptr);
    const std::int32_t deviceOut = link->getOutput(0)->getIndex();

    TalkingPort talker(*link->getOutput(0));
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        talker.waitForMoreSends(1);
        // A choice in the input menu joins the menu's own port, on the
        // same list the talking port walks.
        ports->getInputValue()->editIntValue(round % 2 == 0 ? 0 : deviceOut);
        talker.waitForMoreSends(1);
        ports->getInputValue()->editIntValue(deviceOut);
        setup->setIntValue(Dialog::kVerifyTag, 0);
        press(Dialog::kVerifyTag);
        ASSERT_NE(loaderText("qbridgeSoftwareVersion"), "not verified");
    }
    // The window goes (its menus' own ports with it), then the program
    // stops its studio, the device talking all the while.
    talker.waitForMoreSends(1);
    ASSERT_TRUE(host.window().removeView(window));
    window->release();
    talker.waitForMoreSends(1);
    studio->stopStudio();
    EXPECT_EQ(loader->getInput(0)->countConnections(), 0);
    talker.waitForMoreSends(1);
}

TEST_F(LoaderSetup, TheSampleFirmwareUploadsAndTheDeviceReportsItsVersion)
{
    const sim::SampleFirmware sample = sim::makeSampleFirmware();
    folder.write("sample.chf", std::string(sample.file.begin(), sample.file.end()));
    setup.reset(new Dialog);
    typePath("sample.chf");
    EXPECT_EQ(loaderText("firmwareSoftwareVersion"), "03.10 - 14/12/09");
    EXPECT_EQ(loaderText("firmwareHardwareVersion"), "02 - 01/12/09");
    press(Dialog::kUploadTag);
    while (!loader->waitForUploadThread(5))
        runIdle();
    runIdle();
    EXPECT_EQ(alerts, std::vector<std::string>{"Firmware Upload was successful."});
    EXPECT_EQ(link->device().softwareImage(), sample.software);
    EXPECT_EQ(link->device().hardwareImage(), sample.hardware);
    EXPECT_EQ(loaderText("qbridgeSoftwareVersion"), "03.10 - 14/12/09");
}

// The window shows the status line while it has text: at every change of
// the status the dialog binds, its visibility value says whether the text
// is empty, through an upload that succeeds and one that fails.
TEST_F(LoaderSetup, TheStatusLineIsVisibleExactlyWhileItHasText)
{
    // Reads the visibility the window would show with each status text.
    class StatusRecorder : public CmObject
    {
    public:
        explicit StatusRecorder(UValue* visible) : visible(visible) {}
        void updateFrom(CmObject* changed, std::int32_t message) override
        {
            if (message != UValue::kChanged)
                return;
            String text;
            static_cast<UValue*>(changed)->toString(text);
            seen.emplace_back(text.text8(), visible->getValue());
        }
        UValue* visible;
        std::vector<std::pair<std::string, std::int32_t>> seen;
    };
    setup.reset(new Dialog);
    writeChf("update.chf", imageOf(20, 1), {});
    typePath("update.chf");
    UValue* status = setup->findValue("firmwareUploadStatus");
    UValue* visible = setup->findValue("firmwareUploadStatusVisible");
    ASSERT_NE(status, nullptr);
    ASSERT_NE(visible, nullptr);
    PQuellbridgeLoader::Timing timing;
    timing.afterStart = 0;
    timing.beforeEnd = 0;
    timing.afterEnd = 0;
    timing.resetStep = 0;
    timing.beforeQuery = 0;
    timing.dataAckTimeout = 50;
    timing.versionReplyTimeout = 10;
    loader->setTiming(timing);

    struct Case
    {
        const char* what;
        bool acknowledged;
        std::pair<std::string, std::int32_t> first;
        std::pair<std::string, std::int32_t> last;
    };
    const Case cases[] = {
        {"a good upload", true, {"Uploading Firmware", 1}, {"", 0}},
        {"no acknowledgement", false, {"Uploading Firmware", 1}, {"Firmware Upload failed.", 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        link->device().setAckFault(c.acknowledged ? sim::QuellbridgeDevice::AckFault::None
                                                  : sim::QuellbridgeDevice::AckFault::Never);
        StatusRecorder recorder(visible);
        status->setImmediateNotify(true);
        status->addDependent(&recorder);
        static_cast<void>(loader->performUpload());
        status->removeDependent(&recorder);
        status->setImmediateNotify(false);
        runIdle();
        ASSERT_FALSE(recorder.seen.empty());
        for (const auto& [text, shown] : recorder.seen)
            EXPECT_EQ(shown, text.empty() ? 0 : 1) << "\"" << text << "\"";
        EXPECT_EQ(recorder.seen.front(), c.first);
        EXPECT_EQ(recorder.seen.back(), c.last);
    }
}

// The path as the user picks it: typed (with Return) or chosen with
// Browse..., the field, the file texts, Upload and the image sent always
// tell of the same file, in one form of path.
TEST_F(LoaderSetup, TypingAndBrowsingReadTheFileTheFieldShows)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kLoaderSetupTemplate));
    UIElement* root = wizard.getDescription()->findTemplate("QuellbridgeLoaderSetup");
    ASSERT_NE(root, nullptr);
    setup.reset(new Dialog);
    SharedRef<UView> view{setup->createView(root->findChild("pathSelector", 0, true), &wizard)};
    auto* selector = dynamic_cast<UPathSelectorView*>(view.get());
    ASSERT_NE(selector, nullptr);
    UStringValue* field = selector->getValue();
    auto fieldText = [&] { return std::u16string(field->getTextString().text16()); };
    auto fileText = [&] { return loaderText("firmwareFileDate"); };
    ScriptedDialog dialog;
    InstalledDialog installed(&dialog);
    writeChf("first.chf", imageOf(300, 1), {});
    writeChf("second.chf", {}, imageOf(200, 2));

    // Typed in the host's form: the field shows the path as Browse gives it.
    const std::string host = folder.host("first.chf");
    setup->setStringByName("path", std::u16string(host.begin(), host.end()).c_str());
    finishReading();
    EXPECT_EQ(fieldText(), folder.windows("first.chf"));
    EXPECT_NE(fileText().find("first.chf"), std::string::npos) << fileText();
    EXPECT_EQ(loader->getLoaderFlags() & (PQuellbridgeLoader::kSoftwareChosen | PQuellbridgeLoader::kHardwareChosen),
              PQuellbridgeLoader::kSoftwareChosen);

    // Chosen with Browse after a valid file: the new file is read.
    dialog.answer = folder.windows("second.chf");
    ASSERT_TRUE(selector->browse());
    finishReading();
    EXPECT_EQ(fieldText(), folder.windows("second.chf"));
    EXPECT_NE(fileText().find("second.chf"), std::string::npos) << fileText();
    EXPECT_EQ(loader->getLoaderFlags() & (PQuellbridgeLoader::kSoftwareChosen | PQuellbridgeLoader::kHardwareChosen),
              PQuellbridgeLoader::kHardwareChosen);
    EXPECT_TRUE(setup->isEnabled(Dialog::kUploadTag));
    EXPECT_TRUE(alerts.empty());

    // A typed path that names nothing: told, and the field goes back to the
    // file that stays in use.
    PQuellbridgeFirmware* inUse = loader->getFirmware();
    setup->setStringByName("path", folder.windows("missing.chf").c_str());
    EXPECT_EQ(alerts, std::vector<std::string>{"Invalid firmware file.\n\nNo file has this name."});
    EXPECT_EQ(fieldText(), folder.windows("second.chf"));
    EXPECT_EQ(loader->getFirmware(), inUse);
    EXPECT_NE(fileText().find("second.chf"), std::string::npos) << fileText();
    EXPECT_TRUE(setup->isEnabled(Dialog::kUploadTag));
    runIdle();
    EXPECT_EQ(fieldText(), folder.windows("second.chf")) << "the selector agrees at idle";

    // Blanks around a typed path are dropped, unless a file has the name
    // with them: that file is the one read (and its extension, "chf ", is
    // none of firmware).
    alerts.clear();
    setup->setStringByName("path", (u"  " + folder.windows("first.chf") + u" \t").c_str());
    finishReading();
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(fieldText(), folder.windows("first.chf"));
    EXPECT_NE(fileText().find("first.chf"), std::string::npos) << fileText();
    writeChf("second.chf ", imageOf(300, 1), {});
    setup->setStringByName("path", (folder.windows("second.chf") + u" ").c_str());
    finishReading();
    EXPECT_EQ(fieldText(), folder.windows("second.chf") + u" ");
    EXPECT_EQ(alerts, std::vector<std::string>{
                          "Invalid firmware file.\n\nFirmware files end in .chf, .bin or .rbf."});
}

// A typed path may be as long as the host's paths (4095 bytes): the file
// is read, whether the path is typed in the host's form or in the
// program's, which adds the drive. One byte more names no file.
TEST_F(LoaderSetup, TypedPathsAsLongAsTheHostsAreRead)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kLoaderSetupTemplate));
    UIElement* root = wizard.getDescription()->findTemplate("QuellbridgeLoaderSetup");
    ASSERT_NE(root, nullptr);
    setup.reset(new Dialog);
    SharedRef<UView> view{setup->createView(root->findChild("pathSelector", 0, true), &wizard)};
    auto* selector = dynamic_cast<UPathSelectorView*>(view.get());
    ASSERT_NE(selector, nullptr);
    sim::FirmwareFileWriter file;
    file.containerHeader().versions({2, 1, 5, 11, 24}, {}, {3, 4, 19, 5, 2});
    file.image("SWDT", "SWCS", imageOf(300, 1));
    for (const std::size_t length : {4093u, 4094u, 4095u, 4096u})
    {
        const std::string name = folder.writeAtLength(length, ".chf", file.text());
        ASSERT_FALSE(name.empty());
        const std::string host = folder.host(name);
        for (const std::u16string& typed : {std::u16string(host.begin(), host.end()), folder.windows(name)})
        {
            SCOPED_TRACE(std::to_string(length) +
                         (typed[0] == u'/' ? " as the host's" : " as the program's"));
            alerts.clear();
            const std::string shownBefore = loaderText("firmwareFileDate");
            setup->setStringByName("path", typed.c_str());
            finishReading();
            if (length < 4096)
            {
                EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? "" : alerts[0]);
                EXPECT_NE(loaderText("firmwareFileDate").find(name.substr(name.rfind('/') + 1)),
                          std::string::npos);
                EXPECT_EQ(std::u16string(selector->getValue()->getTextString().text16()),
                          folder.windows(name));
                EXPECT_TRUE(setup->isEnabled(Dialog::kUploadTag));
            }
            else
            {
                EXPECT_EQ(alerts,
                          std::vector<std::string>{"Invalid firmware file.\n\nNo file has this name."});
                EXPECT_EQ(loaderText("firmwareFileDate"), shownBefore);
            }
        }
    }
}

TEST_F(LoaderSetup, ThePathSelectorOfTheTemplateShowsThePathValue)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kLoaderSetupTemplate));
    UIElement* root = wizard.getDescription()->findTemplate("QuellbridgeLoaderSetup");
    ASSERT_NE(root, nullptr);
    UIElement* element = root->findChild("pathSelector", 0, true);
    ASSERT_NE(element, nullptr);
    setup.reset(new Dialog);
    UView* view = setup->createView(element, &wizard);
    ASSERT_NE(view, nullptr);
    auto* selector = dynamic_cast<UPathSelectorView*>(view);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(setup->getPathSelector(), selector);
    EXPECT_EQ(static_cast<UValue*>(selector->getValue()), setup->getValueByTag(Dialog::kPathTag));
    EXPECT_TRUE(selector->isFolderMode() == false);
    view->release();

    // Radio buttons of the image choice are not part of the window.
    EXPECT_EQ(root->findChild("combinedFile", 0, true), nullptr);
}

// The setup window as the program builds it: every label shows its whole
// title in the room the template gives it, and the version rows draw in the
// bold small data font. The picture is written as loader_setup.png into the
// test's working folder (the build folder).
TEST_F(LoaderSetup, TheWindowShowsItsLabelsWholeAndItsVersionRowsBold)
{
    ViewTestHost host(440, 400);
    UIWizard wizard;
    UView* window = openWindow(host, wizard);
    ASSERT_NE(window, nullptr);

    std::vector<ULabel*> labels;
    std::vector<UView*> pending{window};
    while (!pending.empty())
    {
        UView* view = pending.back();
        pending.pop_back();
        if (auto* label = dynamic_cast<ULabel*>(view))
            labels.push_back(label);
        for (UView* child : view->getSubViews())
            pending.push_back(child);
    }
    ASSERT_EQ(labels.size(), 6u);
    std::int32_t bold = 0;
    for (ULabel* label : labels)
    {
        const std::string title = String(label->getTitle()).text8();
        SCOPED_TRACE(title);
        // The label draws its text one pixel in from either side.
        EXPECT_LE(measureStringWidth(label->getFont(), label->getTitle().text16()), label->getWidth() - 2);
        if (label->getFont().getStyle() & UFont::kBold)
            ++bold;
    }
    EXPECT_EQ(bold, 4);
    EXPECT_TRUE(host.writePng(u"loader_setup.png"));
}

// The first view under the window with that title.
UView* findTitled(UView* window, const char* title)
{
    std::vector<UView*> pending{window};
    while (!pending.empty())
    {
        UView* view = pending.back();
        pending.pop_back();
        if (String(view->getTitle()).text8() == std::string(title))
            return view;
        for (UView* child : view->getSubViews())
            pending.push_back(child);
    }
    return nullptr;
}

// While a large file is read the window answers: its idle turns run, it
// says that the file is being read, with the file's texts empty and Upload
// unavailable, and a click on Verify asks the device at once. Then the
// file's result arrives and shows.
TEST_F(LoaderSetup, TheWindowAnswersWhileALargeFileIsRead)
{
    ViewTestHost host(440, 400);
    UIWizard wizard;
    UView* window = openWindow(host, wizard);
    ASSERT_NE(window, nullptr);
    writeChf("update.chf", imageOf(300, 1), imageOf(200, 2));
    typePath("update.chf");
    ASSERT_TRUE(setup->isEnabled(Dialog::kUploadTag));

    GatedFirmwareFile file("large.rbf", 64 * PQuellbridgeFirmware::kReadBlockSize);
    ASSERT_TRUE(file.isMounted());
    setup->setStringByName("path", file.path().c_str());
    ASSERT_TRUE(file.waitForReadAtGate());
    runIdle();
    host.runIdle();
    EXPECT_EQ(loaderText("firmwareUploadStatus"), "Reading the firmware file...");
    EXPECT_EQ(setup->findValue("firmwareUploadStatusVisible")->getValue(), 1);
    EXPECT_FALSE(setup->isEnabled(Dialog::kUploadTag));
    EXPECT_EQ(loaderText("firmwareFileDate"), "");
    EXPECT_EQ(loader->getFirmware(), nullptr);

    // The keyboard goes to Verify (Tab) and presses it (Return).
    UView* verify = findTitled(window, "Verify Quellbridge");
    ASSERT_NE(verify, nullptr);
    for (int step = 0; step < 20 && host.focus() != verify; ++step)
        host.tab();
    ASSERT_EQ(host.focus(), verify);
    ASSERT_EQ(loaderText("qbridgeSoftwareVersion"), "");
    host.key(UKeyCode::kReturn);
    host.runIdle();
    EXPECT_NE(loaderText("qbridgeSoftwareVersion"), "") << "Return on Verify was not handled";
    EXPECT_NE(loaderText("qbridgeSoftwareVersion"), "not verified");
    EXPECT_NE(setup->getFirmwareReader(), nullptr) << "the file was read before it was let through";

    file.openAll();
    finishReading();
    host.runIdle();
    EXPECT_EQ(loaderText("firmwareUploadStatus"), "");
    EXPECT_EQ(setup->findValue("firmwareUploadStatusVisible")->getValue(), 0);
    EXPECT_NE(loaderText("firmwareFileDate").find("large.rbf"), std::string::npos)
        << loaderText("firmwareFileDate");
    EXPECT_TRUE(setup->isEnabled(Dialog::kUploadTag));
    EXPECT_EQ(loader->getLoaderFlags() &
                  (PQuellbridgeLoader::kSoftwareChosen | PQuellbridgeLoader::kHardwareChosen),
              PQuellbridgeLoader::kHardwareChosen);
    EXPECT_TRUE(alerts.empty());
}

// A file chosen while another is read takes its place: the earlier reading
// stops at its next block, and its end, when it comes, changes nothing.
TEST_F(LoaderSetup, AFileChosenWhileAnotherIsReadTakesItsPlace)
{
    setup.reset(new Dialog);
    GatedFirmwareFile file("large.rbf", 64 * PQuellbridgeFirmware::kReadBlockSize);
    ASSERT_TRUE(file.isMounted());
    setup->setStringByName("path", file.path().c_str());
    ASSERT_TRUE(file.waitForReadAtGate());

    writeChf("update.chf", imageOf(300, 1), imageOf(200, 2));
    setup->setStringByName("path", folder.windows("update.chf").c_str());
    while (setup->getFirmwareReader())
        runIdle();
    PQuellbridgeFirmware* chosen = loader->getFirmware();
    ASSERT_NE(chosen, nullptr);
    EXPECT_NE(loaderText("firmwareFileDate").find("update.chf"), std::string::npos);
    EXPECT_EQ(loaderText("firmwareUploadStatus"), "");
    EXPECT_TRUE(setup->isEnabled(Dialog::kUploadTag));
    EXPECT_EQ(setup->countReadings(), 1u) << "the earlier reading has not ended yet";

    file.openAll();
    finishReading();
    EXPECT_TRUE(file.waitForAllClosed());
    EXPECT_EQ(file.readsDone(), 1);
    EXPECT_EQ(loader->getFirmware(), chosen);
    EXPECT_NE(loaderText("firmwareFileDate").find("update.chf"), std::string::npos);
    EXPECT_TRUE(setup->isEnabled(Dialog::kUploadTag));
    EXPECT_EQ(loader->getLoaderFlags() &
                  (PQuellbridgeLoader::kSoftwareChosen | PQuellbridgeLoader::kHardwareChosen),
              PQuellbridgeLoader::kSoftwareChosen | PQuellbridgeLoader::kHardwareChosen);
    EXPECT_TRUE(alerts.empty());
}

// Closing the window while a file is read ends the reading: it is called
// off, its thread waited for, its file closed, and nothing of it shows
// afterwards.
TEST_F(LoaderSetup, ClosingTheWindowEndsTheReading)
{
    setup.reset(new Dialog);
    GatedFirmwareFile file("large.rbf", 64 * PQuellbridgeFirmware::kReadBlockSize);
    ASSERT_TRUE(file.isMounted());
    setup->setStringByName("path", file.path().c_str());
    ASSERT_TRUE(file.waitForReadAtGate());
    SharedRef<PQuellbridgeFirmwareReader> reader{setup->getFirmwareReader()};
    reader->addRef();
    std::thread disk = file.openWhen([&] { return reader->isCancelled(); });
    setup.reset();
    disk.join();
    EXPECT_EQ(file.streamsOpened(), 1);
    EXPECT_TRUE(file.waitForAllClosed());
    EXPECT_EQ(file.readsDone(), 1);
    runIdle();
    EXPECT_FALSE(reader->isDone());
    EXPECT_EQ(loader->getFirmware(), nullptr);
    EXPECT_EQ(loaderText("firmwareUploadStatus"), "");
    EXPECT_TRUE(alerts.empty());
}

// Whether the reader has posted its end, not yet told, within a bound that
// only a broken reader reaches.
bool waitForEndPosted(PQuellbridgeFirmwareReader& reader)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!FMessenger::instance()->isPending(static_cast<FObject*>(&reader), "FirmwareRead"))
    {
        if (std::chrono::steady_clock::now() > bound)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The window closes at the instant the reading of its file ends: while the
// last block is held, as it is let through, or once the reading has posted
// its end and before that is told. Whichever comes first, the close waits
// for the reading's thread: the file is closed when the close returns, and
// nothing of the reading is told or shows at the idle turns after it.
TEST_F(LoaderSetup, ClosingTheWindowAsTheReadingEndsLeavesNothingOfIt)
{
    enum class Instant
    {
        LastBlockHeld,
        LastBlockLetThrough,
        EndPosted,
    };
    const struct
    {
        const char* what;
        Instant instant;
    } cases[] = {
        {"the last block held until the reading is called off", Instant::LastBlockHeld},
        {"the last block let through as the window closes", Instant::LastBlockLetThrough},
        {"the end posted, not yet told", Instant::EndPosted},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        setup.reset(new Dialog);
        GatedFirmwareFile file("last.rbf", 2 * PQuellbridgeFirmware::kReadBlockSize);
        ASSERT_TRUE(file.isMounted());
        setup->setStringByName("path", file.path().c_str());
        ASSERT_TRUE(file.holdAtLastRead());
        PQuellbridgeFirmwareReader* reader = setup->getFirmwareReader();
        ASSERT_NE(reader, nullptr);
        std::thread disk;
        if (c.instant == Instant::LastBlockHeld)
            disk = file.openWhen([reader] { return reader->isCancelled(); });
        else
            file.openAll();
        if (c.instant == Instant::EndPosted)
        {
            ASSERT_TRUE(waitForEndPosted(*reader));
        }

        setup->stopReading(); // as the window closes
        if (disk.joinable())
            disk.join();
        EXPECT_EQ(file.streamsOpen(), 0) << "the reading ran on after the window closed";
        EXPECT_EQ(setup->countReadings(), 0u);
        for (int turn = 0; turn < 3; ++turn)
            runIdle();
        EXPECT_EQ(loader->getFirmware(), nullptr) << "the file read was taken after the window closed";
        EXPECT_EQ(loaderText("firmwareUploadStatus"), "");
        EXPECT_FALSE(setup->isEnabled(Dialog::kUploadTag));
        EXPECT_TRUE(alerts.empty());
    }
}

TEST(LoaderSetupWithoutLoader, IgnoresCommandsAndReadsNoFile)
{
    alerts.clear();
    setAlertFunction(recordAlert);
    {
        Dialog setup;
        EXPECT_EQ(setup.getLoader(), nullptr);
        setup.editIntValue(Dialog::kUploadTag, 1);
        setup.editIntValue(Dialog::kVerifyTag, 1);
        setup.setStringByName("path", u"/nowhere/file.chf");
        auto* close = new FMessage("MsgCloseRequest");
        EXPECT_EQ(setup.receiveMessage(close), 0);
        close->release();
    }
    EXPECT_TRUE(alerts.empty());
    setAlertFunction(nullptr);
}
} // namespace
