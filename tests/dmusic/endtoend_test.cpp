#include "lowerroad.h"

#include "platform/nt/pool.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The 7-in-8 packing of the upload protocol: each group of up to seven bytes
// is sent as their low seven bits, followed by a byte with their top bits.
std::vector<BYTE> pack7in8(const std::vector<BYTE>& data)
{
    std::vector<BYTE> packed;
    for (size_t group = 0; group < data.size(); group += 7)
    {
        BYTE topBits = 0;
        for (size_t i = group; i < data.size() && i < group + 7; ++i)
        {
            packed.push_back(data[i] & 0x7F);
            topBits |= BYTE((data[i] >> 7) << (i - group));
        }
        packed.push_back(topBits);
    }
    return packed;
}

std::vector<BYTE> dataMessage(BYTE command, const std::vector<BYTE>& data)
{
    std::vector<BYTE> message = {0xF0, 0x7E, 0x7F, command, BYTE(data.size())};
    const std::vector<BYTE> packed = pack7in8(data);
    message.insert(message.end(), packed.begin(), packed.end());
    message.push_back(0xF7);
    return message;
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

const std::vector<BYTE> acknowledgement = {0xF0, 0x7E, 0x00, 0x7F, 0xF7};
} // namespace

TEST_F(EndToEnd, VersionQueryAndUploadThroughDirectMusicAndTheDriver)
{
    ASSERT_EQ(road.failure(), "");

    ASSERT_EQ(send({0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}), S_OK);
    const std::vector<BYTE> reply = receive();
    ASSERT_GT(reply.size(), 6u) << "no version reply";
    EXPECT_EQ(reply[0], 0xF0);
    EXPECT_EQ(reply[1], 0x7E);
    EXPECT_EQ(reply[3], 0x21);
    EXPECT_LT(reply[4], reply.size());
    EXPECT_EQ(reply.back(), 0xF7);
    EXPECT_EQ(reply.size() - 6, 10u + 2u) << "a 10-byte version record packed 7-in-8";

    ASSERT_EQ(send({0xF0, 0x7E, 0x7F, 0x09, 0x00, 0xF7}), S_OK); // upload start: no reply
    const std::vector<BYTE> image = {0x00, 0x81, 0x7F, 0x80, 0xFF, 0x10, 0x20,
                                     0x30, 0x40, 0x50, 0x60, 0x70, 0xA5, 0x5A};
    const std::vector<BYTE> data = dataMessage(0x04, image);
    ASSERT_EQ(data.size(), 22u);
    ASSERT_EQ(send(data), S_OK);
    EXPECT_EQ(receive(), acknowledgement) << "the data message";
    ASSERT_EQ(send({0xF0, 0x7E, 0x7F, 0x04, 0x00, 0xF7}), S_OK);
    EXPECT_EQ(receive(), acknowledgement) << "the end message";
    EXPECT_TRUE(receive(200).empty()) << "nothing else came back";
    EXPECT_EQ(road.device().acknowledgementsSent(), 2);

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
    ASSERT_EQ(send({0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}), S_OK);
    const std::vector<BYTE> reply = receive();
    ASSERT_GT(reply.size(), 6u);
    EXPECT_EQ(reply[3], 0x21);
    EXPECT_EQ(reply.back(), 0xF7);
}
