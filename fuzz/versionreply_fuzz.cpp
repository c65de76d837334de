// The loader's reading of what the Quellbridge answers, from crafted bytes:
// the first byte chooses whether the rest is the whole message (0) or the
// body of a version reply that the harness frames (F0 7E 00 21, a length
// byte, the body, F7), so that most inputs reach the unpacking. The reader
// must not read beyond the message nor write beyond its receive buffer; a
// reply it accepts is framed as a version reply and its body unpacks to the
// version record; what it takes from the date bytes stays within its
// fields; and the 7-in-8 packing reads back what it packed.

#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "uploader/pquellbridgeprotocol.h"

#include <cstring>
#include <vector>

namespace
{
using namespace QuellbridgeProtocol;

void checkDate(std::uint16_t date)
{
    // Day 0-31, month 0-15, year 0-15: nothing spills into a neighbour.
    FUZZ_CHECK((date >> 13) == 0);
}

void checkReply(const std::vector<std::uint8_t>& message)
{
    const std::int32_t length = static_cast<std::int32_t>(message.size());
    DeviceVersions versions;
    if (readVersionReply(message.data(), length, versions))
    {
        FUZZ_CHECK(length > 6 && message[0] == 0xF0 && message[1] == kManufacturer &&
                   message[3] == kVersionReply && message[length - 1] == 0xF7 && message[4] < length);
        FUZZ_CHECK(unpackedSize(length - 6) >= kVersionBodySize &&
                   unpackedSize(length - 6) <= kReplyCapacity);
        std::uint8_t body[kReplyCapacity];
        FUZZ_CHECK(unpack8to7(message.data() + 5, length - 6, body, kReplyCapacity) ==
                   unpackedSize(length - 6));
        FUZZ_CHECK(versions.hardware == body[1] && versions.core.major == body[2] &&
                   versions.software.minor == body[7]);
        checkDate(versions.core.date);
        checkDate(versions.software.date);
    }
    if (isAcknowledgement(message.data(), length))
        FUZZ_CHECK(length == 5 && message[3] == kAcknowledge);
}

// Whatever the input, packing it and unpacking the result gives it back.
void checkPacking(const std::vector<std::uint8_t>& data)
{
    const std::int32_t length = static_cast<std::int32_t>(data.size() < 4096 ? data.size() : 4096);
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(packedSize(length)) + 1);
    FUZZ_CHECK(pack7in8(data.data(), length, packed.data()) == packedSize(length));
    for (std::int32_t i = 0; i < packedSize(length); ++i)
        FUZZ_CHECK(packed[i] < 0x80);
    std::vector<std::uint8_t> unpacked(static_cast<std::size_t>(length) + 1);
    FUZZ_CHECK(unpack8to7(packed.data(), packedSize(length), unpacked.data(), length) == length);
    FUZZ_CHECK(length == 0 ||
               std::memcmp(unpacked.data(), data.data(), static_cast<std::size_t>(length)) == 0);
    // One byte too little room: refused, nothing written.
    if (length > 0)
    {
        unpacked.assign(unpacked.size(), 0xAA);
        FUZZ_CHECK(unpack8to7(packed.data(), packedSize(length), unpacked.data(), length - 1) == -1);
        FUZZ_CHECK(unpacked[0] == 0xAA);
    }
}
} // namespace

void fuzzVersionReply(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const bool framed = input.takeChoice(2) == 1;
    const std::vector<std::uint8_t> rest = input.takeRest();
    std::vector<std::uint8_t> message;
    if (framed)
    {
        message = {0xF0, kManufacturer, 0x00, kVersionReply, 0x00};
        message.insert(message.end(), rest.begin(), rest.end());
        message.push_back(0xF7);
    }
    else
    {
        message = rest;
    }
    checkReply(message);
    checkPacking(rest);
}
