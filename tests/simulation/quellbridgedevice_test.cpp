/*
 * Tests the simulated MIDI device, mostly by calling its endpoints directly on a clock that the
 * test moves, and in two tests through the simulated USB bus. A message is packed into 4-byte USB
 * MIDI events and sent to the OUT endpoint; the answers are read from the IN endpoint and put back
 * together. An upload runs from the start message through data messages and an end message to a
 * reset, which applies the image and silences the device for a while. The remaining tests switch
 * on faults and delays in the answers, or feed raw MIDI and transfer errors.
 */
#include "platform/nt/kernel.h"
#include "platform/nt/quellbridgeids.h"
#include "simulation/quellbridgedevice.h"
#include "simulation/sysexcodec.h"
#include "simulation/usbbus.h"
#include "urbclient.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;
using Packet = sim::QuellbridgeDevice::Packet;
using Packets = std::vector<Packet>;
using namespace std::chrono_literals;

// In these messages the fourth byte is the command and the fifth the number of data bytes.
// Commands 0x04 and 0x02 serve twice: with data they carry a piece of the software or hardware
// image, with a count of 0 they end it.
const Bytes kVersionQuery = {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};
const Bytes kUploadStart = {0xF0, 0x7E, 0x7F, 0x09, 0x00, 0xF7};
const Bytes kSoftwareEnd = {0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7};
const Bytes kHardwareEnd = {0xF0, 0x7E, 0x7F, 0x02, 0x00, 0xF7};
const Bytes kReset = {0xF0, 0x7E, 0x7F, 0x03, 0x00, 0xF7};
const Bytes kAcknowledgement = {0xF0, 0x7E, 0x00, 0x7F, 0xF7};

// The count byte holds the size before packing, not the number of bytes that follow. Packing turns
// each 7 bytes into 8: 14 data bytes become 16, and the whole message 5 + 16 + 1 = 22 bytes.
Bytes dataMessage(std::uint8_t command, const Bytes& data)
{
    Bytes message = {0xF0, 0x7E, 0x7F, command, static_cast<std::uint8_t>(data.size())};
    const Bytes packed = sim::pack7in8(data.data(), data.size());
    message.insert(message.end(), packed.begin(), packed.end());
    message.push_back(0xF7);
    return message;
}

// Drives the device directly, as the bus would, on a clock the test moves.
struct QuellbridgeDeviceTest : ::testing::Test
{
    // Stands before device, whose clock reads it through the captured fixture. Moving time forward
    // is the only way that delays pass here, so no test has to sleep.
    sim::QuellbridgeDevice::TimePoint time{std::chrono::seconds(100)};
    sim::QuellbridgeDevice device{[this] { return time; }};

    // Sends one message as one transfer. The ASSERT leaves only this helper when it fails, so the
    // calling test still runs on.
    void send(const Bytes& message)
    {
        Bytes transfer;
        for (const Packet& packet : sim::packMidiMessages(message))
            transfer.insert(transfer.end(), packet.begin(), packet.end());
        ASSERT_EQ(device.receiveOut(sim::QuellbridgeDevice::kOutEndpoint, transfer.data(), transfer.size()),
                  sim::UsbHandshake::Ack);
    }

    // Reads until the device has nothing more to send at the current time. An empty packet ends
    // the loop just as a refusal does, and bytes that do not fill a 4-byte event are ignored.
    Packets readPackets()
    {
        Packets packets;
        std::uint8_t buffer[64];
        size_t length = 0;
        while (device.sendIn(sim::QuellbridgeDevice::kInEndpoint, buffer, sizeof(buffer), length) ==
                   sim::UsbHandshake::Ack &&
               length > 0)
            for (size_t i = 0; i + 4 <= length; i += 4)
                packets.push_back(Packet{buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]});
        return packets;
    }

    // The system-exclusive messages the device sent, real-time bytes left out.
    std::vector<Bytes> readMessages()
    {
        std::vector<Bytes> messages;
        Bytes current;
        // The low half of an event's first byte tells how many of the three bytes after it are
        // valid; the rest is padding and must not get into the message.
        for (const Packet& packet : readPackets())
            for (size_t i = 0; i < sim::usbMidiPacketLength(packet[0] & 0x0F); i++)
            {
                const std::uint8_t byte = packet[1 + i];
                // Real-time bytes may stand in the middle of a system-exclusive message, so they
                // are skipped without ending it.
                if (byte >= 0xF8)
                    continue;
                current.push_back(byte);
                if (byte == 0xF7)
                {
                    messages.push_back(current);
                    current.clear();
                }
            }
        // A message whose F7 has not arrived is dropped here, so it shows up as missing rather
        // than cut short.
        return messages;
    }

    // Leaves out the 5 header bytes and the closing F7: a reply of 18 bytes has 12 packed bytes,
    // which unpack to 10. The reply must have at least 6 bytes.
    Bytes versionBody(const Bytes& reply) { return sim::unpack8to7(reply.data() + 5, reply.size() - 6); }
};

TEST_F(QuellbridgeDeviceTest, IdentityAndConfiguration)
{
    const Bytes descriptor = device.deviceDescriptor();
    ASSERT_EQ(descriptor.size(), 18u);
    auto identity = reinterpret_cast<const USB_DEVICE_DESCRIPTOR*>(descriptor.data());
    EXPECT_EQ(identity->idVendor, QB_USB_VENDOR_ID);
    EXPECT_EQ(identity->idProduct, 0x2611);
    EXPECT_EQ(identity->bcdUSB, 0x0110); // full speed

    Bytes bytes = device.configurationDescriptor();
    auto configuration = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(bytes.data());
    EXPECT_EQ(configuration->wTotalLength, bytes.size());
    EXPECT_GT(bytes.size(), 64u); // read in two steps by the driver
    EXPECT_EQ(configuration->bNumInterfaces, 2);
    // The two -1 arguments accept any value; the others pin down the interface number, the
    // alternate setting, the class and, here, subclass 1.
    PUSB_INTERFACE_DESCRIPTOR control =
        USBD_ParseConfigurationDescriptorEx(configuration, configuration, 0, 0, 1, 1, -1);
    PUSB_INTERFACE_DESCRIPTOR streaming =
        USBD_ParseConfigurationDescriptorEx(configuration, configuration, 1, 0, 1, 3, -1);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(streaming, nullptr);
    EXPECT_EQ(control->bNumEndpoints, 0);
    EXPECT_EQ(streaming->bNumEndpoints, 2);
    std::vector<const USB_ENDPOINT_DESCRIPTOR*> endpoints;
    PVOID position = streaming;
    while (auto found = USBD_ParseDescriptors(bytes.data(), static_cast<ULONG>(bytes.size()), position,
                                              USB_ENDPOINT_DESCRIPTOR_TYPE))
    {
        endpoints.push_back(reinterpret_cast<const USB_ENDPOINT_DESCRIPTOR*>(found));
        // The search includes its starting position, so it has to move past the endpoint just
        // found or it would return the same one forever.
        position = reinterpret_cast<UCHAR*>(found) + found->bLength;
    }
    ASSERT_EQ(endpoints.size(), 2u);
    EXPECT_EQ(endpoints[0]->bEndpointAddress, 0x01);
    EXPECT_EQ(endpoints[1]->bEndpointAddress, 0x81);
    for (auto endpoint : endpoints)
    {
        EXPECT_EQ(endpoint->bmAttributes & 3, USB_ENDPOINT_TYPE_BULK);
        const USHORT maxPacketSize = endpoint->wMaxPacketSize; // a packed field: read it by value
        EXPECT_EQ(maxPacketSize, 64);
    }
}

TEST_F(QuellbridgeDeviceTest, VersionQueryIsAnsweredWithThePackedRecord)
{
    send(kVersionQuery);
    const std::vector<Bytes> messages = readMessages();
    ASSERT_EQ(messages.size(), 1u);
    const Bytes& reply = messages[0];
    ASSERT_EQ(reply.size(), 18u); // 5 + 12 packed + F7
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 5), (Bytes{0xF0, 0x7E, 0x00, 0x21, 10}));
    // The count of 10 is below the message size, the plausible relation that the malformed reply
    // breaks later on.
    EXPECT_LT(reply[4], reply.size());
    // The last four bytes are the software version: major, minor, year with month, and day. They
    // are the ones that an uploaded image changes.
    EXPECT_EQ(versionBody(reply), (Bytes{0, 1, 1, 0, 0x73, 0x15, 1, 2, 0x74, 0x22}));
}

TEST_F(QuellbridgeDeviceTest, DataAndEndMessagesAreAcknowledged)
{
    // Fills a message to its limit of 14 with bytes that have the top bit set, which could not
    // travel inside a MIDI message unpacked.
    Bytes fourteen(14);
    for (size_t i = 0; i < fourteen.size(); i++)
        fourteen[i] = static_cast<std::uint8_t>(0x80 + i);
    send(kUploadStart);
    EXPECT_TRUE(readPackets().empty()); // the start is not acknowledged
    send(dataMessage(0x04, fourteen));
    send(dataMessage(0x04, {0xAA}));
    send(kSoftwareEnd);
    const Packets packets = readPackets();
    // The 5 bytes of an acknowledgement take two events: the first carries three bytes and says
    // that more follow, the second ends the message with two. Three acknowledgements therefore
    // make 6 packets.
    const Packets ack = {{0x04, 0xF0, 0x7E, 0x00}, {0x06, 0x7F, 0xF7, 0x00}};
    ASSERT_EQ(packets.size(), 6u);
    for (size_t i = 0; i < packets.size(); i++)
        EXPECT_EQ(packets[i], ack[i % 2]);
    EXPECT_EQ(device.acknowledgementsSent(), 3);
}

// A device that answers the start too runs one acknowledgement ahead of a
// host that waits for none; the fault of the n-th counts that answer.
TEST_F(QuellbridgeDeviceTest, TheStartIsAcknowledgedWhenAsked)
{
    device.setAcknowledgeStart(true);
    device.setAckFault(sim::QuellbridgeDevice::AckFault::Drop, 2);
    send(kUploadStart);
    EXPECT_EQ(readMessages(), std::vector<Bytes>{kAcknowledgement});
    send(dataMessage(0x04, {1, 2}));
    EXPECT_TRUE(readMessages().empty()) << "the second acknowledgement is the dropped one";
    send(kSoftwareEnd);
    EXPECT_EQ(readMessages(), std::vector<Bytes>{kAcknowledgement});
    // The image is looked at only after the reset, the step by which a finished upload takes
    // effect.
    send(kReset);
    EXPECT_EQ(device.softwareImage(), (Bytes{1, 2})) << "the upload itself is taken as usual";
}

TEST_F(QuellbridgeDeviceTest, MessagesOutsideTheProtocolAreNotAcknowledged)
{
    const Bytes good = dataMessage(0x04, {1, 2, 3});
    Bytes wrongLength = good;
    // The count byte now says 4 while the packed data still holds 3 bytes.
    wrongLength[4] = 4;
    // The first case must stay first: it needs a device that has not yet received an upload start,
    // and each later case sends one.
    const struct
    {
        const char* name;
        bool startFirst;
        Bytes message;
    } cases[] = {
        {"data before an upload start", false, good},
        {"count above 14", true, dataMessage(0x04, Bytes(15, 1))},
        {"count not matching the data", true, wrongLength},
        {"end message with data after it", true, {0xF0, 0x7E, 0x7F, 0x04, 0x00, 0x01, 0xF7}},
        {"another manufacturer's message", true, {0xF0, 0x41, 0x7F, 0x04, 0x01, 0x01, 0x00, 0xF7}},
    };
    for (const auto& test : cases)
    {
        if (test.startFirst)
            send(kUploadStart);
        send(test.message);
        EXPECT_TRUE(readPackets().empty()) << test.name;
    }
    // A data message of the other image in the middle of an upload.
    send(kUploadStart);
    send(dataMessage(0x04, {1}));
    send(dataMessage(0x02, {1}));
    // One answer for two messages: the software data is acknowledged, the hardware data in the
    // middle of the software upload is not.
    EXPECT_EQ(readMessages().size(), 1u);
}

TEST_F(QuellbridgeDeviceTest, ResetAppliesImagesAndSilencesTheDevice)
{
    // Cut into pieces of 14, the 192 bytes give 13 full messages and one of 10. Bytes 154 to 157
    // carry the version that the device should report afterwards.
    Bytes software(192, 0x11);
    software[154] = 3;
    software[155] = 7;
    software[156] = 0x81;
    software[157] = 0x22;
    const Bytes hardware = {0xDE, 0xAD, 0xBE, 0xEF};
    send(kUploadStart);
    for (size_t offset = 0; offset < software.size(); offset += 14)
        send(dataMessage(0x04, Bytes(software.begin() + offset,
                                     software.begin() + std::min(software.size(), offset + 14))));
    send(kSoftwareEnd);
    send(kUploadStart);
    send(dataMessage(0x02, hardware));
    send(kHardwareEnd);
    // 14 software data messages and their end, then one hardware data message and its end: 17
    // acknowledgements.
    EXPECT_EQ(readMessages().size(), 14u + 1 + 1 + 1);

    send(kReset);
    EXPECT_EQ(device.resetCount(), 1);
    EXPECT_EQ(device.softwareImage(), software);
    EXPECT_EQ(device.hardwareImage(), hardware);
    EXPECT_TRUE(device.isSilent());
    // A query sent during the silence is lost, not put off: after the silence only the second
    // query gets a reply.
    send(kVersionQuery);
    time += 999ms;
    EXPECT_TRUE(readMessages().empty()); // ignored while silent

    // 999 + 1 ms: the silence is over at exactly 1000 ms, not one step later.
    time += 1ms;
    EXPECT_FALSE(device.isSilent());
    send(kVersionQuery);
    const std::vector<Bytes> messages = readMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(versionBody(messages[0]), (Bytes{0, 1, 1, 0, 0x73, 0x15, 3, 7, 0x81, 0x22}));
}

// The version lies in the image's bytes 154 to 157: an image that ends
// inside them leaves the version the device had.
TEST_F(QuellbridgeDeviceTest, OnlyASoftwareImageThatHoldsTheVersionChangesIt)
{
    // The two lengths lie on either side of the limit: with 157 bytes the last index is 156 and
    // the day is missing, with 158 the version is complete.
    const struct
    {
        std::size_t length;
        sim::QuellbridgeDevice::Version reported;
    } cases[] = {
        {157, {1, 2, 0x74, 0x22}}, // the version the device started with
        {158, {3, 7, 0x81, 0x22}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        sim::QuellbridgeDevice::Versions start;
        // The same device serves both rounds, so the version is first put back to the one a new
        // device has.
        device.setVersions(start);
        Bytes software(c.length, 0x11);
        const Bytes version = {3, 7, 0x81, 0x22};
        // Copies as much of the version as fits: 157 - 154 = 3 bytes in the first round, 4 in the
        // second.
        std::copy(version.begin(), version.begin() + (c.length - 154), software.begin() + 154);
        send(kUploadStart);
        for (size_t offset = 0; offset < software.size(); offset += 14)
            send(dataMessage(0x04, Bytes(software.begin() + offset,
                                         software.begin() + std::min(software.size(), offset + 14))));
        send(kSoftwareEnd);
        send(kReset);
        ASSERT_EQ(device.softwareImage(), software);
        const sim::QuellbridgeDevice::Version reported = device.versions().software;
        EXPECT_EQ((Bytes{reported.major, reported.minor, reported.yearMonth, reported.dayBcd}),
                  (Bytes{c.reported.major, c.reported.minor, c.reported.yearMonth, c.reported.dayBcd}));
        // Lets the reset's silence run out and throws away the acknowledgements, so the next round
        // starts with a listening device and nothing queued.
        time += 1000ms;
        readMessages();
    }
}

TEST_F(QuellbridgeDeviceTest, ResetSilenceIsConfigurable)
{
    device.setResetSilence(5000ms);
    send(kReset);
    // One millisecond before the limit and then exactly on it, to show that the configured value
    // replaces the usual 1000 ms.
    time += 4999ms;
    EXPECT_TRUE(device.isSilent());
    time += 1ms;
    EXPECT_FALSE(device.isSilent());
}

TEST_F(QuellbridgeDeviceTest, AcknowledgementsCanBeSlowDroppedLateOrMissing)
{
    send(kUploadStart);
    // Set after the start message, which gets no answer anyway, so the delay first shows on the
    // data message.
    device.setAckLatency(200ms);
    send(dataMessage(0x04, {1}));
    EXPECT_TRUE(readMessages().empty());
    time += 200ms;
    EXPECT_EQ(readMessages().size(), 1u);

    device.setAckLatency(0ms);
    device.setAckFault(sim::QuellbridgeDevice::AckFault::Drop, 2);
    for (int i = 0; i < 3; i++)
        send(dataMessage(0x04, {1}));
    EXPECT_EQ(readMessages().size(), 2u); // the second one is lost

    // The number counts from this call: 1 means the next acknowledgement, although several have
    // already gone out.
    device.setAckFault(sim::QuellbridgeDevice::AckFault::Late, 1, 6000ms);
    send(dataMessage(0x04, {1}));
    send(kVersionQuery);
    std::vector<Bytes> messages = readMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][3], 0x21); // the reply does not wait behind the late acknowledgement
    // 5999 + 1 ms, measured from the data message; reading the version reply in between did not
    // move the clock.
    time += 5999ms;
    EXPECT_TRUE(readMessages().empty());
    time += 1ms;
    EXPECT_EQ(readMessages(), std::vector<Bytes>{kAcknowledgement});

    // Unlike Drop, this fault stays on from the chosen acknowledgement: of five messages due an
    // answer, only the first gets one.
    device.setAckFault(sim::QuellbridgeDevice::AckFault::Never, 2);
    for (int i = 0; i < 4; i++)
        send(dataMessage(0x04, {1}));
    send(kSoftwareEnd);
    EXPECT_EQ(readMessages().size(), 1u);
}

TEST_F(QuellbridgeDeviceTest, AcknowledgementsCanBeDuplicatedOrForged)
{
    send(kUploadStart);
    device.setAckFault(sim::QuellbridgeDevice::AckFault::Duplicate, 2);
    send(dataMessage(0x04, {1}));
    EXPECT_EQ(readMessages().size(), 1u);
    // The fault set above counts to 2, so this second data message is the one answered twice.
    send(dataMessage(0x04, {2}));
    EXPECT_EQ(readMessages(), (std::vector<Bytes>{kAcknowledgement, kAcknowledgement}));
    send(dataMessage(0x04, {3}));
    EXPECT_EQ(readMessages().size(), 1u) << "only the chosen one is doubled";

    // A forged acknowledgement answers a message whose data the device did not keep.
    device.setAckFault(sim::QuellbridgeDevice::AckFault::Forged, 1);
    send(dataMessage(0x04, {4}));
    EXPECT_EQ(readMessages(), std::vector<Bytes>{kAcknowledgement});
    send(dataMessage(0x04, {5}));
    send(kSoftwareEnd);
    // The data message after the forged one and the end message are both acknowledged normally;
    // the fault struck once.
    EXPECT_EQ(readMessages().size(), 2u);
    send(kReset);
    // The 4 is missing although its message was acknowledged, the trap for a host that relies on
    // acknowledgements alone.
    EXPECT_EQ(device.softwareImage(), (Bytes{1, 2, 3, 5}));

    // Forged on the end message: acknowledged, but the image never completes.
    time += 1000ms;
    send(kUploadStart);
    send(dataMessage(0x04, {6}));
    device.setAckFault(sim::QuellbridgeDevice::AckFault::Forged, 1);
    // The host sees two ordinary acknowledgements here, and only the unchanged image after the
    // reset gives the forgery away.
    send(kSoftwareEnd);
    EXPECT_EQ(readMessages().size(), 2u);
    send(kReset);
    EXPECT_EQ(device.softwareImage(), (Bytes{1, 2, 3, 5})) << "no new image was applied";
}

TEST_F(QuellbridgeDeviceTest, TurnaroundDelaysEveryAnswer)
{
    device.setTurnaround(1ms);
    send(kVersionQuery);
    // The start message gets no answer, so three messages sent lead to only two replies, in the
    // order of their requests.
    send(kUploadStart);
    send(dataMessage(0x04, {1}));
    EXPECT_TRUE(readMessages().empty());
    time += 1ms;
    const std::vector<Bytes> messages = readMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0][3], 0x21);
    EXPECT_EQ(messages[1], kAcknowledgement);

    // An acknowledgement's own latency comes on top.
    device.setAckLatency(2ms);
    send(dataMessage(0x04, {2}));
    // The acknowledgement is due after 1 ms turnaround plus 2 ms latency: nothing has come at 2
    // ms, and it is there at 3 ms.
    time += 2ms;
    EXPECT_TRUE(readMessages().empty());
    time += 1ms;
    EXPECT_EQ(readMessages(), std::vector<Bytes>{kAcknowledgement});
}

TEST_F(QuellbridgeDeviceTest, VersionReplyCanBeShortOrMalformed)
{
    device.setVersionReplyFault(sim::QuellbridgeDevice::VersionReplyFault::Short);
    send(kVersionQuery);
    std::vector<Bytes> messages = readMessages();
    ASSERT_EQ(messages.size(), 1u);
    // One byte less than the usual 10, while the message around it is still complete and ends in
    // F7.
    EXPECT_EQ(versionBody(messages[0]).size(), 9u);

    device.setVersionReplyFault(sim::QuellbridgeDevice::VersionReplyFault::Malformed);
    send(kVersionQuery);
    messages = readMessages();
    ASSERT_EQ(messages.size(), 1u);
    // The count byte claims at least as many bytes as the whole message has, so a reader that
    // trusts it would run past the end.
    EXPECT_GE(messages[0][4], messages[0].size());
}

TEST_F(QuellbridgeDeviceTest, VersionQueryCanGoUnanswered)
{
    device.setVersionReplyFault(sim::QuellbridgeDevice::VersionReplyFault::Missing);
    send(kVersionQuery);
    EXPECT_TRUE(readMessages().empty());
    // Switching the fault off does not bring the unanswered query back: only the new one gets a
    // reply.
    device.setVersionReplyFault(sim::QuellbridgeDevice::VersionReplyFault::None);
    send(kVersionQuery);
    EXPECT_EQ(readMessages().size(), 1u);
}

TEST_F(QuellbridgeDeviceTest, SoftwareVersionAfterResetCanIgnoreTheImage)
{
    Bytes software(160, 0x11);
    software[154] = 3;
    // The image is long enough to hold a version and names major version 3, but the device is told
    // to report this one instead.
    device.setSoftwareVersionAfterReset(sim::QuellbridgeDevice::Version{9, 8, 0x71, 0x01});
    send(kUploadStart);
    for (size_t offset = 0; offset < software.size(); offset += 14)
        send(dataMessage(0x04, Bytes(software.begin() + offset,
                                     software.begin() + std::min(software.size(), offset + 14))));
    send(kSoftwareEnd);
    send(kReset);
    // The image itself is still taken unchanged; only the version derived from it is overridden.
    EXPECT_EQ(device.softwareImage(), software);
    EXPECT_EQ(device.versions().software.major, 9);
    EXPECT_EQ(device.versions().software.dayBcd, 0x01);
}

// What an observer of the device heard.
struct HeardDevice : sim::QuellbridgeDevice::Observer
{
    std::vector<Bytes> messages;
    std::vector<std::pair<Bytes, Bytes>> applied;
    void messageTaken(const Bytes& message, sim::QuellbridgeDevice::TimePoint) override
    {
        messages.push_back(message);
    }
    // Gets the software image first, then the hardware image; an empty one means that no such
    // image was completed before the reset.
    void imagesApplied(const Bytes& software, const Bytes& hardware) override
    {
        applied.emplace_back(software, hardware);
    }
};

TEST_F(QuellbridgeDeviceTest, ObserverHearsEveryMessageAndWhatEachResetApplied)
{
    auto heard = std::make_shared<HeardDevice>();
    device.setObserver(heard);
    const Bytes hardware = {0xDE, 0xAD};
    // Not a message of the upload protocol; the observer must still hear it, in its place in the
    // order.
    const Bytes strange = {0xF0, 0x01, 0x02, 0xF7};
    const std::vector<Bytes> sent = {kVersionQuery, strange, kUploadStart, dataMessage(0x02, hardware),
                                     kHardwareEnd, kReset};
    for (const Bytes& message : sent)
        send(message);
    EXPECT_EQ(heard->messages, sent);
    ASSERT_EQ(heard->applied.size(), 1u);
    EXPECT_TRUE(heard->applied[0].first.empty()); // no software image was sent
    EXPECT_EQ(heard->applied[0].second, hardware);

    // A reset with nothing complete applies nothing.
    time += 2s;
    // The clock was moved beyond the silence of the first reset. A reset sent during it would be
    // ignored, and the unchanged count would prove nothing.
    send(kReset);
    EXPECT_EQ(heard->applied.size(), 1u);
}

TEST(QuellbridgeOnTheBusTest, LeavesTheBusAfterTheChosenNumberOfMessages)
{
    // The bus refers to the manager, so the manager is declared first and destroyed last.
    nt::PnpManager pnp;
    sim::UsbBus bus(pnp);
    auto device = std::make_shared<sim::QuellbridgeDevice>();
    device->unplugAfterMessages(2);
    ASSERT_NE(bus.attach(device), 0);
    // Each of the two messages has 6 bytes and so fills two events, 8 bytes; cutting the transfer
    // at 8 separates them exactly.
    const Bytes twoMessages = [] {
        Bytes transfer;
        for (const Bytes& message : {kVersionQuery, kUploadStart})
            for (const Packet& packet : sim::packMidiMessages(message))
                transfer.insert(transfer.end(), packet.begin(), packet.end());
        return transfer;
    }();
    // The first message alone leaves it on the bus; the second takes it off.
    EXPECT_EQ(device->receiveOut(sim::QuellbridgeDevice::kOutEndpoint, twoMessages.data(), 8),
              sim::UsbHandshake::Ack);
    EXPECT_TRUE(device->isAttached());
    EXPECT_EQ(device->receiveOut(sim::QuellbridgeDevice::kOutEndpoint, twoMessages.data() + 8,
                                 twoMessages.size() - 8),
              sim::UsbHandshake::Error);
    EXPECT_FALSE(device->isAttached());
}

TEST_F(QuellbridgeDeviceTest, MidiClockIsMixedIntoTheOutput)
{
    // With 1, a clock event follows each packet sent. The acknowledgement takes two packets, so
    // four arrive, with the clocks at index 1 and 3.
    device.setClockEveryPackets(1);
    send(kUploadStart);
    send(dataMessage(0x04, {1}));
    const Packets packets = readPackets();
    const Packet clock = {0x0F, 0xF8, 0x00, 0x00};
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_EQ(packets[0], (Packet{0x04, 0xF0, 0x7E, 0x00}));
    EXPECT_EQ(packets[1], clock);
    EXPECT_EQ(packets[3], clock);
}

TEST_F(QuellbridgeDeviceTest, InjectedMidiInputBecomesPackets)
{
    device.injectMidiInput(
        {0x90, 0x3C, 0x40, 0xC5, 0x10, 0xF8, 0xF0, 0x01, 0x02, 0x03, 0x04, 0xF7, 0xF3, 0x07});
    // Each kind of message gets its own event code: note 9, program change C with one padding
    // byte, clock F, and the two-byte song select 2. The 6 system-exclusive bytes split into a
    // starting event 4 and an event 7, which ends the message with three bytes.
    EXPECT_EQ(readPackets(), (Packets{{0x09, 0x90, 0x3C, 0x40},
                                      {0x0C, 0xC5, 0x10, 0x00},
                                      {0x0F, 0xF8, 0x00, 0x00},
                                      {0x04, 0xF0, 0x01, 0x02},
                                      {0x07, 0x03, 0x04, 0xF7},
                                      {0x02, 0xF3, 0x07, 0x00}}));
}

TEST_F(QuellbridgeDeviceTest, FullPacketIsFollowedByAnEmptyOne)
{
    // 16 events of 4 bytes fill the 64-byte packet exactly. A full packet does not end a bulk
    // transfer, so an empty one has to follow, once; after it the device has nothing to send.
    device.injectPackets(Packets(16, Packet{0x0F, 0xFE, 0, 0}));
    std::uint8_t buffer[64];
    size_t length = 0;
    EXPECT_EQ(device.sendIn(0x81, buffer, 64, length), sim::UsbHandshake::Ack);
    EXPECT_EQ(length, 64u);
    EXPECT_EQ(device.sendIn(0x81, buffer, 64, length), sim::UsbHandshake::Ack);
    EXPECT_EQ(length, 0u); // ends the host's transfer
    EXPECT_EQ(device.sendIn(0x81, buffer, 64, length), sim::UsbHandshake::Nak);
}

TEST_F(QuellbridgeDeviceTest, ReceivedTrafficIsLoggedAndTransfersCanFail)
{
    send({0x90, 0x3C, 0x40});
    EXPECT_EQ(device.takeReceivedPackets(), (Packets{{0x09, 0x90, 0x3C, 0x40}}));
    EXPECT_EQ(device.takeReceivedMidi(), (Bytes{0x90, 0x3C, 0x40}));
    // Taking the log empties it, so each call returns only what came in since the last one.
    EXPECT_TRUE(device.takeReceivedMidi().empty());

    // The first argument chooses the direction, true for IN and false for OUT, and the second how
    // many transfers fail. The two directions count separately.
    device.failTransfers(true, 1, sim::UsbHandshake::Error);
    device.failTransfers(false, 2, sim::UsbHandshake::Stall);
    std::uint8_t buffer[64] = {0x09, 0x90, 0x3C, 0x40};
    size_t length = 0;
    EXPECT_EQ(device.sendIn(0x81, buffer, 64, length), sim::UsbHandshake::Error);
    // The one failure is used up, and the device refuses only because nothing is queued.
    EXPECT_EQ(device.sendIn(0x81, buffer, 64, length), sim::UsbHandshake::Nak);
    EXPECT_EQ(device.receiveOut(0x01, buffer, 4), sim::UsbHandshake::Stall);
    EXPECT_EQ(device.receiveOut(0x01, buffer, 4), sim::UsbHandshake::Stall);
    EXPECT_EQ(device.receiveOut(0x01, buffer, 4), sim::UsbHandshake::Ack);
}

TEST(QuellbridgeOnTheBusTest, AnswersThroughUrbsAndLeavesMidTransfer)
{
    nt::PnpManager pnp;
    {
        sim::UsbBus bus(pnp);
        auto device = std::make_shared<sim::QuellbridgeDevice>();
        bus.attach(device);
        pnp.waitForIdle();
        PDEVICE_OBJECT pdo = bus.physicalDeviceObject(*device);
        ASSERT_NE(pdo, nullptr);
        // Keeps the device object alive while the device leaves the bus further down, because both
        // transfers still refer to it.
        ObReferenceObject(pdo);
        const simtest::Configuration configuration = simtest::selectConfiguration(pdo);
        ASSERT_EQ(configuration.status, STATUS_SUCCESS);
        ASSERT_EQ(configuration.pipes.size(), 2u);

        simtest::Transfer in(pdo);
        // Started before the query goes out, so the read is already waiting when the reply
        // appears.
        in.bulk(simtest::pipeFor(configuration, 0x81), true, 64);
        simtest::Transfer out(pdo);
        Bytes query;
        for (const Packet& packet : sim::packMidiMessages(kVersionQuery))
            query.insert(query.end(), packet.begin(), packet.end());
        out.bulkOut(simtest::pipeFor(configuration, 0x01), query);
        ASSERT_TRUE(out.waitDone());
        ASSERT_TRUE(in.waitDone());
        EXPECT_EQ(in.status, STATUS_SUCCESS);
        // The 18 bytes at 3 per event need 6 events of 4 bytes each.
        EXPECT_EQ(in.urb.UrbBulkOrInterruptTransfer.TransferBufferLength, 24u); // 18 bytes in 6 packets

        // A transfer with room for less than one event packet: the device
        // sends its whole packet all the same, which fails the transfer as
        // babble instead of keeping the bus busy asking again.
        device->injectMidiInput({0xC0, 0x05});
        in.bulk(simtest::pipeFor(configuration, 0x81), true, 2);
        ASSERT_TRUE(in.waitDone());
        EXPECT_EQ(in.urb.UrbHeader.Status, USBD_STATUS_BUFFER_OVERRUN);

        // Two packets into a four-packet transfer the device leaves.
        device->unplugAfterOutPackets(2);
        // 16 bytes are four events. The device takes two and leaves, so the transfer ends with an
        // error instead of waiting for the rest.
        out.bulk(simtest::pipeFor(configuration, 0x01), false, 16);
        ASSERT_TRUE(out.waitDone());
        EXPECT_EQ(out.urb.UrbHeader.Status, USBD_STATUS_DEVICE_GONE);
        // Two events of the version query sent at the beginning, and two of the transfer that was
        // cut off.
        EXPECT_EQ(device->takeReceivedPackets().size(), 2u + 2u);
        pnp.waitForIdle();
        // The bus has let go of the device object, and the reference taken above can now be
        // returned.
        EXPECT_EQ(bus.physicalDeviceObject(*device), nullptr);
        ObDereferenceObject(pdo);
    }
}
} // namespace
