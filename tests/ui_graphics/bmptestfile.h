#pragma once

// A small writer of BMP files for the tests, independent of the reader
// under test: every header field is set by the test, so that crafted files
// can say anything.

#include <algorithm>
#include <cstdint>
#include <vector>

struct BmpTestFile
{
    std::uint32_t infoSize = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    // Entries 0x00RRGGBB, written as blue, green, red (and a zero byte).
    std::vector<std::uint32_t> palette;
    // -1: right after the palette.
    std::int64_t dataOffset = -1;
    // The pixel data exactly as the file holds it.
    std::vector<std::uint8_t> pixels;

    std::vector<std::uint8_t> bytes() const
    {
        const std::uint32_t entrySize = infoSize == 12 ? 3 : 4;
        const std::uint32_t offset =
            dataOffset >= 0 ? static_cast<std::uint32_t>(dataOffset)
                            : 14 + infoSize + entrySize * static_cast<std::uint32_t>(palette.size());
        std::vector<std::uint8_t> out;
        out.push_back('B');
        out.push_back('M');
        put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
        put32(out, 0);
        put32(out, offset);
        put32(out, infoSize);
        if (infoSize == 12)
        {
            put16(out, static_cast<std::uint32_t>(width));
            put16(out, static_cast<std::uint32_t>(height));
            put16(out, 1);
            put16(out, bits);
        }
        else
        {
            put32(out, static_cast<std::uint32_t>(width));
            put32(out, static_cast<std::uint32_t>(height));
            put16(out, 1);
            put16(out, bits);
            put32(out, compression);
            put32(out, static_cast<std::uint32_t>(pixels.size()));
            put32(out, 2835);
            put32(out, 2835);
            put32(out, coloursUsed);
            put32(out, 0);
            if (infoSize > 40)
                out.resize(out.size() + (infoSize - 40), 0);
        }
        for (std::uint32_t colour : palette)
        {
            out.push_back(static_cast<std::uint8_t>(colour));
            out.push_back(static_cast<std::uint8_t>(colour >> 8));
            out.push_back(static_cast<std::uint8_t>(colour >> 16));
            if (entrySize == 4)
                out.push_back(0);
        }
        out.resize(std::max<std::size_t>(out.size(), offset), 0);
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }

    static void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    static void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        put16(out, value);
        put16(out, value >> 16);
    }
};
