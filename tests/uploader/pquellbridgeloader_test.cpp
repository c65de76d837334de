/*
 * Tests the loader's upload, reset and version query against a simulated device joined to it by a
 * port link. A test writes a firmware file into a temporary folder, hands it to the loader, then
 * uploads on its own thread or through the loader's thread while the test thread does idle
 * processing. Results are read from what the device received or stored, from the loader's values
 * by name and from recorded alerts. The alert record is file-level state that the fixture clears
 * and hooks up before each test; the fixture also releases the loader before the link.
 */
#include "uploader/pquellbridgeloader.h"

#include "base/fmessenger.h"
#include "base/mainthread.h"
#include "base/updatehandler.h"
#include "files/fnpath.h"
#include "files/useralert.h"
#include "simulation/firmwarefilewriter.h"
#include "tests/platform/tempfolder.h"
#include "tests/uploader/porttesting.h"
#include "tests/uploader/quellbridgeportdevice.h"
#include "ui/values/uvalue.h"
#include "ui/values/uvaluecontainer.h"
#include "uploader/pquellbridgefirmware.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Bytes = sim::FirmwareFileWriter::Bytes;
using Version = sim::FirmwareFileWriter::Version;
using AckFault = sim::QuellbridgeDevice::AckFault;
using ImageResult = PQuellbridgeLoader::ImageResult;
using namespace std::chrono_literals;

// Narrows each UTF-16 unit to one char, so only ASCII texts survive unchanged, which is enough for
// the texts compared here. A null text gives an empty string.
std::string text(const ConstString& value)
{
    std::string out;
    for (const char16_t* c = value.text16(); c && *c; ++c)
        out += static_cast<char>(*c);
    return out;
}

// One alert as it was shown. The thread is noted at the moment of showing, because it cannot be
// found out afterwards.
struct ShownAlert
{
    std::string text;
    bool onMainThread;
    AlertKind kind;
};
std::vector<ShownAlert> shownAlerts;
// The loader that recordAlert asks whether it is busy. It must be null whenever the loader is
// being released, or an alert would reach a dead object.
PQuellbridgeLoader* alertLoader = nullptr;
// Holds the answer for the latest alert only; stays false if no alert came while alertLoader was
// set.
bool busyDuringAlert = false;

void recordAlert(const ConstString& message, AlertKind kind)
{
    shownAlerts.push_back({text(message), isMainThread(), kind});
    if (alertLoader)
        busyDuringAlert = alertLoader->isBusy();
}

// Delivers posted messages and deferred changes, as the main thread's idle
// processing does.
void runIdle()
{
    FMessenger::instance()->deliverPosted();
    UpdateHandler::instance()->deliverDeferred(nullptr);
}

// A dependent that keeps every text a value showed and the thread it was
// told on.
class TextRecorder : public CmObject
{
public:
    // The cast holds only because this recorder is added to UValue objects and nothing else. The
    // text is read during the notification, so a value that changes several times leaves several
    // texts only if it notifies at once.
    void updateFrom(CmObject* changed, std::int32_t message) override
    {
        if (message != UValue::kChanged)
            return;
        String value;
        static_cast<UValue*>(changed)->toString(value);
        texts.push_back(text(value));
        allOnMainThread = allOnMainThread && isMainThread();
    }
    std::vector<std::string> texts;
    bool allOnMainThread = true;
};

// A dependent of any object that counts its changes and the thread they
// came on.
class ChangeRecorder : public CmObject
{
public:
    void updateFrom(CmObject*, std::int32_t message) override
    {
        // Only kChanged messages are counted, but the thread is checked for other messages too.
        count += message == UValue::kChanged ? 1 : 0;
        allOnMainThread = allOnMainThread && isMainThread();
    }
    int count = 0;
    bool allOnMainThread = true;
};

// A repeatable pattern that wraps at 256: seed 1 gives 1, 14, 27, 40, 53. Longer images contain
// bytes above 0x7F, which do not fit into a MIDI data byte and so exercise the packing of the high
// bits.
Bytes imageOf(std::size_t size, std::uint8_t seed)
{
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + seed);
    return image;
}

// The system-exclusive messages in a byte stream.
std::vector<Bytes> messagesIn(const std::vector<std::uint8_t>& midi)
{
    // Splits at 0xF0 alone. Bytes before the first 0xF0 are dropped, and a message without its F7
    // is still listed, so a cut-off message shows up in a comparison.
    std::vector<Bytes> messages;
    for (std::uint8_t byte : midi)
    {
        if (byte == 0xF0)
            messages.emplace_back();
        if (!messages.empty())
            messages.back().push_back(byte);
    }
    return messages;
}

// The command bytes of the messages the device got.
std::vector<std::uint8_t> commandsIn(const std::vector<Bytes>& messages)
{
    // The command is the fourth byte, after F0 7E 7F. A message too short to have one gives 0,
    // which matches no expected command.
    std::vector<std::uint8_t> commands;
    for (const Bytes& message : messages)
        commands.push_back(message.size() > 3 ? message[3] : 0);
    return commands;
}

// Versions written into the header of the firmware file. The software one names the same version
// as the raw image of the first upload test: 3.4 and 19/05/02.
const Version kHardwareVersion{2, 1, 5, 11, 24};
const Version kSoftwareVersion{3, 4, 19, 5, 2};

// Holds one loader linked to one simulated device. The loader is reference counted and held by a
// raw pointer, so a test that releases it early must put a new one in its place for TearDown.
class Loader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shownAlerts.clear();
        busyDuringAlert = false;
        setAlertFunction(recordAlert);
        loader = new PQuellbridgeLoader;
        alertLoader = loader;
        // The pauses are cut to almost nothing so that tests run fast, while the reply waits stay
        // long so that a slow machine does not fail a good upload. Tests that expect a wait to run
        // out shorten it themselves.
        PQuellbridgeLoader::Timing timing;
        timing.afterStart = 0;
        timing.beforeEnd = 0;
        timing.afterEnd = 100;
        timing.resetStep = 1;
        timing.beforeQuery = 0;
        timing.dataAckTimeout = 5000;
        timing.endAckTimeout = 5000;
        timing.versionReplyTimeout = 5000;
        loader->setTiming(timing);
        connectDevice();
    }
    void TearDown() override
    {
        // The loader first: its thread may still send to the device, and the
        // device's answers may still be on their way in.
        alertLoader = nullptr;
        loader->release();
        link.reset();
        runIdle();
        setAlertFunction(nullptr);
    }

    // A fresh simulated device in place of the one before.
    void connectDevice()
    {
        // Tests that compare resetCount() with a plain 0 or 1 rely on the new device starting its
        // counts afresh.
        link.reset(new QuellbridgePortDevice);
        link->connectTo(*loader);
    }

    // Waits that fail are the point of the fault tests: short ones.
    void shortenAckWaits()
    {
        // 400 has to stay above the delays that must still succeed or arrive in time (20 and 60
        // ms) and below those that must come too late (800 and 1200 ms). Change these numbers
        // together.
        PQuellbridgeLoader::Timing timing = loader->getTiming();
        timing.dataAckTimeout = 400;
        timing.endAckTimeout = 400;
        loader->setTiming(timing);
    }

    // Goes through a real file, so the loader gets a firmware parsed from disk. The test gives up
    // its own reference after showFirmwareInfo, and from then on the firmware lives by the
    // loader's. The name matters when a test chooses a second file beside the first.
    void choose(const sim::FirmwareFileWriter& file, const std::string& name = "update.chf",
                bool software = true, bool hardware = true)
    {
        folder.write(name, file.text());
        auto* firmware =
            new PQuellbridgeFirmware(FNPath(ConstString(folder.windows(name).c_str()), FPath::kFile));
        loader->showFirmwareInfo(firmware);
        firmware->release();
        loader->setImageChoice(software, hardware);
    }

    // An empty image leaves out its data and checksum chunks altogether, so the file has no such
    // image, though both stay chosen.
    void chooseImages(const Bytes& software, const Bytes& hardware)
    {
        sim::FirmwareFileWriter file;
        file.containerHeader().versions(kHardwareVersion, {}, kSoftwareVersion);
        if (!software.empty())
            file.image("SWDT", "SWCS", software);
        if (!hardware.empty())
            file.image("HWDT", "HWCS", hardware);
        choose(file);
    }

    // Runs an upload on the loader thread while this thread does the idle
    // processing.
    void uploadOnThread()
    {
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(loader->startUploadThread());
        // Waiting without idle turns would hang on a failed upload, since its thread waits for the
        // main thread to show the alert. The short wait of 5 alternates with idle turns until the
        // thread has ended.
        while (!loader->waitForUploadThread(5))
            runIdle();
        // Delivers what the thread posted between the last idle turn and its end, such as the
        // final alert or value changes.
        runIdle();
    }

    std::string valueText(const char* name)
    {
        String out;
        loader->getValues()->toStringByName(name, out);
        return text(out);
    }

    // Looks through the whole record, so a success alert counts even if another alert came before
    // it.
    bool successShown() const
    {
        for (const ShownAlert& alert : shownAlerts)
            if (alert.text == "Firmware Upload was successful.")
                return true;
        return false;
    }

    sim::QuellbridgeDevice& device() { return link->device(); }

    TempFolder folder;
    PQuellbridgeLoader* loader = nullptr;
    QuellbridgePortDevicePtr link;
};
} // namespace

TEST_F(Loader, AnUploadSendsBothImagesResetsAndReadsTheNewVersionBack)
{
    // The image carries its own version, which the device reports after the reset: 3 and 4 give
    // 03.04, 0x19 gives 19, and the two hex digits of 0x25 give 05 (low) and 02 (high), together
    // "03.04 - 19/05/02".
    const Bytes software = sim::FirmwareFileWriter::rawSoftware(600, 3, 4, 0x25, 0x19);
    const Bytes hardware = imageOf(333, 5);
    chooseImages(software, hardware);

    uploadOnThread();

    EXPECT_EQ(device().softwareImage(), software);
    EXPECT_EQ(device().hardwareImage(), hardware);
    // Two images, but one reset: it follows the whole upload, not the single image.
    EXPECT_EQ(device().resetCount(), 1);
    EXPECT_EQ(valueText("qbridgeSoftwareVersion"), "03.04 - 19/05/02");
    // The core and hardware versions are those the device had before; an upload changes only the
    // software version read back.
    EXPECT_EQ(valueText("qbridgeCoreVersion"), "01.00 - 15/03/07");
    EXPECT_EQ(valueText("qbridgeHardwareVersion"), "01");
    EXPECT_EQ(valueText("firmwareUploadStatus"), "");
    EXPECT_EQ(loader->getValues()->getIntValueByName("firmwareUploadProcess"), 0);
    EXPECT_FALSE(loader->isBusy());
    ASSERT_EQ(shownAlerts.size(), 1u);
    EXPECT_EQ(shownAlerts[0].text, "Firmware Upload was successful.");
    EXPECT_EQ(shownAlerts[0].kind, AlertKind::Information);
    EXPECT_TRUE(shownAlerts[0].onMainThread);
    // The success alert must come after the loader has stopped being busy, unlike a failure alert,
    // during which the upload thread still waits.
    EXPECT_FALSE(busyDuringAlert);
}

TEST_F(Loader, A15ByteImageIsSentAsFourteenAndOneBytesThenTheEnd)
{
    Bytes image = imageOf(15, 1);
    // Sets the top bit of the one byte in the second data message: 0x9A is sent as its low seven
    // bits 0x1A followed by a byte 0x01 that holds the high bit.
    image[14] = 0x9A;
    chooseImages(image, {});
    // Throws away what the device received before, so that messages[0] is the start message.
    device().takeReceivedMidi();

    ASSERT_EQ(loader->uploadImage(PQuellbridgeFirmware::kSoftwareImage), ImageResult::Sent);

    const std::vector<Bytes> messages = messagesIn(device().takeReceivedMidi());
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x00, 0xF7}));
    // 14 bytes are packed as two groups of seven, each followed by a byte of high bits, which
    // makes 16. With five bytes before them and F7 after, the message has 22.
    EXPECT_EQ(messages[1].size(), 22u);
    EXPECT_EQ(messages[1][4], 14);
    EXPECT_EQ(messages[2], (Bytes{0xF0, 0x7E, 0x7F, 0x04, 0x01, 0x1A, 0x01, 0xF7}));
    // The end message has the same command as the data messages and is told apart by its length of
    // 0.
    EXPECT_EQ(messages[3], (Bytes{0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7}));
}

TEST_F(Loader, A64KilobyteImageTakes4682AcknowledgedMessages)
{
    // A message carries up to 14 bytes: 4681 full ones take 65534, and the last 2 bytes need one
    // more, so 4682.
    const Bytes image = imageOf(65536, 3);
    chooseImages(image, {});
    const int takenBefore = link->taken();
    const int acksBefore = device().acknowledgementsSent();

    ASSERT_EQ(loader->uploadImage(PQuellbridgeFirmware::kSoftwareImage), ImageResult::Sent);

    // The start, the data messages and the end.
    EXPECT_EQ(link->taken() - takenBefore, 1 + 4682 + 1);
    // The start message is not acknowledged, hence one fewer than the messages taken.
    EXPECT_EQ(device().acknowledgementsSent() - acksBefore, 4682 + 1);
}

TEST_F(Loader, TheStatusCountsTheBytesSentInHexadecimal)
{
    chooseImages(imageOf(30, 2), {});
    TextRecorder recorder;
    UValue* status = loader->getValues()->findValue("firmwareUploadStatus");
    // Without immediate notification the changes would wait for an idle turn, which this test
    // never runs, and the texts in between would be lost.
    status->setImmediateNotify(true);
    status->addDependent(&recorder);

    ASSERT_EQ(loader->uploadImage(PQuellbridgeFirmware::kSoftwareImage), ImageResult::Sent);
    status->removeDependent(&recorder);

    // 30 bytes go out as 14, 14 and 2, so the running total reads 0E, 1C and 1E before the line is
    // cleared.
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Uploading Firmware", "0E", "1C", "1E", ""}));
}

TEST_F(Loader, TheResetCountsDownSixSeconds)
{
    TextRecorder recorder;
    UValue* status = loader->getValues()->findValue("firmwareUploadStatus");
    status->setImmediateNotify(true);
    status->addDependent(&recorder);

    loader->resetDevice();
    status->removeDependent(&recorder);

    EXPECT_EQ(recorder.texts,
              (std::vector<std::string>{"Resetting Quellbridge ~ 6 sec", "Resetting Quellbridge ~ 5 sec",
                                        "Resetting Quellbridge ~ 4 sec", "Resetting Quellbridge ~ 3 sec",
                                        "Resetting Quellbridge ~ 2 sec", "Resetting Quellbridge ~ 1 sec"}));
    // Only the last message is compared, as the device may have received others before the reset.
    EXPECT_EQ(messagesIn(device().takeReceivedMidi()).back(), (Bytes{0xF0, 0x7E, 0x7F, 0x03, 0x00, 0xF7}));
}

// Which images an upload sends, and whether an upload that sends none fails.
TEST_F(Loader, OnlyChosenAndPresentImagesAreSentAndAnUploadOfNoneFails)
{
    // Each row gives the state of the file, the user's choice and the expected traffic. The images
    // are 5 and 7 bytes long, so a sent image makes three messages: start, one data message and
    // end. Software uses 0x04 for the last two, hardware 0x02.
    struct Case
    {
        const char* what;
        bool goodSoftware;
        bool goodHardware;
        bool chooseSoftware;
        bool chooseHardware;
        bool success;
        std::vector<std::uint8_t> commands; // of the start, data and end messages, in order
    };
    const Case cases[] = {
        {"both", true, true, true, true, true, {0x09, 0x04, 0x04, 0x09, 0x02, 0x02}},
        {"hardware chosen only", true, true, false, true, true, {0x09, 0x02, 0x02}},
        {"software missing", false, true, true, true, true, {0x09, 0x02, 0x02}},
        {"both checksums bad", false, false, true, true, false, {}},
        {"nothing chosen", true, true, false, false, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sim::FirmwareFileWriter broken;
        broken.containerHeader().versions(kHardwareVersion, {}, kSoftwareVersion);
        // With 1 in place of the computed checksum the image counts as missing, and the upload
        // carries on with the other image if that one is good.
        broken.chunk("SWDT", imageOf(5, 1))
            .checksum("SWCS", c.goodSoftware ? sim::FirmwareFileWriter::checksumOf(imageOf(5, 1)) : 1);
        broken.chunk("HWDT", imageOf(7, 2))
            .checksum("HWCS", c.goodHardware ? sim::FirmwareFileWriter::checksumOf(imageOf(7, 2)) : 1);
        choose(broken, "update.chf", c.chooseSoftware, c.chooseHardware);
        shownAlerts.clear();
        device().takeReceivedMidi();
        // The cases share one device, so resets are compared as a difference.
        const int resets = device().resetCount();

        EXPECT_EQ(loader->performUpload(), c.success);
        runIdle();

        std::vector<std::uint8_t> commands;
        // Leaves out the reset (0x03) and the 0x11 messages, so only the messages that carry the
        // images are compared.
        for (std::uint8_t command : commandsIn(messagesIn(device().takeReceivedMidi())))
            if (command != 0x11 && command != 0x03)
                commands.push_back(command);
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(device().resetCount() - resets, c.success ? 1 : 0);
        EXPECT_EQ(successShown(), c.success);
        if (!c.success)
        {
            EXPECT_EQ(valueText("firmwareUploadStatus"), "Firmware Upload failed.");
            // The status line alone is easily missed: the user is told.
            ASSERT_EQ(shownAlerts.size(), 1u);
            // A search limited to position 0 is a test for the beginning of the text; what follows
            // it may differ from case to case.
            EXPECT_EQ(shownAlerts[0].text.rfind("Firmware Upload failed.", 0), 0u) << shownAlerts[0].text;
            EXPECT_EQ(shownAlerts[0].kind, AlertKind::Warning);
        }
    }
}

TEST_F(Loader, WithoutFirmwareTheUploadWarnsAndFails)
{
    loader->setImageChoice(true, true);
    EXPECT_FALSE(loader->performUpload());
    ASSERT_EQ(shownAlerts.size(), 1u);
    EXPECT_EQ(shownAlerts[0].text, "There is no valid firmware file selected.");
    EXPECT_EQ(shownAlerts[0].kind, AlertKind::Warning);
    // The upload gives up before anything is sent, not even a start message.
    EXPECT_TRUE(device().takeReceivedMidi().empty());
}

// Every fault of the device's acknowledgements: an upload succeeds only
// when the device acknowledged each message in its own wait, and then the
// device holds the image.
TEST_F(Loader, FaultyAcknowledgementsFailTheUpload)
{
    struct Case
    {
        const char* what;
        AckFault fault;
        int ackNumber; // 1: the first data message's; 4: the end message's
        std::chrono::milliseconds lateBy;
        bool success;
    };
    const Case cases[] = {
        {"none", AckFault::None, 1, 0ms, true},
        {"dropped", AckFault::Drop, 2, 0ms, false},
        {"end dropped", AckFault::Drop, 4, 0ms, false},
        {"none from the second on", AckFault::Never, 2, 0ms, false},
        {"late beyond the wait", AckFault::Late, 2, 1200ms, false},
        {"late within the wait", AckFault::Late, 2, 20ms, true},
        {"duplicated", AckFault::Duplicate, 1, 0ms, false},
        {"end duplicated", AckFault::Duplicate, 4, 0ms, false},
    };
    shortenAckWaits();
    // 14 + 14 + 12 bytes, so acknowledgements 1 to 3 belong to the data and 4 to the end message.
    const Bytes software = imageOf(40, 7); // three data messages and the end
    chooseImages(software, {});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The device forgets nothing between cases: a fresh link is a fresh
        // device, and the late answers of a case stay with its device.
        connectDevice();
        shownAlerts.clear();
        device().setAckFault(c.fault, c.ackNumber, c.lateBy);

        // Called on the test's own thread, so no second thread is involved, and one idle turn
        // afterwards is enough to deliver what was left pending.
        const bool result = loader->performUpload();
        runIdle();

        EXPECT_EQ(result, c.success);
        EXPECT_EQ(successShown(), c.success);
        EXPECT_EQ(device().resetCount(), c.success ? 1 : 0);
        if (c.success)
            EXPECT_EQ(device().softwareImage(), software);
        else
        {
            ASSERT_FALSE(shownAlerts.empty());
            EXPECT_EQ(shownAlerts[0].text.rfind("Software Upload failed.\n\nThe Quellbridge ", 0), 0u)
                << shownAlerts[0].text;
            EXPECT_EQ(valueText("firmwareUploadStatus"), "Firmware Upload failed.");
        }
    }
}

TEST_F(Loader, AnAcknowledgementThatComesAfterItsWaitSatisfiesNoLaterWait)
{
    shortenAckWaits();
    chooseImages(imageOf(40, 7), {});
    // The end message's acknowledgement comes after the upload gave up.
    device().setAckFault(AckFault::Late, 4, 800ms);
    ASSERT_FALSE(loader->performUpload());
    // Holds the next upload back until the link has delivered at least as many answers as the
    // device has counted acknowledgements. The late one would otherwise arrive during the next
    // upload rather than before it.
    const int acks = device().acknowledgementsSent();
    while (link->delivered() < acks)
        std::this_thread::sleep_for(1ms);

    // The next upload's first message gets no acknowledgement: the stale
    // one must not stand in for it.
    device().setAckFault(AckFault::Drop, 1);
    EXPECT_EQ(loader->uploadImage(PQuellbridgeFirmware::kSoftwareImage), ImageResult::Failed);
}

TEST_F(Loader, AnUnaskedAcknowledgementFailsTheImage)
{
    shortenAckWaits();
    chooseImages(imageOf(40, 7), {});
    // The device's acknowledgements come late enough for the foreign one to
    // arrive in the first data message's wait.
    device().setAckLatency(60ms);
    std::thread intruder(
        [this]
        {
            // At about 20 ms the first data message is still waiting for the device's own answer,
            // due after 60 ms. The foreign message has the same bytes as a real acknowledgement,
            // so the loader cannot tell by its content.
            std::this_thread::sleep_for(20ms);
            device().injectMidiInput({0xF0, 0x7E, 0x00, 0x7F, 0xF7});
        });
    const ImageResult result = loader->uploadImage(PQuellbridgeFirmware::kSoftwareImage);
    intruder.join();
    EXPECT_EQ(result, ImageResult::Failed);
}

TEST_F(Loader, AForgedAcknowledgementLeavesTheOldVersionShown)
{
    // The device acknowledges the end message without completing the image:
    // the reset applies nothing, and the version read back says so.
    chooseImages(sim::FirmwareFileWriter::rawSoftware(600, 3, 4, 0x25, 0x19), {});
    // 600 bytes need 43 data messages (42 of 14 bytes and one of 12), so acknowledgement 44 is the
    // end message's. A different image size needs a different number here.
    device().setAckFault(AckFault::Forged, 44);
    // The result is dropped on purpose: what counts is that the device holds no image and the
    // version shown is still the old one.
    static_cast<void>(loader->performUpload());
    runIdle();
    EXPECT_TRUE(device().softwareImage().empty());
    EXPECT_EQ(valueText("qbridgeSoftwareVersion"), "01.02 - 22/04/07");
}

TEST_F(Loader, AVersionCheckIsTrueOnlyForAStoredReply)
{
    using ReplyFault = sim::QuellbridgeDevice::VersionReplyFault;
    struct Case
    {
        const char* what;
        ReplyFault fault;
        bool answered;
        const char* core;
    };
    // The good reply comes first, so the failing cases must replace real version texts with "not
    // verified" and not merely leave them unset.
    const Case cases[] = {
        {"a reply", ReplyFault::None, true, "01.00 - 15/03/07"},
        {"a body of 9 bytes", ReplyFault::Short, false, "not verified"},
        {"a malformed reply", ReplyFault::Malformed, false, "not verified"},
    };
    PQuellbridgeLoader::Timing timing = loader->getTiming();
    // The two faulty cases wait this long for a reply that never counts.
    timing.versionReplyTimeout = 150;
    loader->setTiming(timing);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        device().setVersionReplyFault(c.fault);
        EXPECT_EQ(loader->queryVersion(), c.answered);
        EXPECT_EQ(valueText("qbridgeCoreVersion"), c.core);
        EXPECT_EQ(valueText("qbridgeSoftwareVersion"), c.answered ? "01.02 - 22/04/07" : "not verified");
        EXPECT_EQ(valueText("qbridgeHardwareVersion"), c.answered ? "01" : "not verified");
    }
}

TEST_F(Loader, AnAcknowledgementIsNoVersionReply)
{
    PQuellbridgeLoader::Timing timing = loader->getTiming();
    timing.versionReplyTimeout = 150;
    loader->setTiming(timing);
    // The device's own reply is too short to be taken, so the acknowledgement sent in at about 20
    // ms is the only other message that could end the wait wrongly.
    device().setVersionReplyFault(sim::QuellbridgeDevice::VersionReplyFault::Short);
    std::thread intruder(
        [this]
        {
            std::this_thread::sleep_for(20ms);
            device().injectMidiInput({0xF0, 0x7E, 0x00, 0x7F, 0xF7});
        });
    EXPECT_FALSE(loader->queryVersion());
    intruder.join();
    EXPECT_EQ(valueText("qbridgeCoreVersion"), "not verified");
}

namespace
{
// A port that answers each message the loader sends at once, on the
// sender's thread, through a source port of the test's choice.
class AnsweringSink : public PInput
{
public:
    AnsweringSink(CmObject* owner, std::function<void()> answer) : PInput(owner, "Answering"), answer(answer)
    {
    }
    std::int32_t receiveEvent(PEvent*) override
    {
        // The reply arrives inside the loader's own send call. The loader must therefore be ready
        // to take a reply before it sends the query, or this one would be missed.
        answer();
        return kTaken;
    }

private:
    std::function<void()> answer;
};

// The caller owns the returned event and has to release it. The body is packed as in the data
// messages: seven bytes and their high bits, then three bytes and theirs, where both high-bit
// bytes are 0. Without the end, the array is passed on one byte short, so only F7 is missing.
PSysexEvent* versionReply(bool withEnd)
{
    // F0 7E 00 21 00, a 10-byte body packed, F7.
    const std::uint8_t bytes[] = {0xF0, 0x7E, 0x00, 0x21, 0x00, 0,    1,    1, 0,
                                  0x73, 0x15, 1,    0,    2,    0x74, 0x22, 0, 0xF7};
    auto* event = new PSysexEvent;
    EXPECT_TRUE(event->appendBytes(bytes, static_cast<std::int32_t>(sizeof(bytes)) - (withEnd ? 0 : 1)));
    return event;
}
} // namespace

TEST_F(Loader, RepliesCountOnlyWhenCompleteAndFromTheConnectedDevice)
{
    struct Case
    {
        const char* what;
        bool fromDevice;
        bool withEnd;
        bool taken;
    };
    const Case cases[] = {
        {"from the device", true, true, true},
        {"from another source", false, true, false},
        {"without F7", true, false, false},
    };
    PQuellbridgeLoader::Timing timing = loader->getTiming();
    timing.versionReplyTimeout = 100;
    loader->setTiming(timing);
    // Removes the simulated device, so that the replies made here are the only ones that can reach
    // the loader.
    link.reset();
    TestDevice others(u"Others");
    PPort* deviceOut = others.add(new POutput(&others, "Device Out"));
    PPort* keyboard = others.add(new POutput(&others, "Keyboard"));
    deviceOut->connect(loader->getInput(0));
    keyboard->connect(loader->getInput(0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PPort* from = c.fromDevice ? deviceOut : keyboard;
        PPort* sink = others.add(new AnsweringSink(&others,
                                                   [&]
                                                   {
                                                       PSysexEvent* reply = versionReply(c.withEnd);
                                                       // Set by hand because the event is made by the test;
                                                       // the source is what separates the first two cases,
                                                       // whose bytes are the same.
                                                       reply->setSourceObject(from);
                                                       from->sendEvent(reply);
                                                       reply->release();
                                                   }));
        loader->getOutput(0)->connect(sink);
        EXPECT_EQ(loader->queryVersion(), c.taken);
        // The sink stays with its owner after this round, while its function refers to variables
        // of this round. It must be disconnected before they go out of scope.
        loader->getOutput(0)->disconnect(sink);
    }
    // The test's device ends with this function, but the loader lives until TearDown, so no
    // connection between them may remain.
    deviceOut->disconnectAll();
    keyboard->disconnectAll();
}

TEST_F(Loader, AFailureAlertIsShownByTheMainThreadWhileTheUploadWaits)
{
    shortenAckWaits();
    chooseImages(imageOf(40, 7), {});
    device().setAckFault(AckFault::Never, 1);

    uploadOnThread();

    ASSERT_EQ(shownAlerts.size(), 1u);
    // The 40 bytes make three data messages; the text counts those and leaves out the end message.
    EXPECT_EQ(shownAlerts[0].text,
              "Software Upload failed.\n\nThe Quellbridge did not confirm data message 1 of 3 in time.");
    EXPECT_EQ(shownAlerts[0].kind, AlertKind::Warning);
    EXPECT_TRUE(shownAlerts[0].onMainThread);
    // The upload thread is held until the alert has been shown, so the loader still counts as
    // busy, which keeps a new upload from starting meanwhile.
    EXPECT_TRUE(busyDuringAlert);
    EXPECT_EQ(valueText("firmwareUploadStatus"), "Firmware Upload failed.");
}

TEST_F(Loader, ChangesMadeByTheLoaderThreadReachDependentsOnTheMainThread)
{
    chooseImages(imageOf(40, 7), {});
    TextRecorder statusRecorder;
    ChangeRecorder loaderRecorder;
    UValue* status = loader->getValues()->findValue("firmwareUploadStatus");
    // Even with immediate notification, a change made on the loader thread has to be told on the
    // main thread.
    status->setImmediateNotify(true);
    status->addDependent(&statusRecorder);
    loader->addDependent(&loaderRecorder);

    uploadOnThread();

    status->removeDependent(&statusRecorder);
    loader->removeDependent(&loaderRecorder);
    EXPECT_FALSE(statusRecorder.texts.empty());
    EXPECT_TRUE(statusRecorder.allOnMainThread);
    EXPECT_GE(loaderRecorder.count, 1);
    EXPECT_TRUE(loaderRecorder.allOnMainThread);
}

TEST_F(Loader, AnEditOfTheUploadProcessValueIsAChangeOfTheLoader)
{
    ChangeRecorder counter;
    loader->addDependent(&counter);
    loader->getValues()->editIntValueByName("firmwareUploadProcess", 1);
    loader->getValues()->editIntValueByName("firmwareUploadStatusVisible", 1);
    loader->removeDependent(&counter);
    // Two edits, one change: making the status visible is not passed on by the loader. No idle
    // turn runs here, so the change must be told at once.
    EXPECT_EQ(counter.count, 1);
}

TEST_F(Loader, ASecondStartWhileBusyStartsNoThread)
{
    chooseImages(imageOf(40, 7), {});
    // Four acknowledgements at 50 ms each keep the first upload running for about 200 ms, so the
    // second start surely finds it busy.
    device().setAckLatency(50ms);
    ASSERT_TRUE(loader->startUploadThread());
    EXPECT_FALSE(loader->startUploadThread());
    while (!loader->waitForUploadThread(5))
        runIdle();
    runIdle();
    EXPECT_EQ(device().resetCount(), 1);
    // Once the first thread has ended, a new start is accepted again; the second reset shows that
    // this upload really ran.
    EXPECT_TRUE(loader->startUploadThread());
    while (!loader->waitForUploadThread(5))
        runIdle();
    runIdle();
    EXPECT_EQ(device().resetCount(), 2);
}

TEST_F(Loader, DestroyingTheLoaderStopsARunningUpload)
{
    struct Case
    {
        const char* what;
        AckFault fault;
    };
    // Waiting for an acknowledgement that never comes; waiting for the main
    // thread to show the failure, which it never does here.
    for (const Case& c :
         {Case{"in an acknowledgement wait", AckFault::Never}, Case{"in an alert wait", AckFault::Drop}})
    {
        SCOPED_TRACE(c.what);
        PQuellbridgeLoader::Timing timing = loader->getTiming();
        // 60000 keeps the thread in the acknowledgement wait for as long as the test needs. 10
        // lets that wait run out early, so that the thread moves on to waiting for its alert.
        timing.dataAckTimeout = c.fault == AckFault::Never ? 60000 : 10;
        loader->setTiming(timing);
        chooseImages(imageOf(40, 7), {});
        device().setAckFault(c.fault, 1);
        ASSERT_TRUE(loader->startUploadThread());
        while (device().takeReceivedMidi().empty())
            std::this_thread::sleep_for(1ms);
        // Longer than the wait of 10, to let the second case reach the alert. No idle turn may run
        // before the release, or the alert would be shown.
        std::this_thread::sleep_for(30ms);

        alertLoader = nullptr;
        loader->release();
        link.reset();
        // Gives the next case, and finally TearDown, a loader to work with and to release.
        loader = new PQuellbridgeLoader;
        connectDevice();
        // An alert still posted by the released loader would be shown in this turn, so the empty
        // record proves that it was withdrawn.
        runIdle();
        EXPECT_TRUE(shownAlerts.empty());
    }
}

TEST_F(Loader, AnInvalidFileAfterAValidOneLeavesNoFirmware)
{
    chooseImages(imageOf(40, 7), {});
    ASSERT_NE(loader->getFirmware(), nullptr);
    EXPECT_NE(valueText("firmwareFileDate"), "");
    // A header without versions or images does not make a valid firmware. The loader must then
    // drop the earlier one and clear its texts, so that the dialog does not show details of a file
    // that is no longer chosen.
    choose(sim::FirmwareFileWriter().containerHeader(), "broken.chf");
    EXPECT_EQ(loader->getFirmware(), nullptr);
    for (const char* name : {"firmwareFileDate", "firmwareSoftwareVersion", "firmwareHardwareVersion"})
        EXPECT_EQ(valueText(name), "") << name;
}

TEST_F(Loader, TheDialogFindsTheValuesByName)
{
    for (const char* name : {"qbridgeCoreVersion", "qbridgeSoftwareVersion", "qbridgeHardwareVersion",
                             "firmwareFileDate", "firmwareSoftwareVersion", "firmwareHardwareVersion",
                             "firmwareUploadStatus", "firmwareUploadStatusVisible", "firmwareUploadProcess"})
        EXPECT_NE(loader->asController()->findValue(name), nullptr) << name;
    // Compares the pointers: the name must lead to the very value the loader itself uses, not to
    // another one of the same name.
    EXPECT_EQ(loader->asController()->findValue("readEnable"), loader->getReadEnableValue());
}
