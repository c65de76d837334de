#pragma once

// The simulated Quellbridge: a full-speed USB MIDI interface with the maker's
// vendor ID and product ID 0x2611. Its configuration has an audio control
// interface (0) and a MIDI streaming interface (1) with one bulk OUT
// endpoint (0x01) and one bulk IN endpoint (0x81) of 64 bytes; data on both
// are 4-byte USB MIDI event packets.
//
// It speaks the device side of the firmware upload protocol: a version query
// (F0 7E 7F 11 00 F7) is answered with a version reply (F0 7E 00 21 n, the
// 10-byte version record packed 7-in-8, F7); after an upload start
// (F0 7E 7F 09 00 F7; acknowledged itself only when asked) each data
// message (F0 7E 7F 04|02 n data F7, 1 to 14 bytes) and the end message
// (n = 0) are acknowledged with F0 7E 00 7F F7; the images of command 0x04
// (software) and 0x02 (hardware) are collected.
// A reset (F0 7E 7F 03 00 F7) applies the completed images: the software
// version and date are then bytes 154 to 157 of the new software image.
// After a reset the MIDI side is silent (ignores input, sends nothing) for a
// while, 1 second by default.
//
// Knobs for tests change its timing (turnaround, acknowledgement latency,
// silence after reset) and make it misbehave (faulty acknowledgements and
// version replies, MIDI clock in its output, failing or stalling transfers,
// leaving the bus); all of them may be set from any thread at any time.
// An observer hears of every message the device takes and of the images a
// reset applies, so a run can keep a record of them.

#include "simulation/usbfunction.h"
#include "simulation/usbmidipacket.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sim
{
class QuellbridgeDevice : public UsbFunction
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;
    using Packet = UsbMidiPacket;

    static constexpr std::uint8_t kOutEndpoint = 0x01;
    static constexpr std::uint8_t kInEndpoint = 0x81;
    static constexpr std::size_t kMaxPacketSize = 64;
    // An image longer than this is refused (its data messages are not
    // acknowledged any more): the device's flash is finite.
    static constexpr std::size_t kMaxImageSize = 1 << 20;

    // One version entry as the version reply carries it: major, minor, date
    // (high nibble year 0-15, low nibble month) and day of the month in BCD.
    struct Version
    {
        std::uint8_t major = 0;
        std::uint8_t minor = 0;
        std::uint8_t yearMonth = 0;
        std::uint8_t dayBcd = 0;
    };
    struct Versions
    {
        std::uint8_t hardware = 1;
        Version core{1, 0, 0x73, 0x15};
        Version software{1, 2, 0x74, 0x22};
    };

    enum class AckFault
    {
        None,
        Drop,      // the chosen acknowledgement is not sent
        Late,      // the chosen acknowledgement comes lateBy after it was due
        Never,     // from the chosen acknowledgement on, none is sent
        Duplicate, // the chosen acknowledgement is sent twice
        Forged,    // the chosen acknowledgement is sent, but the message it answers
                   // was not taken: its data (or, for an end message, the
                   // completion of the image) are lost
    };
    enum class VersionReplyFault
    {
        None,
        Short,     // the reply's body unpacks to 9 bytes instead of 10
        Malformed, // byte 4 of the reply is not below the reply's length
        Missing,   // the version query is not answered at all
    };

    // Hears what the device takes. Called on the thread that delivered the
    // device's OUT transfers, without the device's lock held (so it may ask
    // the device), in the order the device took them; it must not block long.
    class Observer
    {
    public:
        virtual ~Observer() = default;
        // A whole system-exclusive message (F0 ... F7), at the time it arrived,
        // also one the device does not understand.
        virtual void messageTaken(const std::vector<std::uint8_t>& message, TimePoint time) = 0;
        // A reset applied images (empty: that kind was not applied by it).
        virtual void imagesApplied(const std::vector<std::uint8_t>& software,
                                   const std::vector<std::uint8_t>& hardware) = 0;
    };

    // clock gives the device's time (tests may drive it by hand); the
    // monotonic clock by default.
    explicit QuellbridgeDevice(Clock clock = {});

    // Versions the device reports (until a reset applies a new software image).
    void setVersions(const Versions& versions);
    Versions versions() const;
    // The software version every later reset leaves the device reporting,
    // whatever image it applied (a device that did not take its update);
    // nothing: the version the applied image carries (the default).
    void setSoftwareVersionAfterReset(std::optional<Version> version);

    // The device's turnaround: time from a message to any answer to it, the
    // version reply and acknowledgements alike (0 by default: at once).
    void setTurnaround(std::chrono::milliseconds turnaround);
    // Time an acknowledgement waits on top of the turnaround (0 by default).
    void setAckLatency(std::chrono::milliseconds latency);
    // Applies a fault to the ackNumber-th acknowledgement from now (1: the next).
    void setAckFault(AckFault fault, int ackNumber = 1,
                     std::chrono::milliseconds lateBy = std::chrono::milliseconds(6000));
    void setVersionReplyFault(VersionReplyFault fault);
    // Whether the upload start message is acknowledged too (not by default:
    // the program awaits no answer to it). Such an acknowledgement counts
    // among the acknowledgements a fault is set for.
    void setAcknowledgeStart(bool acknowledge);
    // How long the MIDI side stays silent after a reset (1 s by default).
    void setResetSilence(std::chrono::milliseconds silence);
    // Puts a MIDI clock packet (0F F8 00 00) after every `packets` packets the
    // device sends; 0 switches it off.
    void setClockEveryPackets(int packets);
    // The device leaves the bus after it has taken `packets` more OUT packets,
    // in the middle of the transfer that carries the last of them.
    void unplugAfterOutPackets(int packets);
    // The same after `messages` more system-exclusive messages: the last of
    // them is taken (and answered, but the answer never leaves the device).
    void unplugAfterMessages(int messages);
    // Null for none. Set before the device is attached it hears of
    // everything; set later, of what the device takes from then on (a call
    // already under way may still reach the one before, which it keeps alive).
    void setObserver(std::shared_ptr<Observer> observer);
    // The next `count` transfers in one direction fail with the handshake
    // (UsbHandshake::Error or UsbHandshake::Stall).
    void failTransfers(bool in, int count, UsbHandshake handshake);
    // How many of those failures are still to come.
    int failuresLeft(bool in) const;

    // MIDI arriving at the device's MIDI input, sent on to the host as
    // packets: complete messages (channel, system common, real-time,
    // system-exclusive from F0 to F7).
    void injectMidiInput(const std::vector<std::uint8_t>& bytes);
    // Raw packets for the host, as they stand.
    void injectPackets(const std::vector<Packet>& packets);

    // What the host sent: every OUT packet and the MIDI bytes they carried,
    // since the last call (the oldest are dropped beyond 65,536 entries).
    std::vector<Packet> takeReceivedPackets();
    std::vector<std::uint8_t> takeReceivedMidi();

    int acknowledgementsSent() const;
    int resetCount() const;
    // The images applied by the last reset.
    std::vector<std::uint8_t> softwareImage() const;
    std::vector<std::uint8_t> hardwareImage() const;
    bool isSilent() const;

    std::vector<std::uint8_t> deviceDescriptor() const override;
    std::vector<std::uint8_t> configurationDescriptor() const override;
    UsbHandshake receiveOut(std::uint8_t endpoint, const std::uint8_t* data, std::size_t length) override;
    UsbHandshake sendIn(std::uint8_t endpoint, std::uint8_t* buffer, std::size_t capacity,
                        std::size_t& length) override;

private:
    struct Outgoing
    {
        Packet packet;
        TimePoint due;
    };

    TimePoint now() const;
    bool silentAt(TimePoint time) const;
    void takeMidiByte(std::uint8_t byte, TimePoint time);
    void handleMessage(const std::vector<std::uint8_t>& message, TimePoint time);
    void handleData(std::uint8_t command, const std::vector<std::uint8_t>& message, TimePoint time);
    // Whether the next acknowledgement is to be forged (the message it answers is then not taken).
    bool nextAckForged() const;
    void acknowledge(TimePoint time);
    void sendVersionReply(TimePoint time);
    void reset(TimePoint time);
    void queueSysex(const std::vector<std::uint8_t>& message, TimePoint due);
    void queuePackets(const std::vector<Packet>& packets, TimePoint due);
    void queuePacket(const Packet& packet, TimePoint due);
    bool failNext(bool in, UsbHandshake& handshake);
    // Tells the bus when the device has output (called without the lock).
    void wakeForOutput();
    // Tells the observer what the device took (called without the lock).
    void tellObserver();

    Clock clock;
    mutable std::mutex lock;
    Versions current;
    std::chrono::milliseconds turnaround{0};
    std::chrono::milliseconds ackLatency{0};
    AckFault ackFault = AckFault::None;
    int ackFaultCountdown = 0;
    std::chrono::milliseconds ackLateBy{6000};
    VersionReplyFault replyFault = VersionReplyFault::None;
    bool acknowledgeStart = false;
    std::chrono::milliseconds resetSilence{1000};
    int clockEvery = 0;
    int packetsSinceClock = 0;
    int unplugCountdown = 0;
    int unplugMessageCountdown = 0;
    bool unplugDue = false; // the message countdown ran out in the transfer being taken
    std::optional<Version> softwareAfterReset;
    std::shared_ptr<Observer> observer;
    // What the observer is to hear once the lock is released.
    std::vector<std::pair<std::vector<std::uint8_t>, TimePoint>> takenForObserver;
    bool imagesAppliedForObserver = false;
    std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> appliedForObserver; // software, hardware
    int failInCount = 0;
    int failOutCount = 0;
    UsbHandshake failInHandshake = UsbHandshake::Error;
    UsbHandshake failOutHandshake = UsbHandshake::Error;

    std::deque<Outgoing> outgoing; // in due order
    bool lastInPacketFull = false;
    std::deque<Packet> receivedPackets;
    std::deque<std::uint8_t> receivedMidi;
    std::vector<std::uint8_t> sysex; // system-exclusive message being received
    bool inSysex = false;
    TimePoint silentUntil{};

    bool uploadOpen = false;
    std::uint8_t uploadCommand = 0; // 0 until the first data message names it
    std::vector<std::uint8_t> receiving;
    std::vector<std::uint8_t> completedSoftware;
    std::vector<std::uint8_t> completedHardware;
    bool softwareComplete = false;
    bool hardwareComplete = false;
    std::vector<std::uint8_t> appliedSoftware;
    std::vector<std::uint8_t> appliedHardware;
    int acksSent = 0;
    int resets = 0;
};
} // namespace sim
