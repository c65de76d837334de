/*
 * Uploads firmware images to a Quellbridge over a MIDI output and input and shows the progress in
 * a container of values. An upload runs as one blocking sequence: software image, hardware image,
 * reset, version read back. Every data message waits for its confirmation before the next one
 * goes. Answers take another path: the input's event handler passes them to the reply pairing,
 * which wakes the sender waiting there. Alerts and the success notice are posted as messages to
 * the loader itself, while atomic flags and a wake event carry the busy state, the image choice
 * and a stop request between threads.
 */
#include "uploader/pquellbridgeloader.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/mainthread.h"
#include "base/onetimeprocedure.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "platform/win32.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvaluecontainer.h"
#include "uploader/pmidiinput.h"
#include "uploader/pmidioutput.h"
#include "uploader/pportgraphlock.h"
#include "uploader/pquellbridgefirmware.h"
#include "uploader/pquellbridgeloaderthread.h"
#include "uploader/pstudio.h"
#include "uploader/psysexevent.h"

MetaClass PQuellbridgeLoader::metaClassRecord("PQuellbridgeLoader", createObject<PQuellbridgeLoader>, nullptr,
                                              &PMidiDevice::metaClassRecord);

namespace
{
using namespace QuellbridgeProtocol;

// Both names are posted by the loader to itself and matched in receiveMessage, so sender and
// handler must use the same constant.
const char* const kSuccessMessage = "FirmwareUploadSuccessful";
const char* const kAlertMessage = "ShowUploadAlert";

TranslatedText successText("Firmware Upload was successful.");
TranslatedText noFirmwareText("There is no valid firmware file selected.");
TranslatedText softwareFailedText("Software Upload failed.");
TranslatedText hardwareFailedText("Hardware Upload failed.");
TranslatedText uploadFailedText("Firmware Upload failed.");
TranslatedText noImageText("The file holds no image that can be uploaded.");
// Why an image failed, below the image's failure text.
TranslatedText noDataAckText("The Quellbridge did not confirm data message %d of %d in time.");
TranslatedText noEndAckText("The Quellbridge did not confirm the end of the image in time.");
TranslatedText strayAckText(
    "The Quellbridge sent confirmations that did not belong to the messages sent, so the image may not have "
    "arrived whole.");
TranslatedText uploadingText("Uploading Firmware");
TranslatedText resettingText("Resetting Quellbridge");
// Takes one integer, the seconds left; a translation has to keep that placeholder.
TranslatedText countdownFormat(" ~ %d sec");
TranslatedText notVerifiedText("not verified");

// Numbers and date parts are padded to two digits. Major 1, minor 2 and the packed date 0x2A65 (21
// << 9 | 3 << 5 | 5) give "01.02 - 05/03/21".
void formatVersion(String& out, const PQuellbridgeFirmware::VersionEntry& entry)
{
    out.printf8("%02d.%02d - %02d/%02d/%02d", entry.major, entry.minor, entry.day(), entry.month(),
                entry.year());
}
} // namespace

namespace
{
OneTimeProcedure createLoaderProcedure(true, PQuellbridgeLoader::createInStudio, "PQuellbridgeLoader", 50);
} // namespace

// A missing studio is answered with true as well, so it does not count as a failure here. When the
// studio refuses the device, the loader's first reference is dropped, which would otherwise leak
// it.
bool PQuellbridgeLoader::createInStudio()
{
    PStudio* studio = PStudio::instance();
    if (!studio)
        return true;
    auto* loader = new PQuellbridgeLoader;
    if (!studio->addDevice(loader, kNotRemovable))
        loader->release();
    return true;
}

// The loader passes itself to the input as the receiver of its events; the destructor has to take
// that back before the object goes.
PQuellbridgeLoader::PQuellbridgeLoader() : PMidiDevice("QuellbridgeLoader", nullptr)
{
    addInput(new PMidiInput(this, "QuellbridgeLoader Input", this, nullptr, nullptr), true);
    addOutput(new PMidiOutput(this, "QuellbridgeLoader Output", nullptr), true);
    createValues();
}

// The order of the teardown matters: the upload thread ends first because it uses the ports, the
// firmware and the values, then the ports are silenced, then queued messages are dropped, and the
// values go last.
PQuellbridgeLoader::~PQuellbridgeLoader()
{
    if (thread)
    {
        thread->requestStop();
        // Every wait of the upload ends on the request, so the thread ends
        // within one step; nothing it uses may go before it has.
        while (!thread->waitForEnd(kThreadEndWaitMs))
            OutputDebugStringA("PQuellbridgeLoader: waiting for the loader thread to end\n");
        delete thread;
        thread = nullptr;
    }
    // Whatever still feeds the input (a device that talks while the loader
    // goes, active or not) is let go first; the unlinks and the receiver's
    // change each wait for a delivery in flight, so no input thread calls
    // into the loader once they returned.
    if (PPort* output = getOutput(0))
        output->disconnectAll();
    if (PPort* input = getInput(0))
    {
        input->disconnectAll();
        static_cast<PMidiInput*>(input)->setReceiver(nullptr, nullptr);
    }
    // An alert or success message from the upload may still be queued for this object. The thread
    // has ended by now, so it can post no further one after the cancel.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(this);
    // Null releases the firmware and clears its texts. That writes into the values, so it must
    // come before they are released.
    showFirmwareInfo(nullptr);
    values->release();
}

void PQuellbridgeLoader::createValues()
{
    values = new UValueContainer;
    values->addStringValue(this, kCoreVersionTag, "qbridgeCoreVersion");
    values->addStringValue(this, kHardwareVersionTag, "qbridgeHardwareVersion");
    values->addStringValue(this, kSoftwareVersionTag, "qbridgeSoftwareVersion");
    values->addStringValue(this, kFileDateTag, "firmwareFileDate");
    values->addStringValue(this, kFileHardwareVersionTag, "firmwareHardwareVersion");
    values->addStringValue(this, kFileSoftwareVersionTag, "firmwareSoftwareVersion");
    values->addStringValue(this, kStatusTag, "firmwareUploadStatus");
    // This value and the next are set as the integers 0 and 1; those above are texts, written
    // through setText.
    values->addValue(this, kStatusVisibleTag, "firmwareUploadStatusVisible");
    values->addValue(this, kUploadProcessTag, "firmwareUploadProcess");
}

// The base class is asked first and any non-zero answer of its own wins. A value is returned as
// its pointer cast to an integer, so 0 stands for no answer.
std::intptr_t PQuellbridgeLoader::query(std::int32_t kind, std::int32_t indexOrTag, const char* name)
{
    if (const std::intptr_t answer = PMidiDevice::query(kind, indexOrTag, name))
        return answer;
    if (kind == kValueByName)
        return reinterpret_cast<std::intptr_t>(values->findValue(name));
    return 0;
}

std::int32_t PQuellbridgeLoader::receiveMessage(FMessage* message)
{
    if (message && message->isNamed(kSuccessMessage))
    {
        showAlert(successText.text(), AlertKind::Information);
        return 1;
    }
    if (message && message->isNamed(kAlertMessage))
    {
        showAlert(message->getString16("Text"));
        // The flag is stored before the signal because the thread waiting in alert checks it on
        // waking. The other way round it could find the flag still false and wait again with no
        // further signal to come.
        alertShown.store(true);
        threadWake.signal();
        return 1;
    }
    return PMidiDevice::receiveMessage(message);
}

// The parameter hides the inherited method changed, which is called from announceChange instead.
void PQuellbridgeLoader::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed && changed == values->getValueByTag(kUploadProcessTag) && message == UValue::kChanged)
    {
        announceChange();
        return;
    }
    PMidiDevice::updateFrom(changed, message);
}

// The upload sets values from its own thread. There the notice is deferred, so that dependents are
// not called directly from that thread.
void PQuellbridgeLoader::announceChange()
{
    if (isMainThread())
        changed(UValue::kChanged);
    else
        deferChanged(UValue::kChanged);
}

bool PQuellbridgeLoader::fromConnectedDevice(PEvent* event) const
{
    // The first connection is the device's port that activation joined
    // (PMidiDevice); whatever else feeds the input is not the device.
    const PPort* input = getInput(0);
    const CmObject* source = event->getSourceObject();
    // Held over both the count and the lookup, so that the first connection cannot go away between
    // them.
    const PPortGraphLock::Reading reading;
    return input && source && input->countConnections() > 0 && input->getConnection(0) == source;
}

// Replies are only handed on here; the sender blocked in replies.wait does the rest. A null event
// fails the cast and is turned away before fromConnectedDevice would use it.
std::int32_t PQuellbridgeLoader::onMidiEvent(void*, PEvent* event)
{
    auto* sysex = dynamic_cast<PSysexEvent*>(event);
    if (!sysex || !fromConnectedDevice(event))
        return 0;
    const std::uint8_t* bytes = sysex->getBytes();
    const std::int32_t length = sysex->getSize();
    // Five bytes is the shortest message in which the kind at index 3 and the closing 0xF7 at
    // index 4 are separate bytes, so the reads at 1 and 3 stay in range.
    if (!bytes || length < 5 || bytes[1] != kManufacturer || bytes[length - 1] != 0xF7)
        return 0;
    if (bytes[3] == kVersionReply)
    {
        DeviceVersions versions;
        return readVersionReply(bytes, length, versions) && replies.versionReplyArrived(versions) ? 1 : 0;
    }
    // A confirmation still returns 0, as an unknown message does; 1 is kept for a version reply
    // that was readable and accepted.
    if (isAcknowledgement(bytes, length))
        replies.acknowledgementArrived();
    return 0;
}

// A tag without a string value is ignored.
void PQuellbridgeLoader::setText(std::int32_t tag, const ConstString& text)
{
    if (auto* value = dynamic_cast<UStringValue*>(values->getValueByTag(tag)))
        value->setString(text);
}

// Keeps a reference of its own to a valid firmware, so the caller's reference remains the
// caller's. Null and a refused file are treated alike: the old firmware goes and its texts are
// emptied.
void PQuellbridgeLoader::showFirmwareInfo(PQuellbridgeFirmware* newFirmware)
{
    if (newFirmware && (newFirmware->getFlags() & PQuellbridgeFirmware::kValid))
    {
        // Taken before the old one is released: if the same firmware is passed again, releasing
        // first could destroy it.
        newFirmware->addRef();
        if (firmware)
            firmware->release();
        firmware = newFirmware;
        String text;
        firmware->getFileText(text);
        setText(kFileDateTag, text);
        firmware->getHardwareVersionText(text);
        setText(kFileHardwareVersionTag, text);
        firmware->getSoftwareVersionText(text);
        setText(kFileSoftwareVersionTag, text);
        return;
    }
    if (firmware)
        firmware->release();
    firmware = nullptr;
    setText(kFileDateTag, "");
    setText(kFileSoftwareVersionTag, "");
    setText(kFileHardwareVersionTag, "");
}

void PQuellbridgeLoader::showDeviceVersions(const DeviceVersions* versions)
{
    if (!versions)
    {
        setText(kCoreVersionTag, "");
        setText(kHardwareVersionTag, "");
        setText(kSoftwareVersionTag, "");
        return;
    }
    String text;
    formatVersion(text, versions->core);
    setText(kCoreVersionTag, text);
    // The hardware version is a single number without a date, so formatVersion does not fit it.
    text.printf8("%02d", versions->hardware);
    setText(kHardwareVersionTag, text);
    formatVersion(text, versions->software);
    setText(kSoftwareVersionTag, text);
}

// An empty text also hides the status, so callers clear and hide it in one call.
void PQuellbridgeLoader::setStatusText(const ConstString& text)
{
    values->setIntValue(kStatusVisibleTag, text.isEmpty() ? 0 : 1);
    setText(kStatusTag, text);
}

// Replaces both choice bits in one atomic step and leaves the others, such as kBusy, which the
// upload thread may change at the same moment. A failed exchange reloads flags, and wanted is then
// worked out anew from them.
void PQuellbridgeLoader::setImageChoice(bool software, bool hardware)
{
    std::uint32_t flags = loaderFlags.load();
    std::uint32_t wanted;
    do
    {
        wanted = flags & ~(kSoftwareChosen | kHardwareChosen);
        wanted |= (software ? kSoftwareChosen : 0) | (hardware ? kHardwareChosen : 0);
    } while (!loaderFlags.compare_exchange_weak(flags, wanted));
}

// Returns false while an upload is busy, when the previous thread does not end in time, or when no
// new thread can be started.
bool PQuellbridgeLoader::startUploadThread()
{
    if (isBusy())
        return false;
    if (thread)
    {
        // The previous upload has cleared the busy flag; its thread may be
        // in its last steps still.
        if (!thread->waitForEnd(kThreadEndWaitMs))
            return false;
        delete thread;
        thread = nullptr;
    }
    // Busy before the thread runs, so that a second start in the meantime
    // finds it so.
    loaderFlags.fetch_or(kBusy);
    thread = new PQuellbridgeLoaderThread(*this);
    if (!thread->start())
    {
        // performUpload, which clears the flag at its end, will not run now, so it is cleared
        // here; otherwise every later start would be refused.
        loaderFlags.fetch_and(~kBusy);
        delete thread;
        thread = nullptr;
        return false;
    }
    return true;
}

// True also when there is no thread. An ended thread object is not deleted here; the next start or
// the destructor does that.
bool PQuellbridgeLoader::waitForUploadThread(std::int32_t milliseconds)
{
    return !thread || thread->waitForEnd(milliseconds);
}

void PQuellbridgeLoader::sendSysex(const std::uint8_t* bytes, std::int32_t count)
{
    PPort* output = getOutput(0);
    if (!output || !bytes)
        return;
    auto* event = new PSysexEvent(bytes, count);
    if (!event)
        return;
    event->setSourceObject(this);
    // An event that holds no bytes is not sent, but it is still released below.
    if (event->getSize() > 0)
        output->sendEvent(event);
    event->release();
}

void PQuellbridgeLoader::sendUploadStart()
{
    std::uint8_t message[kMessageCapacity];
    // makeCommand fills the buffer and returns its length. Arguments are evaluated before the
    // call, so sendSysex finds the buffer filled.
    sendSysex(message, makeCommand(kUploadStart, message));
}

// Sends without waiting for a confirmation, unlike the data messages of uploadImage.
void PQuellbridgeLoader::sendDataPacket(const std::uint8_t* data, std::int32_t count, std::uint8_t command)
{
    std::uint8_t message[kMessageCapacity];
    sendSysex(message, makeDataMessage(command, data, count, message));
}

// Refused during an upload, because both would set what the same reply pairing expects.
// performUpload calls queryVersionNow directly, as its own busy flag would block it here.
bool PQuellbridgeLoader::queryVersion()
{
    if (isBusy())
        return false;
    return queryVersionNow();
}

bool PQuellbridgeLoader::queryVersionNow()
{
    showDeviceVersions(nullptr);
    std::uint8_t message[kMessageCapacity];
    const std::int32_t length = makeCommand(kVersionQuery, message);
    // Set before sending, so that a reply arriving at once already finds someone expecting it.
    replies.expect(PQuellbridgeReplies::Expected::VersionReply);
    sendSysex(message, length);
    if (replies.wait(timing.versionReplyTimeout))
    {
        // The record stays with the reply pairing, under its lock: the
        // loader thread and the main thread both query.
        const DeviceVersions versions = replies.lastVersions();
        showDeviceVersions(&versions);
        return true;
    }
    setText(kCoreVersionTag, notVerifiedText.text());
    setText(kHardwareVersionTag, notVerifiedText.text());
    setText(kSoftwareVersionTag, notVerifiedText.text());
    return false;
}

bool PQuellbridgeLoader::sendAndWaitForAck(const std::uint8_t* message, std::int32_t length,
                                           std::int32_t timeout)
{
    replies.expect(PQuellbridgeReplies::Expected::Acknowledgement);
    sendSysex(message, length);
    return replies.wait(timeout);
}

// Skipped means not chosen or not in the file, and lets the upload go on; Failed ends it. A stop
// request gives Failed without an alert.
PQuellbridgeLoader::ImageResult PQuellbridgeLoader::uploadImage(std::int32_t index)
{
    if (!firmware)
    {
        alert(noFirmwareText.text());
        return ImageResult::Failed;
    }
    const std::uint32_t chosen =
        index == PQuellbridgeFirmware::kSoftwareImage ? kSoftwareChosen : kHardwareChosen;
    if (!(loaderFlags.load() & chosen))
        return ImageResult::Skipped;
    setStatusText(uploadingText.text());
    // The bytes remain the firmware's, so the firmware must stay in place until the last message
    // is built.
    const std::uint8_t* image = nullptr;
    std::int32_t imageLength = 0;
    if (!firmware->getImage(index, image, imageLength) || imageLength <= 0)
    {
        setStatusText("");
        return ImageResult::Skipped;
    }
    const std::uint8_t command =
        index == PQuellbridgeFirmware::kSoftwareImage ? kSoftwareData : kHardwareData;

    sendUploadStart();
    if (!pause(timing.afterStart))
        return ImageResult::Failed;
    // What the device answered to the start, or late to anything before,
    // belongs to no message of this image.
    replies.beginImage();
    std::uint8_t message[kMessageCapacity];
    String status;
    // Rounds up, so a part-filled last message counts; the end message does not. At 14 bytes a
    // message, 192 bytes give (192 + 13) / 14 = 14.
    const std::int32_t messageCount = (imageLength + kMaxDataBytes - 1) / kMaxDataBytes;
    std::int32_t number = 0;
    for (std::int32_t sent = 0; sent < imageLength;)
    {
        // In that example 13 messages carry 182 bytes and the last one the remaining 10.
        const std::int32_t count = imageLength - sent < kMaxDataBytes ? imageLength - sent : kMaxDataBytes;
        const std::int32_t length = makeDataMessage(command, image + sent, count, message);
        ++number;
        // A missing confirmation ends the image at once; nothing is sent again.
        if (!sendAndWaitForAck(message, length, timing.dataAckTimeout))
        {
            String reason;
            reason.printChecked(ConstString(noDataAckText.text()), number, messageCount);
            return imageFailed(index, reason);
        }
        sent += count;
        // The status is the number of bytes sent so far, in hexadecimal: "0E" after 14 bytes, "C0"
        // after 192.
        status.printf8("%02X", static_cast<unsigned>(sent));
        setStatusText(status);
    }
    if (!pause(timing.beforeEnd))
        return ImageResult::Failed;
    // A data message with the image's command but no data marks the end of the image.
    const std::int32_t length = makeDataMessage(command, nullptr, 0, message);
    if (!sendAndWaitForAck(message, length, timing.endAckTimeout))
        return imageFailed(index, String(noEndAckText.text()));
    if (!pause(timing.afterEnd))
        return ImageResult::Failed;
    // Looked at after the last pause, so that confirmations arriving late are counted too. A stray
    // one may have been taken for the answer to a message, so the image cannot be reported as
    // sent.
    if (replies.strays() != 0)
        return imageFailed(index, String(strayAckText.text()));
    setStatusText("");
    return ImageResult::Sent;
}

// Returns Failed in every case, so callers can return its result directly. A stop request also
// ends the wait for a confirmation; that is no fault of the device, and so nothing is shown.
PQuellbridgeLoader::ImageResult PQuellbridgeLoader::imageFailed(std::int32_t index, const String& reason)
{
    if (stopping.load())
        return ImageResult::Failed;
    String text(index == PQuellbridgeFirmware::kSoftwareImage ? softwareFailedText.text()
                                                              : hardwareFailedText.text());
    text.append16(u"\n\n");
    text.append(reason);
    alert(text.text16());
    setStatusText(uploadFailedText.text());
    return ImageResult::Failed;
}

// No confirmation is awaited; the six steps merely give the device time and count down, the first
// text ending in " ~ 6 sec". When stopped it returns early, and performUpload clears the text left
// behind.
void PQuellbridgeLoader::resetDevice()
{
    std::uint8_t message[kMessageCapacity];
    sendSysex(message, makeCommand(kReset, message));
    String text;
    for (std::int32_t seconds = 6; seconds >= 1; --seconds)
    {
        text.assign16(resettingText.text());
        String countdown;
        countdown.printChecked(countdownFormat.text(), seconds);
        text.append(countdown);
        setStatusText(text);
        if (!pause(timing.resetStep))
            return;
    }
}

// A failed software image ends the upload before the hardware image and the reset. One image sent
// and the other skipped is enough for a reset.
bool PQuellbridgeLoader::performUpload()
{
    loaderFlags.fetch_or(kBusy);
    setUploadProcess(true);
    bool success = false;
    const ImageResult software = uploadImage(PQuellbridgeFirmware::kSoftwareImage);
    if (software != ImageResult::Failed)
    {
        const ImageResult hardware = uploadImage(PQuellbridgeFirmware::kHardwareImage);
        if (hardware != ImageResult::Failed)
        {
            if (software == ImageResult::Sent || hardware == ImageResult::Sent)
            {
                resetDevice();
                setStatusText("");
                // The version read back shows what the device took; it does
                // not decide the outcome.
                if (pause(timing.beforeQuery))
                {
                    static_cast<void>(queryVersionNow());
                    // A stop during the version query withholds the success; a missing reply does
                    // not.
                    success = !stopping.load();
                }
            }
            else
            {
                // Nothing was sent: a failure, told as every other one is.
                String text(uploadFailedText.text());
                text.append16(u"\n\n");
                text.append16(noImageText.text());
                alert(text.text16());
                setStatusText(uploadFailedText.text());
            }
        }
    }
    // Cleared before the change is announced, so that a dependent reacting to the end finds the
    // loader free.
    loaderFlags.fetch_and(~kBusy);
    setUploadProcess(false);
    if (success)
    {
        // Posted rather than shown, as this may be the upload thread; receiveMessage shows it
        // later and nothing here waits for it.
        if (FMessenger* messenger = FMessenger::instance())
            messenger->post(this, new FMessage(kSuccessMessage));
    }
    return success;
}

void PQuellbridgeLoader::setUploadProcess(bool running)
{
    values->setIntValue(kUploadProcessTag, running ? 1 : 0);
    announceChange();
}

bool PQuellbridgeLoader::pause(std::int32_t milliseconds)
{
    // A signal left from an alert must not cut the pause short; a stop
    // request after the reset still wakes it.
    threadWake.reset();
    // The reset may have wiped the signal of an earlier stop request, but interruptUpload stores
    // the flag before it signals, so such a request is found here.
    if (stopping.load())
        return false;
    // Zero skips the wait, leaving just the check for a stop. The result is ignored because the
    // flag, not the cause of waking, decides.
    if (milliseconds > 0)
        static_cast<void>(threadWake.waitTimeout(milliseconds));
    return !stopping.load();
}

// On another thread this blocks until the main thread has handled the message. On the main thread
// it shows the alert directly, since waiting there would hold up the very thread that has to
// handle it.
void PQuellbridgeLoader::alert(const char16_t* text)
{
    FMessenger* messenger = FMessenger::instance();
    if (isMainThread() || !messenger)
    {
        showAlert(text);
        return;
    }
    // Cleared before posting; a flag left from an earlier alert would end the wait at once, and
    // clearing it later could lose the answer.
    alertShown.store(false);
    threadWake.reset();
    auto* message = new FMessage(kAlertMessage);
    message->setString16("Text", text);
    messenger->post(this, message);
    // A stop request must end this wait too: the destructor may be waiting for this thread and
    // cannot show the alert meanwhile.
    while (!alertShown.load() && !stopping.load())
        threadWake.wait();
}

// The flag comes first, so that whoever wakes sees it. The cancel ends a wait for a reply; the
// signal ends a pause or a wait for an alert.
void PQuellbridgeLoader::interruptUpload()
{
    stopping.store(true);
    replies.cancel();
    threadWake.signal();
}
