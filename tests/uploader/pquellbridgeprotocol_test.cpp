/*
 * Checks the byte-level message format against literal bytes and against the simulated device's
 * own packer, so an error made alike in packing and unpacking still shows. Small helpers turn the
 * pointer-and-length functions into vector functions, and the reply helper wraps a body in a
 * header and end byte for the parsing tests. The tests share only constant data and do not depend
 * on their order.
 */
#include "uploader/pquellbridgeprotocol.h"

#include "simulation/sysexcodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace QuellbridgeProtocol;
using Bytes = std::vector<std::uint8_t>;

Bytes pack(const Bytes& data)
{
    // pack7in8 is given no capacity, so packedSize must allow for all it writes; the returned
    // length then trims the buffer.
    Bytes out(static_cast<std::size_t>(packedSize(static_cast<std::int32_t>(data.size()))));
    out.resize(
        static_cast<std::size_t>(pack7in8(data.data(), static_cast<std::int32_t>(data.size()), out.data())));
    return out;
}

Bytes unpack(const Bytes& data, std::int32_t capacity = kReplyCapacity)
{
    Bytes out(static_cast<std::size_t>(capacity) + 1);
    const std::int32_t length =
        unpack8to7(data.data(), static_cast<std::int32_t>(data.size()), out.data(), capacity);
    // Only a negative length is a refusal; 0 is a valid empty result. No expected data may
    // therefore be the single byte 0xEE.
    if (length < 0)
        return {0xEE}; // marks a refusal
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// A version reply as the device sends it, around a body.
Bytes reply(const Bytes& body, std::uint8_t byte4 = 0x00)
{
    Bytes message = {0xF0, 0x7E, 0x00, 0x21, byte4};
    const Bytes packed = sim::pack7in8(body.data(), body.size());
    message.insert(message.end(), packed.begin(), packed.end());
    message.push_back(0xF7);
    return message;
}

// 0x81 and 0x9C fall in the second group of seven, so reading this body also depends on restoring
// top bits.
const Bytes kBody = {0x00, 0x03, 0x02, 0x11, 0x75, 0x29, 0x04, 0x81, 0x9C, 0x07};
} // namespace

TEST(QuellbridgeProtocol, PackingPutsEachGroupsTopBitsInAByteAfterIt)
{
    struct Case
    {
        Bytes data;
        Bytes packed;
    };
    // The last byte of a group owns bit 0 and earlier bytes the bits above it, also in a short
    // group: {0x80, 0x00} gives 0x02. In the eight-byte case 0x80 ends the first group, hence 0x01
    // and not 0x40.
    const Case cases[] = {
        {{0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x86}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x41}},
        {{0xFF}, {0x7F, 0x01}},
        {{0x80, 0x00}, {0x00, 0x00, 0x02}},
        {{0, 0, 0, 0, 0, 0, 0x80, 0x90}, {0, 0, 0, 0, 0, 0, 0, 0x01, 0x10, 0x01}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(pack(c.data), c.packed);
        EXPECT_EQ(unpack(c.packed), c.data);
    }
}

TEST(QuellbridgeProtocol, UnpackingIsThePackingOfTheDeviceReversed)
{
    // A last byte 0x40 in a full group is bit 7 of output byte 0 alone.
    EXPECT_EQ(unpack({1, 2, 3, 4, 5, 6, 7, 0x40}), (Bytes{0x81, 2, 3, 4, 5, 6, 7}));
    // A last group of one byte gives nothing.
    EXPECT_EQ(unpack({1, 2, 3, 4, 5, 6, 7, 0, 0x7F}), (Bytes{1, 2, 3, 4, 5, 6, 7}));
    Bytes every(300);
    for (std::size_t i = 0; i < every.size(); ++i)
        every[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // The lengths lie on and around the group borders at 7 and 14; 255 ends in a group of three
    // and must still fit the default capacity.
    for (std::size_t length : {1, 6, 7, 8, 14, 15, 255})
    {
        const Bytes data(every.begin(), every.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(unpack(sim::pack7in8(data.data(), data.size())), data) << length;
        EXPECT_EQ(pack(data), sim::pack7in8(data.data(), data.size())) << length;
    }
}

TEST(QuellbridgeProtocol, UnpackingBeyondTheCapacityWritesNothing)
{
    const Bytes packed = sim::pack7in8(kBody.data(), kBody.size());
    // Ten bytes fit a capacity of exactly ten; with nine the whole result is refused, not cut
    // short.
    EXPECT_EQ(unpack(packed, 10), kBody);
    EXPECT_EQ(unpack(packed, 9), Bytes{0xEE});
    std::uint8_t out[4];
    // Eight packed bytes would need seven places, yet a null source gives 0 and not a refusal,
    // even with room for four.
    EXPECT_EQ(unpack8to7(nullptr, 8, out, 4), 0);
}

TEST(QuellbridgeProtocol, DataMessagesCarryTheCountAndThePackedBytes)
{
    std::uint8_t message[kMessageCapacity];
    const Bytes fourteen(14, 0x80);
    // Fourteen bytes pack into 16; five header bytes and the end byte make 22. The count byte,
    // 0x0E, is the length before packing.
    ASSERT_EQ(makeDataMessage(kSoftwareData, fourteen.data(), 14, message), 22);
    EXPECT_EQ(Bytes(message, message + 5), (Bytes{0xF0, 0x7E, 0x7F, 0x04, 0x0E}));
    EXPECT_EQ(message[21], 0xF7);

    const std::uint8_t one = 0x9A;
    ASSERT_EQ(makeDataMessage(kHardwareData, &one, 1, message), 8);
    EXPECT_EQ(Bytes(message, message + 8), (Bytes{0xF0, 0x7E, 0x7F, 0x02, 0x01, 0x1A, 0x01, 0xF7}));
    ASSERT_EQ(makeDataMessage(kSoftwareData, nullptr, 0, message), 6);
    EXPECT_EQ(Bytes(message, message + 6), (Bytes{0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7}));
    // The source holds only 14 bytes, so the count must be refused before any data is read.
    EXPECT_EQ(makeDataMessage(kSoftwareData, fourteen.data(), 15, message), 0);
}

TEST(QuellbridgeProtocol, AnAcknowledgementIsExactlyFiveBytes)
{
    struct Case
    {
        Bytes message;
        bool acknowledgement;
    };
    const Case cases[] = {
        {{0xF0, 0x7E, 0x00, 0x7F, 0xF7}, true},
        {{0xF0, 0x7E, 0x42, 0x7F, 0xF7}, true}, // byte 2 is not examined
        {{0xF0, 0x7E, 0x00, 0x7F, 0x00, 0xF7}, false},
        {{0xF0, 0x7D, 0x00, 0x7F, 0xF7}, false},
        {{0xF0, 0x7E, 0x00, 0x21, 0xF7}, false},
        {{0xF0, 0x7E, 0x00, 0x7F}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isAcknowledgement(c.message.data(), static_cast<std::int32_t>(c.message.size())),
                  c.acknowledgement);
}

TEST(QuellbridgeProtocol, AVersionReplyGivesTheVersionsWithTheirPackedDates)
{
    const Bytes message = reply(kBody);
    DeviceVersions versions;
    ASSERT_TRUE(readVersionReply(message.data(), static_cast<std::int32_t>(message.size()), versions));
    EXPECT_EQ(versions.hardware, 3);
    EXPECT_EQ(versions.core.major, 2);
    EXPECT_EQ(versions.core.minor, 0x11);
    // The date bytes 0x75 0x29 hold year 7 and month 5 in the two halves of the first, and the day
    // as decimal digits in the second. The month is plain binary: 0x9C gives 12.
    EXPECT_EQ(versions.core.year(), 7);
    EXPECT_EQ(versions.core.month(), 5);
    EXPECT_EQ(versions.core.day(), 29);
    EXPECT_EQ(versions.software.major, 4);
    EXPECT_EQ(versions.software.minor, 0x81);
    EXPECT_EQ(versions.software.year(), 9);
    EXPECT_EQ(versions.software.month(), 12);
    EXPECT_EQ(versions.software.day(), 7);
}

TEST(QuellbridgeProtocol, RepliesThatAreShortMalformedOrTooLongAreRefused)
{
    Bytes noEnd = reply(kBody);
    noEnd.back() = 0x00;
    Bytes huge(300, 0x01);
    // Sits where kBody has its hardware number 3, leaving the size as the reason for refusal.
    huge[1] = 5;
    const Bytes cases[] = {
        reply(Bytes(kBody.begin(), kBody.end() - 1)), // the body unpacks to 9 bytes
        reply(kBody, 0x7F),                           // byte 4 not below the length
        noEnd,
        reply(huge), // the body would overflow the receive buffer
        {0xF0, 0x7E, 0x00, 0x21, 0x00, 0xF7},
    };
    for (const Bytes& message : cases)
    {
        DeviceVersions versions;
        EXPECT_FALSE(readVersionReply(message.data(), static_cast<std::int32_t>(message.size()), versions));
    }
}
