#include "simulation/samplefirmware.h"

#include "simulation/firmwarefilewriter.h"

namespace sim
{
SampleFirmware makeSampleFirmware()
{
    SampleFirmware sample;
    // The image header packs the year (0 to 15 of the century) and the
    // month into one byte and keeps the day in BCD.
    sample.software = FirmwareFileWriter::rawSoftware(8000, 3, 10, 0x9C, 0x14);
    sample.hardware.resize(2000);
    for (std::size_t i = 0; i < sample.hardware.size(); ++i)
        sample.hardware[i] = static_cast<std::uint8_t>(i * 31 + 7);
    FirmwareFileWriter file;
    file.containerHeader()
        .versions({2, 0, 1, 12, 9}, {}, {3, 10, 14, 12, 9})
        .image("SWDT", "SWCS", sample.software)
        .image("HWDT", "HWCS", sample.hardware);
    sample.file = std::move(file.bytes);
    return sample;
}
} // namespace sim
