#pragma once

// PQuellbridgeLoader: the device through which the uploader reaches the
// Quellbridge. A MIDI device of the studio ("QuellbridgeLoader") with one
// MIDI input ("QuellbridgeLoader Input", whose receiver is the loader) and
// one MIDI output ("QuellbridgeLoader Output"), which the user joins to the
// device's system ports. It holds the chosen firmware, the values the
// uploader's dialog shows, the pairing of the device's answers with the
// messages waiting for them (PQuellbridgeReplies) and the loader thread
// that runs a whole upload (PQuellbridgeLoaderThread).
//
// An upload: for the software image (command 0x04), then the hardware image
// (0x02), each when it is chosen and present, the upload start, the image
// in data messages of at most 14 bytes, each waiting for its
// acknowledgement, and the end message, waiting for its acknowledgement;
// then the reset, a countdown while the device restarts and a version query.
// A lost, late or surplus acknowledgement fails the image (see
// PQuellbridgeReplies); an upload that sent no image fails too, with the
// alert "Firmware Upload failed." as every failure has one. Success is
// reported at idle on the main thread ("FirmwareUploadSuccessful").
//
// Answers are taken only from the port the loader's input is connected to
// (the event's source), and only complete messages.
//
// Threads:
// - Main thread: construction, destruction, the device operations,
//   showFirmwareInfo, the image choice, startUploadThread, queryVersion (a
//   check on demand, refused while an upload runs), receiveMessage.
// - Loader thread: performUpload and what it calls (uploadImage,
//   resetDevice, the query after the reset). Its value changes reach the
//   dependents at idle on the main thread; its alerts are shown by the main
//   thread (posted through the messenger) while it waits.
// - MIDI input thread: onMidiEvent, which only hands what arrived to the
//   reply pairing.
// The busy flag is atomic. Destroying the loader stops a running upload
// and waits for its thread first, then unlinks its ports and lets go of its
// input's receiver, which waits for a delivery in flight: no input arrives
// while it goes, whatever the order in which the studio stops.

#include "base/fsyncevent.h"
#include "uploader/imidieventreceiver.h"
#include "uploader/pmididevice.h"
#include "uploader/pquellbridgeprotocol.h"
#include "uploader/pquellbridgereplies.h"

#include <atomic>
#include <cstdint>

class PQuellbridgeFirmware;
class PQuellbridgeLoaderThread;
class UValueContainer;

class PQuellbridgeLoader : public PMidiDevice, public IMidiEventReceiver
{
public:
    DECLARE_CMOBJECT_CLASS(PQuellbridgeLoader, PMidiDevice)

    // Loader flags.
    static constexpr std::uint32_t kBusy = 0x2;
    static constexpr std::uint32_t kHardwareChosen = 0x4;
    static constexpr std::uint32_t kSoftwareChosen = 0x8;

    // Tags of the loader's values.
    static constexpr std::int32_t kCoreVersionTag = 5200;
    static constexpr std::int32_t kSoftwareVersionTag = 5201;
    static constexpr std::int32_t kHardwareVersionTag = 5202;
    static constexpr std::int32_t kFileDateTag = 5203;
    static constexpr std::int32_t kFileSoftwareVersionTag = 5204;
    static constexpr std::int32_t kFileHardwareVersionTag = 5205;
    static constexpr std::int32_t kStatusTag = 5206;
    static constexpr std::int32_t kStatusVisibleTag = 5207;
    static constexpr std::int32_t kUploadProcessTag = 5208;

    // Pauses and time-outs of the protocol, in milliseconds. Tests shorten
    // them; the device needs the defaults.
    struct Timing
    {
        std::int32_t afterStart = 500;      // after the upload start
        std::int32_t dataAckTimeout = 3000; // for a data message's acknowledgement
        std::int32_t beforeEnd = 500;       // before the end message
        std::int32_t endAckTimeout = 5000;  // for the end message's acknowledgement
        std::int32_t afterEnd = 1000;       // after an image; its strays are counted until then
        std::int32_t resetStep = 1000;      // each of the six countdown steps after the reset
        std::int32_t beforeQuery = 500;     // after the countdown
        std::int32_t versionReplyTimeout = 1500;
    };

    // What uploadImage did.
    enum class ImageResult
    {
        Failed,
        Skipped, // not chosen, or the firmware has no such image
        Sent,
    };

    // How long starting a thread or destroying the loader waits for a
    // finished thread at a time.
    static constexpr std::int32_t kThreadEndWaitMs = 2000;

    PQuellbridgeLoader();
    PQuellbridgeLoader(const PQuellbridgeLoader&) = delete;
    PQuellbridgeLoader& operator=(const PQuellbridgeLoader&) = delete;
    // Stops a running upload and waits for its thread, then forgets the
    // firmware and the messages posted to the loader.
    ~PQuellbridgeLoader() override;

    // The start-up procedure "PQuellbridgeLoader" (order 50, after the MIDI
    // back-ends): a loader joins the studio as a fixed device (which
    // activates it and so joins its ports to the stored choice). Without a
    // studio nothing is made. True: start-up goes on either way.
    static bool createInStudio();

    // A new loader: a copy shares no reply pairing, thread, firmware or port.
    CmObject* clone() const override { return new PQuellbridgeLoader; }
    // Value lookup by name: the node's own names first, then the loader's
    // values.
    std::intptr_t query(std::int32_t kind, std::int32_t indexOrTag, const char* name) override;
    // "FirmwareUploadSuccessful" shows "Firmware Upload was successful.";
    // "ShowUploadAlert" shows the loader thread's alert "Text" and lets the
    // thread go on. Both answer 1.
    std::int32_t receiveMessage(FMessage* message) override;
    // A change of "firmwareUploadProcess" is a change of the loader (its
    // dependents refresh what they enable).
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // IMidiEventReceiver: acknowledgements and version replies from the
    // connected device. 1 when the event was a version reply that a query
    // took.
    std::int32_t onMidiEvent(void* context, PEvent* event) override;

    // A valid firmware (flag kValid) is held and its texts shown; none or an
    // invalid one is let go and the texts emptied.
    void showFirmwareInfo(PQuellbridgeFirmware* firmware);
    PQuellbridgeFirmware* getFirmware() const { return firmware; }
    // The device's versions as texts, or empty texts for none.
    void showDeviceVersions(const QuellbridgeProtocol::DeviceVersions* versions);
    // "firmwareUploadStatusVisible" is 1 while the text is not empty.
    void setStatusText(const ConstString& text);
    // Which images the next upload sends.
    void setImageChoice(bool software, bool hardware);

    // Starts an upload on a new loader thread. False while busy, and when a
    // finished thread does not end within kThreadEndWaitMs.
    [[nodiscard]] bool startUploadThread();
    // For the owner: waits up to the time for the current thread to end;
    // true when there is none or it ended.
    [[nodiscard]] bool waitForUploadThread(std::int32_t milliseconds);
    bool isBusy() const { return (loaderFlags.load() & kBusy) != 0; }
    std::uint32_t getLoaderFlags() const { return loaderFlags.load(); }

    // The protocol. sendSysex sends the bytes up to the first F7 as one
    // message through the output port; nothing reports a failure, the
    // missing answer does.
    void sendSysex(const std::uint8_t* bytes, std::int32_t count);
    void sendUploadStart();
    void sendDataPacket(const std::uint8_t* data, std::int32_t count, std::uint8_t command);
    // Asks the device for its versions and shows them; "not verified" when
    // no reply came. True only when a reply arrived and was stored. Refused
    // (false, nothing sent) while an upload runs.
    [[nodiscard]] bool queryVersion();
    // Loader thread: one image, index 0 software, 1 hardware.
    [[nodiscard]] ImageResult uploadImage(std::int32_t index);
    // Loader thread: the reset and the countdown.
    void resetDevice();
    // Loader thread: the whole upload; true on success.
    [[nodiscard]] bool performUpload();

    UValueContainer* getValues() const { return values; }
    void setTiming(const Timing& newTiming) { timing = newTiming; }
    const Timing& getTiming() const { return timing; }

private:
    friend class PQuellbridgeLoaderThread;

    void createValues();
    void setText(std::int32_t tag, const ConstString& text);
    void setUploadProcess(bool running);
    // Tells the loader's dependents of a change, on the main thread.
    void announceChange();
    [[nodiscard]] bool queryVersionNow();
    // Sends a message and waits for its acknowledgement.
    [[nodiscard]] bool sendAndWaitForAck(const std::uint8_t* message, std::int32_t length,
                                         std::int32_t timeout);
    // Loader thread: sleeps; false when the loader is going away.
    [[nodiscard]] bool pause(std::int32_t milliseconds);
    // Shows an alert on the main thread and waits until it was shown.
    void alert(const char16_t* text);
    // Tells the user which image failed and why (reason: a line of its own).
    ImageResult imageFailed(std::int32_t index, const String& reason);
    // Called when the thread is asked to stop: every wait ends.
    void interruptUpload();
    // True when the event came from the port the input is connected to.
    bool fromConnectedDevice(PEvent* event) const;

    UValueContainer* values = nullptr;
    std::atomic<std::uint32_t> loaderFlags{0};
    PQuellbridgeFirmware* firmware = nullptr;
    PQuellbridgeLoaderThread* thread = nullptr;
    PQuellbridgeReplies replies;
    Timing timing;
    // Wakes the loader thread's pauses and alert waits.
    FSyncEvent threadWake;
    std::atomic<bool> stopping{false};
    std::atomic<bool> alertShown{false};
};
