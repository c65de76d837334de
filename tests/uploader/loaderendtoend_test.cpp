// The uploader's whole road, headless, through each real MIDI back-end: the
// back-ends and the loader made by their start-up procedures in the studio,
// the loader's ports joined to the stored choice, a firmware file read from
// disk, the upload on the loader thread while the main thread does its idle
// processing, and the simulated Quellbridge taking the images, resetting and
// reporting its new version.
//
// - DirectMusic: PDirectMusicDevice over DirectMusic, the port-class
//   library, the driver quellbridge and the simulated USB bus (LowerRoad).
// - Windows MIDI: PMmeMidiDevice over the multimedia MIDI functions and a
//   simulated multimedia device whose responder is the simulated
//   Quellbridge (sim::QuellbridgeMidiResponder).

#include "uploader/pquellbridgeloader.h"

#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "files/fdefaultpool.h"
#include "files/fnpath.h"
#include "files/useralert.h"
#include "platform/win32/simulatedmidiprovider.h"
#include "simulation/firmwarefilewriter.h"
#include "simulation/quellbridgemidiresponder.h"
#include "tests/dmusic/lowerroad.h"
#include "tests/platform/tempfolder.h"
#include "ui/values/uvaluecontainer.h"
#include "uploader/pdirectmusicdevice.h"
#include "uploader/pmmemididevice.h"
#include "uploader/pport.h"
#include "uploader/pquellbridgefirmware.h"
#include "uploader/pstudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using Bytes = sim::FirmwareFileWriter::Bytes;
using AckFault = sim::QuellbridgeDevice::AckFault;
using namespace std::chrono_literals;

std::vector<std::string> alerts;

std::string text8(const ConstString& text)
{
    return String(text).text8();
}

void recordAlert(const ConstString& text, AlertKind)
{
    alerts.push_back(text8(text));
}

void runIdle()
{
    FMessenger::instance()->deliverPosted();
    UpdateHandler::instance()->deliverDeferred(nullptr);
}

// The road from a back-end of the studio to one simulated Quellbridge.
class QuellbridgeConnection
{
public:
    virtual ~QuellbridgeConnection() = default;
    // Empty when the road came up.
    virtual std::string failure() const = 0;
    virtual sim::QuellbridgeDevice& device() = 0;
    // The back-end device of the studio, and its system ports to the
    // Quellbridge.
    virtual const char* backEnd() const = 0;
    virtual const char* outputName() const = 0;
    virtual const char* inputName() const = 0;
    // Whether the knobs of transfers on the USB bus apply.
    virtual bool hasUsbBus() const = 0;
};

class DirectMusicConnection final : public QuellbridgeConnection
{
public:
    // The DirectMusic back-end opens the driver's ports itself.
    DirectMusicConnection() { road.closePorts(); }

    std::string failure() const override { return road.failure(); }
    sim::QuellbridgeDevice& device() override { return road.device(); }
    const char* backEnd() const override { return PDirectMusicDevice::kName; }
    const char* outputName() const override { return "Quellbridge Out 1"; }
    const char* inputName() const override { return "Quellbridge In 1"; }
    bool hasUsbBus() const override { return true; }

private:
    LowerRoad road;
};

class MultimediaConnection final : public QuellbridgeConnection
{
public:
    MultimediaConnection()
    {
        responder = sim::QuellbridgeMidiResponder::answeringThrough(provider->addInput(kName));
        provider->addOutput(kName, responder);
        installMidiProvider(provider);
    }
    ~MultimediaConnection() override { removeMidiProvider(provider.get()); }

    std::string failure() const override { return ""; }
    sim::QuellbridgeDevice& device() override { return responder->device(); }
    const char* backEnd() const override { return PMmeMidiDevice::kName; }
    const char* outputName() const override { return kNarrowName; }
    const char* inputName() const override { return kNarrowName; }
    bool hasUsbBus() const override { return false; }

private:
    // A name without the product word: the multimedia back-end registers
    // such a device, so a stored choice finds it, as it finds an interface
    // that a class driver presents.
    static constexpr const char16_t* kName = u"USB MIDI Interface";
    static constexpr const char* kNarrowName = "USB MIDI Interface";

    std::shared_ptr<SimulatedMidiProvider> provider = std::make_shared<SimulatedMidiProvider>();
    std::shared_ptr<sim::QuellbridgeMidiResponder> responder;
};

enum class Road
{
    DirectMusic,
    Multimedia,
};

std::unique_ptr<QuellbridgeConnection> connect(Road road)
{
    if (road == Road::DirectMusic)
        return std::make_unique<DirectMusicConnection>();
    return std::make_unique<MultimediaConnection>();
}

std::string roadName(Road road)
{
    return road == Road::DirectMusic ? "DirectMusic" : "WindowsMidi";
}

void PrintTo(Road road, std::ostream* out)
{
    *out << roadName(road);
}

// The firmware file: a software image whose version header says 3.04 of
// 19/05/02 (143 data messages), and a hardware image (56 data messages).
constexpr int kSoftwareAcks = 143 + 1;
constexpr int kHardwareAcks = 56 + 1;

sim::FirmwareFileWriter firmwareFile(Bytes& software, Bytes& hardware)
{
    software = sim::FirmwareFileWriter::rawSoftware(2000, 3, 4, 0x25, 0x19);
    hardware.resize(777);
    for (std::size_t i = 0; i < hardware.size(); ++i)
        hardware[i] = static_cast<std::uint8_t>(i * 31 + 7);
    sim::FirmwareFileWriter file;
    file.containerHeader()
        .versions({2, 0, 1, 2, 3}, {}, {3, 4, 19, 5, 2})
        .image("SWDT", "SWCS", software)
        .image("HWDT", "HWCS", hardware);
    return file;
}

// The studio with the back-ends and the loader of a program's start-up on
// one road to a simulated Quellbridge, the user's port choice stored by an
// earlier run.
class EndToEnd
{
public:
    void setUp(Road road)
    {
        alerts.clear();
        setAlertFunction(recordAlert);
        connection = connect(road);
        ASSERT_EQ(connection->failure(), "");
        // Quick restarts: the loader's countdown after the reset is longer.
        device().setResetSilence(50ms);

        studio = new PStudio;
        ASSERT_TRUE(studio->startStudio());
        ASSERT_TRUE(PDirectMusicDevice::createBackEnds());
        PDevice* backEnd = studio->findDeviceByName(String(connection->backEnd()));
        ASSERT_NE(backEnd, nullptr);
        PPort* deviceOut = backEnd->findPort(nullptr, connection->outputName(), true);
        PPort* deviceIn = backEnd->findPort(nullptr, connection->inputName(), false);
        ASSERT_NE(deviceOut, nullptr);
        ASSERT_NE(deviceIn, nullptr);
        {
            SharedRef<PMidiDevice> chooser{new PMidiDevice("QuellbridgeLoader", nullptr)};
            chooser->storePortChoice(deviceIn, deviceOut);
        }

        ASSERT_TRUE(PQuellbridgeLoader::createInStudio());
        loader =
            dynamic_cast<PQuellbridgeLoader*>(studio->findDeviceByName(ConstString(u"QuellbridgeLoader")));
        ASSERT_NE(loader, nullptr);
        ASSERT_TRUE(PPort::isConnectedTo(loader->getInput(0), deviceIn));
        ASSERT_TRUE(PPort::isConnectedTo(loader->getOutput(0), deviceOut));
        PQuellbridgeLoader::Timing timing;
        timing.afterStart = 10;
        // Long enough for a loaded machine; the faults that let a wait run
        // out cost it once.
        timing.dataAckTimeout = 2000;
        timing.beforeEnd = 10;
        timing.endAckTimeout = 2000;
        timing.afterEnd = 50;
        timing.resetStep = 20;
        timing.beforeQuery = 10;
        loader->setTiming(timing);
    }

    void tearDown()
    {
        if (studio)
        {
            studio->stopStudio();
            studio->removeAllDevices();
            studio->release();
            studio = nullptr;
        }
        FDefaultPool::instance().remove("QuellbridgeLoader", 0);
        connection.reset();
        setAlertFunction(nullptr);
    }

    // Chooses the file of firmwareFile, written to disk, and both images.
    void chooseFile()
    {
        folder.write("release.chf", firmwareFile(software, hardware).text());
        auto* firmware = new PQuellbridgeFirmware(
            FNPath(ConstString(folder.windows("release.chf").c_str()), FPath::kFile));
        loader->showFirmwareInfo(firmware);
        firmware->release();
        loader->setImageChoice(true, true);
    }

    void uploadOnThread()
    {
        ASSERT_TRUE(loader->startUploadThread());
        while (!loader->waitForUploadThread(5))
            runIdle();
        runIdle();
    }

    std::string valueText(const char* name)
    {
        String out;
        loader->getValues()->toStringByName(name, out);
        return text8(out);
    }

    sim::QuellbridgeDevice& device() { return connection->device(); }

    TempFolder folder;
    std::unique_ptr<QuellbridgeConnection> connection;
    PStudio* studio = nullptr;
    PQuellbridgeLoader* loader = nullptr;
    Bytes software;
    Bytes hardware;
};

class LoaderEndToEnd : public ::testing::TestWithParam<Road>, protected EndToEnd
{
protected:
    void SetUp() override { setUp(GetParam()); }
    void TearDown() override { tearDown(); }
};
} // namespace

TEST_P(LoaderEndToEnd, TheStartUpLoaderUploadsAFileAndReadsTheNewVersionBack)
{
    EXPECT_TRUE(loader->hasNodeFlag(PDevice::kNotRemovable));
    EXPECT_TRUE(loader->queryVersion());
    EXPECT_EQ(valueText("qbridgeSoftwareVersion"), "01.02 - 22/04/07");

    chooseFile();
    EXPECT_EQ(valueText("firmwareSoftwareVersion"), "03.04 - 19/05/02");
    uploadOnThread();

    EXPECT_EQ(device().softwareImage(), software);
    EXPECT_EQ(device().hardwareImage(), hardware);
    EXPECT_EQ(device().resetCount(), 1);
    EXPECT_EQ(device().acknowledgementsSent(), kSoftwareAcks + kHardwareAcks);
    EXPECT_EQ(valueText("qbridgeSoftwareVersion"), "03.04 - 19/05/02");
    EXPECT_EQ(valueText("firmwareUploadStatus"), "");
    EXPECT_FALSE(loader->isBusy());
    EXPECT_EQ(alerts, std::vector<std::string>{"Firmware Upload was successful."});
}

INSTANTIATE_TEST_SUITE_P(Road, LoaderEndToEnd, ::testing::Values(Road::DirectMusic, Road::Multimedia),
                         [](const auto& info) { return roadName(info.param); });

namespace
{
// What goes wrong on the road, and what the upload must make of it.
struct Fault
{
    const char* name;
    // Sets the fault up on the device of a road.
    void (*arrange)(sim::QuellbridgeDevice& device);
    bool onlyWithUsbBus;
    // The alert of the failed upload: which image failed, then why (null:
    // the reason depends on the road's timing, but there is one).
    const char* failure;
    const char* reason;
    // The fault is over when the upload has failed: the next upload
    // succeeds.
    bool passes;
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

const char* const kStrays =
    "The Quellbridge sent confirmations that did not belong to the messages sent, so the "
    "image may not have arrived whole.";

const Fault faults[] = {
    {"DroppedDataAcknowledgement", [](sim::QuellbridgeDevice& d) { d.setAckFault(AckFault::Drop, 2); }, false,
     "Software Upload failed.", "The Quellbridge did not confirm data message 2 of 143 in time.", true},
    {"DroppedEndAcknowledgementOfTheHardwareImage",
     [](sim::QuellbridgeDevice& d) { d.setAckFault(AckFault::Drop, kSoftwareAcks + kHardwareAcks); }, false,
     "Hardware Upload failed.", "The Quellbridge did not confirm the end of the image in time.", true},
    {"DuplicatedAcknowledgement", [](sim::QuellbridgeDevice& d) { d.setAckFault(AckFault::Duplicate, 5); },
     false, "Software Upload failed.", kStrays, true},
    // Its acknowledgement would come in the middle of the next upload.
    {"LateAcknowledgement", [](sim::QuellbridgeDevice& d) { d.setAckFault(AckFault::Late, 3, 3000ms); },
     false, "Software Upload failed.", "The Quellbridge did not confirm data message 3 of 143 in time.",
     false},
    // A failed transfer loses what it carries; the driver's pipes go on.
    {"StalledOutTransfer",
     [](sim::QuellbridgeDevice& d) { d.failTransfers(false, 1, sim::UsbHandshake::Stall); }, true,
     "Software Upload failed.", nullptr, true},
    {"DeviceUnpluggedDuringTheUpload", [](sim::QuellbridgeDevice& d) { d.unplugAfterOutPackets(200); }, true,
     "Software Upload failed.", nullptr, false},
};

class LoaderEndToEndFault : public ::testing::TestWithParam<std::tuple<Road, Fault>>, protected EndToEnd
{
protected:
    void SetUp() override { setUp(std::get<Road>(GetParam())); }
    void TearDown() override { tearDown(); }
};
} // namespace

TEST_P(LoaderEndToEndFault, AFailedUploadSaysWhyAndNeverReportsSuccess)
{
    const Fault& fault = std::get<Fault>(GetParam());
    if (fault.onlyWithUsbBus && !connection->hasUsbBus())
        GTEST_SKIP() << "a fault of the USB bus";
    chooseFile();
    fault.arrange(device());

    uploadOnThread();

    ASSERT_EQ(alerts.size(), 1u);
    const std::size_t paragraph = alerts[0].find("\n\n");
    ASSERT_NE(paragraph, std::string::npos) << "no reason: " << alerts[0];
    EXPECT_EQ(alerts[0].substr(0, paragraph), fault.failure);
    const std::string reason = alerts[0].substr(paragraph + 2);
    EXPECT_FALSE(reason.empty());
    if (fault.reason)
    {
        EXPECT_EQ(reason, fault.reason);
    }
    EXPECT_EQ(valueText("firmwareUploadStatus"), "Firmware Upload failed.");
    EXPECT_EQ(device().resetCount(), 0);
    EXPECT_TRUE(device().softwareImage().empty());
    EXPECT_FALSE(loader->isBusy());
    if (!fault.passes)
        return;

    alerts.clear();
    uploadOnThread();
    EXPECT_EQ(alerts, std::vector<std::string>{"Firmware Upload was successful."});
    EXPECT_EQ(device().softwareImage(), software);
    EXPECT_EQ(device().hardwareImage(), hardware);
    EXPECT_EQ(device().resetCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Road, LoaderEndToEndFault,
    ::testing::Combine(::testing::Values(Road::DirectMusic, Road::Multimedia), ::testing::ValuesIn(faults)),
    [](const auto& info)
    { return roadName(std::get<Road>(info.param)) + "_" + std::get<Fault>(info.param).name; });
