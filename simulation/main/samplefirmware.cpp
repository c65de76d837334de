// Writes the sample firmware file for the simulated Quellbridge and prints
// its path.
//
//   quellbridge-sample-firmware <file.chf>

#include "simulation/samplefirmware.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <file.chf>\n", argv[0]);
        return 2;
    }
    const sim::SampleFirmware sample = sim::makeSampleFirmware();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out)
    {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(sample.file.data(), 1, sample.file.size(), out) == sample.file.size();
    if (std::fclose(out) != 0 || !written)
    {
        std::fprintf(stderr, "%s: could not write the file\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
