#include "lowerroad.h"

#include "platform/nt/pool.h"
#include "simulation/sysexcodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
std::vector<BYTE> dataMessage(BYTE command, const BYTE* data, size_t count)
{
    std::vector<BYTE> message = {0xF0, 0x7E, 0x7F, command, BYTE(count)};
    const std::vector<BYTE> packed = sim::pack7in8(data, count);
    message.insert(message.end(), packed.begin(), packed.end());
    message.push_back(0xF7);
    return message;
}

// The body of a version reply (F0 7E 00 21 n, packed body, F7), unpacked.
std::vector<BYTE> versionBody(const std::vector<BYTE>& reply)
{
    if (reply.size() < 6)
        return {};
    return sim::unpack8to7(reply.data() + 5, reply.size() - 6);
}

std::vector<BYTE> versionBodyOf(const sim::QuellbridgeDevice::Versions& v)
{
    return {0,
            v.hardware,
            v.core.major,
            v.core.minor,
            v.core.yearMonth,
            v.core.dayBcd,
            v.software.major,
            v.software.minor,
            v.software.yearMonth,
            v.software.dayBcd};
}

class EndToEnd : public ::testing::Test
{
protected:
    HRESULT send(const std::vector<BYTE>& message)
    {
        return road.send(message.data(), static_cast<DWORD>(message.size()));
    }

    std::vector<BYTE> receive(DWORD timeoutMs = 3000)
    {
        BYTE message[256];
        const DWORD size = road.receive(message, sizeof(message), timeoutMs);
        return std::vector<BYTE>(message, message + size);
    }

    LowerRoad road;
};

const std::vector<BYTE> versionQuery = {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};
const std::vector<BYTE> uploadStart = {0xF0, 0x7E, 0x7F, 0x09, 0x00, 0xF7};
const std::vector<BYTE> softwareEnd = {0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7};
const std::vector<BYTE> reset = {0xF0, 0x7E, 0x7F, 0x03, 0x00, 0xF7};
const std::vector<BYTE> acknowledgement = {0xF0, 0x7E, 0x00, 0x7F, 0xF7};

// Where the device finds the software version in an applied software image.
constexpr size_t softwareVersionOffset = 154;
} // namespace

TEST_F(EndToEnd, VersionQueryAndUploadThroughDirectMusicAndTheDriver)
{
    ASSERT_EQ(road.failure(), "");

    ASSERT_EQ(send(versionQuery), S_OK);
    const std::vector<BYTE> reply = receive();
    ASSERT_GT(reply.size(), 6u) << "no version reply";
    EXPECT_EQ(reply[0], 0xF0);
    EXPECT_EQ(reply[1], 0x7E);
    EXPECT_EQ(reply[3], 0x21);
    EXPECT_LT(reply[4], reply.size());
    EXPECT_EQ(reply.back(), 0xF7);
    EXPECT_EQ(reply.size() - 6, 10u + 2u) << "a 10-byte version record packed 7-in-8";
    EXPECT_EQ(versionBody(reply), versionBodyOf(road.device().versions()));

    // A software image long enough to carry its version, with bytes with
    // and without their top bit at every place of the 7-byte groups, so a
    // packing that moves the top bits changes what the device keeps.
    std::vector<BYTE> image(softwareVersionOffset + 6);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = BYTE(i * 41 + 0x95);
    const std::vector<BYTE> newVersion = {0x02, 0x05, 0xA9, 0x31};
    std::copy(newVersion.begin(), newVersion.end(), image.begin() + softwareVersionOffset);

    ASSERT_EQ(send(uploadStart), S_OK); // no reply
    int dataMessages = 0;
    for (size_t start = 0; start < image.size(); start += 14)
    {
        const std::vector<BYTE> data =
            dataMessage(0x04, image.data() + start, std::min<size_t>(14, image.size() - start));
        ASSERT_EQ(send(data), S_OK);
        ASSERT_EQ(receive(), acknowledgement) << "the data message at " << start;
        ++dataMessages;
    }
    ASSERT_EQ(send(softwareEnd), S_OK);
    EXPECT_EQ(receive(), acknowledgement) << "the end message";
    EXPECT_TRUE(receive(200).empty()) << "nothing else came back";
    EXPECT_EQ(road.device().acknowledgementsSent(), dataMessages + 1);

    // The reset applies the image. The device answers the next query only
    // once it has taken the reset, and then with the image's version.
    road.device().setResetSilence(std::chrono::milliseconds(0));
    ASSERT_EQ(send(reset), S_OK);
    ASSERT_EQ(send(versionQuery), S_OK);
    const std::vector<BYTE> after = versionBody(receive());
    ASSERT_EQ(after.size(), 10u) << "no version reply after the reset";
    EXPECT_EQ(std::vector<BYTE>(after.begin() + 6, after.end()), newVersion);
    EXPECT_EQ(road.device().resetCount(), 1);
    EXPECT_EQ(road.device().softwareImage(), image);

    // Everything the driver and port class took from the pool is back once
    // the device is gone and the driver unloaded.
    road.close();
    const ULONG tags[] = {nt::poolTag("PcCr"), nt::poolTag("PcNw"), nt::poolTag("Wdm "),
                          nt::poolTag("PcPt"), nt::poolTag("PcAl"), nt::poolTag("PcSg"),
                          nt::poolTag("PcAd"), nt::poolTag("PcCq"), nt::poolTag("PcPr")};
    for (ULONG tag : tags)
        EXPECT_EQ(nt::poolUsage(tag).blocks, 0) << std::string(reinterpret_cast<const char*>(&tag), 4);
}

TEST_F(EndToEnd, ClockBytesFromTheDeviceDoNotBreakItsMessages)
{
    ASSERT_EQ(road.failure(), "");
    road.device().setClockEveryPackets(1);
    ASSERT_EQ(send(versionQuery), S_OK);
    const std::vector<BYTE> reply = receive();
    ASSERT_GT(reply.size(), 6u);
    EXPECT_EQ(reply[3], 0x21);
    EXPECT_EQ(reply.back(), 0xF7);
}
