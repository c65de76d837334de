/*
 * Simulates a USB MIDI device that answers version queries, takes firmware uploads and applies
 * them on reset, with faults that can be armed beforehand. OUT transfers are cut into 4-byte
 * packets, their MIDI bytes assembled into system-exclusive messages, and the replies put into a
 * queue sorted by due time, which IN transfers drain. One mutex guards the state shared by the
 * setters and the transfers. The private handlers expect it held, while waking the bus, telling
 * the observer and unplugging happen after it is released. A reset starts a silent span in which
 * input is recorded as packets but not acted on.
 */
#include "simulation/quellbridgedevice.h"

#include "platform/nt/quellbridgeids.h"
#include "simulation/sysexcodec.h"

#include <algorithm>

namespace sim
{
namespace
{
constexpr std::size_t kMaxSysexLength = 256; // the longest protocol message is 22 bytes
constexpr std::size_t kMaxLogEntries = 65536;
constexpr std::uint8_t kDeviceId = 0x00; // byte 2 of the device's messages

constexpr std::uint8_t kVersionQuery = 0x11;
constexpr std::uint8_t kUploadStart = 0x09;
constexpr std::uint8_t kSoftwareData = 0x04;
constexpr std::uint8_t kHardwareData = 0x02;
constexpr std::uint8_t kReset = 0x03;
constexpr std::uint8_t kVersionReply = 0x21;
constexpr std::uint8_t kAcknowledge = 0x7F;

// Where a new software image keeps its version: major, minor, year/month,
// day in BCD.
constexpr std::size_t kSoftwareVersionOffset = 154;

// At 65536 entries the oldest makes room for the new one, so a log that nobody takes stops growing
// and keeps the latest traffic.
template <typename T> void appendBounded(std::deque<T>& log, const T& value)
{
    if (log.size() == kMaxLogEntries)
        log.pop_front();
    log.push_back(value);
}
} // namespace

QuellbridgeDevice::QuellbridgeDevice(Clock clock) : clock(std::move(clock)) {}

// An empty clock means real time. A clock that was passed in drives all due times and the silent
// span, and wakeForOutput then leaves out timed wake-ups.
QuellbridgeDevice::TimePoint QuellbridgeDevice::now() const
{
    return clock ? clock() : std::chrono::steady_clock::now();
}

// The comparison is strict: at exactly silentUntil the device answers again, so a reset silence of
// 0 gives no silent span. Reads shared state, so the caller holds the lock.
bool QuellbridgeDevice::silentAt(TimePoint time) const
{
    return time < silentUntil;
}

void QuellbridgeDevice::setVersions(const Versions& versions)
{
    std::lock_guard<std::mutex> guard(lock);
    current = versions;
}

QuellbridgeDevice::Versions QuellbridgeDevice::versions() const
{
    std::lock_guard<std::mutex> guard(lock);
    return current;
}

// The override is applied last in reset, so it wins over the version found in an uploaded image.
// It stays in force for later resets until an empty value is set.
void QuellbridgeDevice::setSoftwareVersionAfterReset(std::optional<Version> version)
{
    std::lock_guard<std::mutex> guard(lock);
    softwareAfterReset = version;
}

// Delays version replies and acknowledgements alike, whereas the acknowledgement latency is added
// on top for acknowledgements only.
void QuellbridgeDevice::setTurnaround(std::chrono::milliseconds value)
{
    std::lock_guard<std::mutex> guard(lock);
    turnaround = value;
}

void QuellbridgeDevice::setAckLatency(std::chrono::milliseconds latency)
{
    std::lock_guard<std::mutex> guard(lock);
    ackLatency = latency;
}

// Counts from the next acknowledgement: with 3, the first two go out normally while the countdown
// falls to 1, and the third meets the fault. Numbers below 1 count as 1. The delay matters only
// for the Late fault.
void QuellbridgeDevice::setAckFault(AckFault fault, int ackNumber, std::chrono::milliseconds lateBy)
{
    std::lock_guard<std::mutex> guard(lock);
    ackFault = fault;
    ackFaultCountdown = std::max(ackNumber, 1);
    ackLateBy = lateBy;
}

void QuellbridgeDevice::setVersionReplyFault(VersionReplyFault fault)
{
    std::lock_guard<std::mutex> guard(lock);
    replyFault = fault;
}

void QuellbridgeDevice::setAcknowledgeStart(bool acknowledge)
{
    std::lock_guard<std::mutex> guard(lock);
    acknowledgeStart = acknowledge;
}

void QuellbridgeDevice::setResetSilence(std::chrono::milliseconds silence)
{
    std::lock_guard<std::mutex> guard(lock);
    resetSilence = silence;
}

// 0 or less turns the extra clock bytes off. The count starts afresh, so the first one follows the
// given number of packets queued from here on.
void QuellbridgeDevice::setClockEveryPackets(int packets)
{
    std::lock_guard<std::mutex> guard(lock);
    clockEvery = std::max(packets, 0);
    packetsSinceClock = 0;
}

// Counts 4-byte MIDI packets, not USB transfers: with full 64-byte transfers of 16 packets, 20
// unplugs the device at the fourth packet of the second transfer. 0 disarms it.
void QuellbridgeDevice::unplugAfterOutPackets(int packets)
{
    std::lock_guard<std::mutex> guard(lock);
    unplugCountdown = std::max(packets, 0);
}

// Counts complete system-exclusive messages, also ones the device does not understand. The last
// one is still handled and reported before the device leaves.
void QuellbridgeDevice::unplugAfterMessages(int messages)
{
    std::lock_guard<std::mutex> guard(lock);
    unplugMessageCountdown = std::max(messages, 0);
}

void QuellbridgeDevice::setObserver(std::shared_ptr<Observer> newObserver)
{
    std::lock_guard<std::mutex> guard(lock);
    observer = std::move(newObserver);
}

// Each direction has its own count and handshake, used up by failNext one transfer at a time.
// Setting them again replaces what was left, and a count of 0 disarms the direction.
void QuellbridgeDevice::failTransfers(bool in, int count, UsbHandshake handshake)
{
    std::lock_guard<std::mutex> guard(lock);
    (in ? failInCount : failOutCount) = std::max(count, 0);
    (in ? failInHandshake : failOutHandshake) = handshake;
}

int QuellbridgeDevice::failuresLeft(bool in) const
{
    std::lock_guard<std::mutex> guard(lock);
    return in ? failInCount : failOutCount;
}

// Bytes injected during the reset silence are dropped, not delayed. The inner block ends before
// wakeForOutput because that takes the same mutex, which is not recursive.
void QuellbridgeDevice::injectMidiInput(const std::vector<std::uint8_t>& bytes)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        const TimePoint time = now();
        if (silentAt(time))
            return;
        queuePackets(packMidiMessages(bytes), time);
    }
    wakeForOutput();
}

// Queues the packets as they stand, without packing, so a caller controls their header bytes too.
// The silence rule is the same as for injected bytes.
void QuellbridgeDevice::injectPackets(const std::vector<Packet>& packets)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        const TimePoint time = now();
        if (silentAt(time))
            return;
        queuePackets(packets, time);
    }
    wakeForOutput();
}

// Hands over what came since the last call and empties the log. Packets that arrived during the
// reset silence are included here, but their bytes are missing from takeReceivedMidi.
std::vector<QuellbridgeDevice::Packet> QuellbridgeDevice::takeReceivedPackets()
{
    std::lock_guard<std::mutex> guard(lock);
    std::vector<Packet> packets(receivedPackets.begin(), receivedPackets.end());
    receivedPackets.clear();
    return packets;
}

std::vector<std::uint8_t> QuellbridgeDevice::takeReceivedMidi()
{
    std::lock_guard<std::mutex> guard(lock);
    std::vector<std::uint8_t> bytes(receivedMidi.begin(), receivedMidi.end());
    receivedMidi.clear();
    return bytes;
}

// Counts acknowledgements as they are queued: a duplicated one counts twice and a dropped or
// withheld one not at all. One that a reset clears from the queue stays counted.
int QuellbridgeDevice::acknowledgementsSent() const
{
    std::lock_guard<std::mutex> guard(lock);
    return acksSent;
}

int QuellbridgeDevice::resetCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    return resets;
}

// The image a reset has applied, not one still being uploaded or waiting for its reset.
std::vector<std::uint8_t> QuellbridgeDevice::softwareImage() const
{
    std::lock_guard<std::mutex> guard(lock);
    return appliedSoftware;
}

std::vector<std::uint8_t> QuellbridgeDevice::hardwareImage() const
{
    std::lock_guard<std::mutex> guard(lock);
    return appliedHardware;
}

bool QuellbridgeDevice::isSilent() const
{
    std::lock_guard<std::mutex> guard(lock);
    return silentAt(now());
}

// Two-byte values stand low byte first, as USB requires, hence the mask before the shift for both
// ids.
std::vector<std::uint8_t> QuellbridgeDevice::deviceDescriptor() const
{
    return {
        18,
        0x01, // length, device descriptor
        0x10,
        0x01, // USB 1.1: full speed
        0x00,
        0x00,
        0x00, // class, subclass, protocol: given by the interfaces
        8,    // control endpoint packet size
        QB_USB_VENDOR_ID & 0xFF,
        QB_USB_VENDOR_ID >> 8,
        QB_USB_PRODUCT_ID & 0xFF,
        QB_USB_PRODUCT_ID >> 8,
        0x00,
        0x01, // device release 1.00
        0,
        0,
        0, // no strings
        1, // one configuration
    };
}

// The lengths inside are written by hand and must follow any change. The total of 101 is 9 + 9 + 9
// + 9 for the configuration, interface 0, its header and interface 1, plus 65 for the MIDI part.
// That 65 is 7 + 6 + 6 + 9 + 9 for header and jacks and 9 + 5 for each of the two endpoints. The
// 50 for power is in units of 2 mA.
std::vector<std::uint8_t> QuellbridgeDevice::configurationDescriptor() const
{
    return {
        // Configuration 1: two interfaces, bus powered, 100 mA; 101 bytes in all.
        9,
        0x02,
        101,
        0,
        2,
        1,
        0,
        0x80,
        50,
        // Interface 0: audio control, no endpoints.
        9,
        0x04,
        0,
        0,
        0,
        0x01,
        0x01,
        0,
        0,
        // Its class-specific header: audio 1.00, 9 bytes, one streaming interface (1).
        9,
        0x24,
        0x01,
        0x00,
        0x01,
        9,
        0,
        1,
        1,
        // Interface 1: MIDI streaming, two endpoints.
        9,
        0x04,
        1,
        0,
        2,
        0x01,
        0x03,
        0,
        0,
        // Its class-specific header: MIDI streaming 1.00, 65 bytes of descriptors.
        7,
        0x24,
        0x01,
        0x00,
        0x01,
        65,
        0,
        // MIDI IN jacks: embedded (1, from the host), external (2, the socket).
        6,
        0x24,
        0x02,
        0x01,
        1,
        0,
        6,
        0x24,
        0x02,
        0x02,
        2,
        0,
        // MIDI OUT jacks: embedded (3, to the host, fed by jack 2), external (4, fed by jack 1).
        9,
        0x24,
        0x03,
        0x01,
        3,
        1,
        2,
        1,
        0,
        9,
        0x24,
        0x03,
        0x02,
        4,
        1,
        1,
        1,
        0,
        // Bulk OUT endpoint 1, 64 bytes, carrying embedded jack 1.
        9,
        0x05,
        kOutEndpoint,
        0x02,
        kMaxPacketSize,
        0,
        0,
        0,
        0,
        5,
        0x25,
        0x01,
        1,
        1,
        // Bulk IN endpoint 1, 64 bytes, carrying embedded jack 3.
        9,
        0x05,
        kInEndpoint,
        0x02,
        kMaxPacketSize,
        0,
        0,
        0,
        0,
        5,
        0x25,
        0x01,
        1,
        3,
    };
}

// Uses up one armed failure. With none left it returns false and does not touch the handshake, so
// the caller may read that only after true. The caller holds the lock.
bool QuellbridgeDevice::failNext(bool in, UsbHandshake& handshake)
{
    int& count = in ? failInCount : failOutCount;
    if (count == 0)
        return false;
    count--;
    handshake = in ? failInHandshake : failOutHandshake;
    return true;
}

// An armed failure returns before any data is read, so the host's repeat of the transfer is not
// recorded twice. A wrong endpoint stalls without using up a failure.
UsbHandshake QuellbridgeDevice::receiveOut(std::uint8_t endpoint, const std::uint8_t* data,
                                           std::size_t length)
{
    bool leave = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (endpoint != kOutEndpoint)
            return UsbHandshake::Stall;
        UsbHandshake failure;
        if (failNext(false, failure))
            return failure;
        // One time serves the whole transfer, so replies to messages in it are timed from the same
        // moment. Silence is still tested per packet: a reset in the middle makes the device
        // ignore the packets after it.
        const TimePoint time = now();
        // Only whole packets count: of 10 bytes the first 8 make two packets and the last 2 are
        // ignored.
        for (std::size_t offset = 0; offset + 4 <= length; offset += 4)
        {
            const Packet packet{data[offset], data[offset + 1], data[offset + 2], data[offset + 3]};
            appendBounded(receivedPackets, packet);
            // While it restarts after a reset the device ignores what comes in.
            if (!silentAt(time))
            {
                // The header byte decides how many of the three bytes after it are MIDI data; the
                // rest is padding and must not reach the parser.
                const std::size_t count = usbMidiPacketLength(packet[0]);
                for (std::size_t i = 0; i < count; i++)
                {
                    appendBounded(receivedMidi, packet[1 + i]);
                    takeMidiByte(packet[1 + i], time);
                }
            }
            // The countdown is tested above 0 first, so a disarmed 0 stays 0 and does not run into
            // negative numbers.
            const bool packetsRanOut = unplugCountdown > 0 && --unplugCountdown == 0;
            if (packetsRanOut || unplugDue)
            {
                unplugDue = false;
                leave = true; // the rest of the transfer never arrives
                break;
            }
        }
    }
    // Comes before the unplugging, so the observer also hears of the message that caused it. It
    // takes the lock itself and therefore stands outside the block.
    tellObserver();
    if (leave)
    {
        unplug();
        return UsbHandshake::Error;
    }
    // Handling the messages may have queued replies, which the bus has to learn of.
    wakeForOutput();
    return UsbHandshake::Ack;
}

// Fills one IN packet with what is due. An Ack with length 0 is a real empty packet that ends a
// transfer; a Nak means there is nothing to send now.
UsbHandshake QuellbridgeDevice::sendIn(std::uint8_t endpoint, std::uint8_t* buffer, std::size_t capacity,
                                       std::size_t& length)
{
    length = 0;
    bool wakeLater = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (endpoint != kInEndpoint)
            return UsbHandshake::Stall;
        UsbHandshake failure;
        if (failNext(true, failure))
            return failure;
        const TimePoint time = now();
        if (silentAt(time))
            return UsbHandshake::Nak;
        // The queue is sorted by due time, so the first entry that is not yet due ends the search.
        // Only whole 4-byte packets are copied: a capacity of 64 takes 16 of them.
        while (!outgoing.empty() && outgoing.front().due <= time && length + 4 <= capacity)
        {
            std::copy(outgoing.front().packet.begin(), outgoing.front().packet.end(), buffer + length);
            outgoing.pop_front();
            length += 4;
        }
        if (length == 0)
        {
            wakeLater = !outgoing.empty();
            if (lastInPacketFull)
            {
                // A full packet does not end a transfer; an empty one does.
                lastInPacketFull = false;
                return UsbHandshake::Ack;
            }
        }
        else
        {
            // Remembered for the next call: after exactly 64 bytes the host still expects more, so
            // if nothing is due then, an empty packet must close the transfer.
            lastInPacketFull = length == kMaxPacketSize;
        }
    }
    if (length == 0)
    {
        // Output is queued but not yet due. The bus is asked to come back at its time, since this
        // poll ends with nothing.
        if (wakeLater)
            wakeForOutput();
        return UsbHandshake::Nak;
    }
    return UsbHandshake::Ack;
}

// Works out under the lock when the first queued packet may leave, then wakes the bus without it.
// Must be called with the lock free.
void QuellbridgeDevice::wakeForOutput()
{
    bool pendingOutput;
    TimePoint due;
    TimePoint time;
    {
        std::lock_guard<std::mutex> guard(lock);
        pendingOutput = !outgoing.empty();
        // Nothing leaves during the reset silence, so the later of the two times counts: a packet
        // due at 100 ms with silence until 300 ms wakes the bus at 300 ms.
        due = pendingOutput ? std::max(outgoing.front().due, silentUntil) : TimePoint{};
        time = now();
    }
    if (!pendingOutput)
        return;
    if (due <= time)
        wakeBus();
    else if (!clock)
        wakeBusAt(due); // a hand-driven clock has no meaning for the bus
}

// Moves the pending reports out under the lock and makes the calls without it, so an observer may
// call the device's locking methods from them. Messages come before images, so the reset message
// is reported ahead of what it applied. Without an observer the pending reports are discarded.
void QuellbridgeDevice::tellObserver()
{
    std::shared_ptr<Observer> listener;
    std::vector<std::pair<std::vector<std::uint8_t>, TimePoint>> taken;
    bool applied = false;
    std::vector<std::uint8_t> software;
    std::vector<std::uint8_t> hardware;
    {
        std::lock_guard<std::mutex> guard(lock);
        listener = observer;
        taken.swap(takenForObserver);
        applied = imagesAppliedForObserver;
        imagesAppliedForObserver = false;
        if (applied && listener)
        {
            software.swap(appliedForObserver.first);
            hardware.swap(appliedForObserver.second);
        }
        appliedForObserver = {};
    }
    if (!listener)
        return;
    for (const auto& [message, time] : taken)
        listener->messageTaken(message, time);
    if (applied)
        listener->imagesApplied(software, hardware);
}

// Assembles system-exclusive messages across packets and transfers. For F0 7E 7F 11 00 F7, the F0
// starts the buffer, four data bytes are added, and the F7 completes it and hands all six bytes to
// handleMessage. Data bytes outside such a message are ignored.
void QuellbridgeDevice::takeMidiByte(std::uint8_t byte, TimePoint time)
{
    if (byte >= 0xF8)
        return; // real-time bytes may stand anywhere, also inside a message
    if (byte == 0xF0)
    {
        // Also starts over when an earlier message was left unfinished; its bytes are discarded.
        sysex.assign(1, byte);
        inSysex = true;
        return;
    }
    if (byte == 0xF7)
    {
        if (inSysex)
        {
            sysex.push_back(byte);
            inSysex = false;
            handleMessage(sysex, time);
        }
        return;
    }
    if (byte >= 0x80)
    {
        inSysex = false; // any other status byte ends a system-exclusive message
        return;
    }
    if (inSysex)
    {
        if (sysex.size() < kMaxSysexLength)
            sysex.push_back(byte);
        else
            inSysex = false; // too long to be one of ours: dropped
    }
}

// The observer's copy and the unplug count come before the checks, so they cover messages the
// device goes on to ignore. The shortest accepted message has six bytes: F0, 7E, the id, the
// command, one more byte and F7. The id is not compared.
void QuellbridgeDevice::handleMessage(const std::vector<std::uint8_t>& message, TimePoint time)
{
    if (observer)
        takenForObserver.emplace_back(message, time);
    if (unplugMessageCountdown > 0 && --unplugMessageCountdown == 0)
        unplugDue = true;
    if (message.size() < 6 || message[1] != 0x7E)
        return;
    switch (message[3])
    {
    case kVersionQuery:
        sendVersionReply(time);
        break;
    // A new start discards a half-received image, but images already completed keep waiting for
    // the reset. Command 0 means the kind is still open; the first data block settles it.
    case kUploadStart:
        uploadOpen = true;
        uploadCommand = 0;
        receiving.clear();
        if (acknowledgeStart)
            acknowledge(time);
        break;
    case kSoftwareData:
    case kHardwareData:
        handleData(message[3], message, time);
        break;
    case kReset:
        reset(time);
        break;
    default:
        break;
    }
}

// Takes F0 7E id command count, the packed data and F7. Blocks outside an upload, of the other
// kind or of a wrong length are dropped without an acknowledgement, so the sender sees only
// silence.
void QuellbridgeDevice::handleData(std::uint8_t command, const std::vector<std::uint8_t>& message,
                                   TimePoint time)
{
    if (!uploadOpen || (uploadCommand != 0 && uploadCommand != command))
        return;
    const std::size_t count = message[4];
    if (count == 0)
    {
        if (message.size() != 6)
            return;
        // The end message: the image is complete and waits for the reset.
        if (!nextAckForged())
        {
            (command == kSoftwareData ? completedSoftware : completedHardware) = std::move(receiving);
            (command == kSoftwareData ? softwareComplete : hardwareComplete) = true;
        }
        // A moved-from vector has no promised content, so it is emptied explicitly. After a forged
        // acknowledgement this is what throws the received data away.
        receiving.clear();
        // Data after the end message is ignored until another start message arrives.
        uploadOpen = false;
        acknowledge(time);
        return;
    }
    // One extra byte goes with each group of up to 7: 7 bytes take 8, 8 take 10, and the maximum
    // of 14 takes 16. With the 5 bytes before and the F7 after, 14 gives the longest message of 22
    // bytes.
    const std::size_t packedLength = count + (count + 6) / 7;
    if (count > 14 || message.size() != 5 + packedLength + 1)
        return;
    const std::vector<std::uint8_t> data = unpack8to7(message.data() + 5, packedLength);
    // The size limit is checked before adding, so an image can reach kMaxImageSize but not pass
    // it.
    if (data.size() != count || receiving.size() + count > kMaxImageSize)
        return;
    uploadCommand = command;
    if (!nextAckForged())
        receiving.insert(receiving.end(), data.begin(), data.end());
    acknowledge(time);
}

// True when the coming acknowledgement will be a forged one, which confirms data the device has
// thrown away. It must be asked before acknowledge, which clears the fault, and its countdown test
// has to match the one there.
bool QuellbridgeDevice::nextAckForged() const
{
    return ackFault == AckFault::Forged && ackFaultCountdown <= 1;
}

// Queues one acknowledgement, or applies the armed fault. Except for Never, a fault disarms itself
// once it has struck, so the acknowledgements after it are normal again.
void QuellbridgeDevice::acknowledge(TimePoint time)
{
    TimePoint due = time + turnaround + ackLatency;
    bool twice = false;
    if (ackFault != AckFault::None)
    {
        if (ackFaultCountdown > 1)
        {
            ackFaultCountdown--;
        }
        else
        {
            switch (ackFault)
            {
            case AckFault::Drop:
                ackFault = AckFault::None;
                return;
            case AckFault::Late:
                ackFault = AckFault::None;
                due += ackLateBy;
                break;
            // Not disarmed, so this acknowledgement and those after it are withheld until another
            // fault setting replaces it.
            case AckFault::Never:
                return;
            case AckFault::Duplicate:
                ackFault = AckFault::None;
                twice = true;
                break;
            case AckFault::Forged:
                ackFault = AckFault::None;
                break;
            case AckFault::None:
                break;
            }
        }
    }
    for (int copy = 0; copy < (twice ? 2 : 1); copy++)
    {
        acksSent++;
        queueSysex({0xF0, 0x7E, kDeviceId, kAcknowledge, 0xF7}, due);
    }
}

// Ten bytes are packed for the reply. The Short fault drops the last and gives 9 as the length, so
// the reply agrees with itself but lacks the software day. The Malformed fault keeps all ten and
// claims 127.
void QuellbridgeDevice::sendVersionReply(TimePoint time)
{
    if (replyFault == VersionReplyFault::Missing)
        return;
    std::vector<std::uint8_t> body = {
        0,
        current.hardware,
        current.core.major,
        current.core.minor,
        current.core.yearMonth,
        current.core.dayBcd,
        current.software.major,
        current.software.minor,
        current.software.yearMonth,
        current.software.dayBcd,
    };
    if (replyFault == VersionReplyFault::Short)
        body.pop_back();
    const std::vector<std::uint8_t> packed = pack7in8(body.data(), body.size());
    std::vector<std::uint8_t> reply;
    // The 6 are F0, 7E, the id, the command, the length byte and F7.
    reply.reserve(packed.size() + 6);
    reply.push_back(0xF0);
    reply.push_back(0x7E);
    reply.push_back(kDeviceId);
    reply.push_back(kVersionReply);
    // The reply's length byte; a malformed reply gives one not below its length.
    reply.push_back(replyFault == VersionReplyFault::Malformed ? 0x7F
                                                               : static_cast<std::uint8_t>(body.size()));
    for (std::uint8_t byte : packed)
        reply.push_back(byte);
    reply.push_back(0xF7);
    queueSysex(reply, time + turnaround);
}

// Applies completed images, settles the version, then drops everything in progress. The observer's
// copies are made before the moves, which empty the completed images. An upload without its end
// message is lost, and the reset itself is not acknowledged.
void QuellbridgeDevice::reset(TimePoint time)
{
    // What this reset applies, for the observer: only the kinds it applied.
    appliedForObserver = {};
    imagesAppliedForObserver = observer && (softwareComplete || hardwareComplete);
    if (softwareComplete)
    {
        if (imagesAppliedForObserver)
            appliedForObserver.first = completedSoftware;
        appliedSoftware = std::move(completedSoftware);
        completedSoftware.clear();
        softwareComplete = false;
        // The version takes bytes 154 to 157, so the image needs at least 158 bytes; a shorter one
        // is applied but leaves the reported version as it was.
        if (appliedSoftware.size() >= kSoftwareVersionOffset + 4)
        {
            const std::uint8_t* version = appliedSoftware.data() + kSoftwareVersionOffset;
            current.software = Version{version[0], version[1], version[2], version[3]};
        }
    }
    if (hardwareComplete)
    {
        if (imagesAppliedForObserver)
            appliedForObserver.second = completedHardware;
        appliedHardware = std::move(completedHardware);
        completedHardware.clear();
        hardwareComplete = false;
    }
    if (softwareAfterReset)
        current.software = *softwareAfterReset;
    resets++;
    uploadOpen = false;
    receiving.clear();
    inSysex = false;
    // Replies not yet fetched are lost with the reset, and so no earlier transfer is left that an
    // empty packet would have to end.
    outgoing.clear();
    lastInPacketFull = false;
    silentUntil = time + resetSilence;
}

void QuellbridgeDevice::queueSysex(const std::vector<std::uint8_t>& message, TimePoint due)
{
    queuePackets(packMidiMessages(message), due);
}

void QuellbridgeDevice::queuePackets(const std::vector<Packet>& packets, TimePoint due)
{
    for (const Packet& packet : packets)
        queuePacket(packet, due);
}

// Entries with equal due times keep the order they were queued in, which holds the packets of one
// message together. With entries due at 200 and 500, a new one for 200 goes between them and a new
// one for 500 to the end.
void QuellbridgeDevice::queuePacket(const Packet& packet, TimePoint due)
{
    // Kept in due order, so a late acknowledgement does not hold back what
    // is due before it.
    auto position = std::upper_bound(outgoing.begin(), outgoing.end(), due,
                                     [](TimePoint time, const Outgoing& entry) { return time < entry.due; });
    // Inserting into a deque invalidates its iterators, so the returned one is kept for the
    // insertion below.
    position = outgoing.insert(position, Outgoing{packet, due});
    // The clock byte goes right behind the packet that filled the count and shares its due time,
    // so it can fall inside a system-exclusive message, where MIDI allows real-time bytes. It is
    // inserted directly and so does not count itself.
    if (clockEvery > 0 && ++packetsSinceClock >= clockEvery)
    {
        packetsSinceClock = 0;
        outgoing.insert(position + 1, Outgoing{Packet{0x0F, 0xF8, 0, 0}, due});
    }
}
} // namespace sim
