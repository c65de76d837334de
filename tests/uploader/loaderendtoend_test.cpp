// The uploader's whole road: the loader made by its start-up procedure in
// the studio, its ports joined to the stored choice, a firmware file read
// from disk, the upload on the loader thread while the main thread does its
// idle processing, and the simulated Quellbridge taking the images, resetting
// and reporting its new version.

#include "uploader/pquellbridgeloader.h"

#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "files/fdefaultpool.h"
#include "files/fnpath.h"
#include "files/useralert.h"
#include "tests/platform/tempfolder.h"
#include "tests/uploader/firmwarefilewriter.h"
#include "tests/uploader/quellbridgeportdevice.h"
#include "ui/values/uvaluecontainer.h"
#include "uploader/pquellbridgefirmware.h"
#include "uploader/pstudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Bytes = FirmwareFileWriter::Bytes;

std::vector<std::string> alerts;

std::string text8(const ConstString& text)
{
    return String(text).text8();
}

void recordAlert(const ConstString& text)
{
    alerts.push_back(text8(text));
}

void runIdle()
{
    FMessenger::instance()->deliverPosted();
    UpdateHandler::instance()->deliverDeferred(nullptr);
}

std::string valueText(PQuellbridgeLoader& loader, const char* name)
{
    String out;
    loader.getValues()->toStringByName(name, out);
    return text8(out);
}

// The firmware file: a software image whose version header says 3.04 of
// 19/05/02, and a hardware image.
FirmwareFileWriter firmwareFile(Bytes& software, Bytes& hardware)
{
    software = FirmwareFileWriter::rawSoftware(2000, 3, 4, 0x25, 0x19);
    hardware.resize(777);
    for (std::size_t i = 0; i < hardware.size(); ++i)
        hardware[i] = static_cast<std::uint8_t>(i * 31 + 7);
    FirmwareFileWriter file;
    file.containerHeader()
        .versions({2, 0, 1, 2, 3}, {}, {3, 4, 19, 5, 2})
        .image("SWDT", "SWCS", software)
        .image("HWDT", "HWCS", hardware);
    return file;
}
} // namespace

TEST(LoaderEndToEnd, TheStartUpLoaderUploadsAFileToTheDeviceOfTheStoredPorts)
{
    alerts.clear();
    setAlertFunction(recordAlert);
    TempFolder folder;
    SharedRef<PStudio> studio{new PStudio};
    ASSERT_TRUE(studio->startStudio());
    auto* quellbridge = new QuellbridgePortDevice;
    ASSERT_TRUE(studio->addDevice(quellbridge, 0));
    {
        // The user's choice of an earlier run.
        SharedRef<PMidiDevice> chooser{new PMidiDevice("QuellbridgeLoader", nullptr)};
        chooser->storePortChoice(quellbridge->getOutput(0), quellbridge->getInput(0));
    }

    ASSERT_TRUE(PQuellbridgeLoader::createInStudio());
    auto* loader =
        dynamic_cast<PQuellbridgeLoader*>(studio->findDeviceByName(ConstString(u"QuellbridgeLoader")));
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->hasNodeFlag(PDevice::kNotRemovable));
    EXPECT_TRUE(PPort::isConnectedTo(loader->getInput(0), quellbridge->getOutput(0)));
    EXPECT_TRUE(PPort::isConnectedTo(loader->getOutput(0), quellbridge->getInput(0)));
    PQuellbridgeLoader::Timing timing;
    timing.afterStart = 10;
    timing.beforeEnd = 10;
    timing.afterEnd = 20;
    timing.resetStep = 20;
    timing.beforeQuery = 10;
    loader->setTiming(timing);

    EXPECT_TRUE(loader->queryVersion());
    EXPECT_EQ(valueText(*loader, "qbridgeSoftwareVersion"), "01.02 - 22/04/07");

    Bytes software;
    Bytes hardware;
    folder.write("release.chf", firmwareFile(software, hardware).text());
    auto* firmware =
        new PQuellbridgeFirmware(FNPath(ConstString(folder.windows("release.chf").c_str()), FPath::kFile));
    loader->showFirmwareInfo(firmware);
    firmware->release();
    loader->setImageChoice(true, true);
    EXPECT_EQ(valueText(*loader, "firmwareSoftwareVersion"), "03.04 - 19/05/02");

    ASSERT_TRUE(loader->startUploadThread());
    while (!loader->waitForUploadThread(5))
        runIdle();
    runIdle();

    EXPECT_EQ(quellbridge->device().softwareImage(), software);
    EXPECT_EQ(quellbridge->device().hardwareImage(), hardware);
    EXPECT_EQ(quellbridge->device().resetCount(), 1);
    EXPECT_EQ(valueText(*loader, "qbridgeSoftwareVersion"), "03.04 - 19/05/02");
    EXPECT_EQ(alerts, std::vector<std::string>{"Firmware Upload was successful."});

    studio->stopStudio();
    studio->removeAllDevices();
    FDefaultPool::instance().remove("QuellbridgeLoader", 0);
    setAlertFunction(nullptr);
}
