/*
 * Checks sim::pack7in8 and sim::unpack8to7 with fixed vectors and a round trip: up to seven bytes
 * keep their low seven bits and are followed by one byte holding their top bits.
 */
#include "simulation/sysexcodec.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;

TEST(SysexCodecTest, PackingVectors)
{
    // The last data byte's top bit lands in bit 0 and earlier ones above it: 0x81, 0x02, 0x83
    // gives binary 101, 0x05.
    struct Case
    {
        Bytes data;
        Bytes packed;
    } cases[] = {
        {{0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x86}, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x41}},
        {{0xFF}, {0x7F, 0x01}},
        {{0x81, 0x02, 0x83}, {0x01, 0x02, 0x03, 0x05}},
        {{}, {}},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(sim::pack7in8(test.data.data(), test.data.size()), test.packed);
        EXPECT_EQ(sim::unpack8to7(test.packed.data(), test.packed.size()), test.data);
    }
}

TEST(SysexCodecTest, UnpackingTakesTopBitsFromEachGroupsLastByte)
{
    const Bytes group = {1, 2, 3, 4, 5, 6, 7, 0x40};
    const Bytes unpacked = sim::unpack8to7(group.data(), group.size());
    ASSERT_EQ(unpacked.size(), 7u);
    EXPECT_EQ(unpacked[0], 0x81);
    for (size_t i = 1; i < 7; i++)
        EXPECT_EQ(unpacked[i], i + 1);
    // A group needs at least one data byte before its top-bits byte, so a single byte unpacks to
    // nothing.
    const Bytes lone = {0x11};
    EXPECT_TRUE(sim::unpack8to7(lone.data(), lone.size()).empty());
}

TEST(SysexCodecTest, FourteenBytesTakeSixteen)
{
    Bytes data(14);
    // The values run from 0x70 to 0xE5, so both clear and set top bits occur.
    for (size_t i = 0; i < data.size(); i++)
        data[i] = static_cast<std::uint8_t>(0x70 + i * 9);
    const Bytes packed = sim::pack7in8(data.data(), data.size());
    EXPECT_EQ(packed.size(), 16u);
    for (std::uint8_t byte : packed)
        EXPECT_LT(byte, 0x80);
    EXPECT_EQ(sim::unpack8to7(packed.data(), packed.size()), data);
}
} // namespace
