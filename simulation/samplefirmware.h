#pragma once

// The sample firmware for runs against the simulated Quellbridge: a chunk
// file ("chf") with a software image of 8,000 bytes (version 3.10 of
// 14/12/09, also in the image's own header, which the simulated device
// reports after its restart) and a hardware image of 2,000 bytes (2.0 of
// 01/12/09). The images are patterns, not firmware of any real device.

#include <cstdint>
#include <vector>

namespace sim
{
struct SampleFirmware
{
    std::vector<std::uint8_t> software;
    std::vector<std::uint8_t> hardware;
    // The whole file.
    std::vector<std::uint8_t> file;
};

SampleFirmware makeSampleFirmware();
} // namespace sim
