#pragma once

// Writes Quellbridge firmware files: chunk files built chunk by chunk (any
// order, any lengths, so that tests can make broken files too) and the raw
// images. The sample firmware for the simulated device is made with it.

#include <cstdint>
#include <string>
#include <vector>

namespace sim
{
class FirmwareFileWriter
{
public:
    using Bytes = std::vector<std::uint8_t>;

    struct Version
    {
        std::uint8_t major = 0;
        std::uint8_t minor = 0;
        int day = 0;
        int month = 0;
        int year = 0; // within the century
    };

    // The packed date of a version entry.
    static std::uint16_t packDate(int day, int month, int year)
    {
        return static_cast<std::uint16_t>((day & 0x1F) | (month & 0x0F) << 5 | (year & 0x7F) << 9);
    }

    // The checksum that makes the image's byte sum 0.
    static std::uint32_t checksumOf(const Bytes& image)
    {
        std::uint32_t sum = 0;
        for (std::uint8_t byte : image)
            sum += byte;
        return std::uint32_t(0) - sum;
    }

    FirmwareFileWriter& containerHeader() { return raw("CBFF", 0xDEADBEEF).word(0); }

    // A chunk as it stands: tag, length field and data (the length field need
    // not match the data).
    FirmwareFileWriter& chunk(const char* tag, std::uint32_t length, const Bytes& data)
    {
        raw(tag, length);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    FirmwareFileWriter& chunk(const char* tag, const Bytes& data)
    {
        return chunk(tag, static_cast<std::uint32_t>(data.size()), data);
    }

    FirmwareFileWriter& versions(const Version& hardware, const Version& further, const Version& software)
    {
        Bytes data;
        for (const Version& v : {hardware, further, software})
        {
            const std::uint16_t date = packDate(v.day, v.month, v.year);
            for (std::uint8_t byte : {v.major, v.minor, std::uint8_t(date), std::uint8_t(date >> 8)})
                data.push_back(byte);
        }
        return chunk("REVI", data);
    }

    FirmwareFileWriter& checksum(const char* tag, std::uint32_t value) { return chunk(tag, le32(value)); }

    // An image chunk and its checksum chunk with the right value.
    FirmwareFileWriter& image(const char* dataTag, const char* sumTag, const Bytes& image)
    {
        return chunk(dataTag, image).chunk(sumTag, le32(checksumOf(image)));
    }

    static Bytes le32(std::uint32_t value)
    {
        return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                std::uint8_t(value >> 24)};
    }

    // A raw software image of size bytes with its version header filled in.
    static Bytes rawSoftware(std::size_t size, std::uint8_t major, std::uint8_t minor, std::uint8_t yearMonth,
                             std::uint8_t bcdDay)
    {
        Bytes image(size);
        for (std::size_t i = 0; i < size; ++i)
            image[i] = static_cast<std::uint8_t>(i * 7 + 1);
        if (size >= 158)
        {
            image[154] = major;
            image[155] = minor;
            image[156] = yearMonth;
            image[157] = bcdDay;
        }
        return image;
    }

    std::string text() const { return std::string(bytes.begin(), bytes.end()); }

    Bytes bytes;

private:
    FirmwareFileWriter& raw(const char* tag, std::uint32_t length)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(tag[i]));
        return word(length);
    }
    FirmwareFileWriter& word(std::uint32_t value)
    {
        // Little-endian, byte by byte, straight onto the end.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        return *this;
    }
};
} // namespace sim
