// Reading a firmware chunk file: the same seven chunks (the container
// header, the version record, the software image and its checksum, one
// unknown chunk, the hardware image and its checksum) around an unknown
// chunk of 1 KB (the baseline, "firmware_small") and around one whose body
// makes the file 2 GB less one byte, the largest file taken
// ("firmware_largest"). The reader walks from header to header by the
// chunks' lengths and steps over their bodies, so the two cost about the
// same: the ratio of their chunk counts (1), not of their sizes (about
// 2,000,000). A file of 2 GB less one byte of zeros ("firmware_zeros")
// holds no chunk and is refused at its first header, also at about the
// baseline's cost.
//
// The large files are sparse (they take no room) and lie beside the
// program in the build tree; they go when the program ends.
//
// Run: firmware_benchmark (release build; the figures to compare are the
// ratios).

#include "medianratio.h"

#include "files/fnpath.h"
#include "simulation/firmwarefilewriter.h"
#include "uploader/pquellbridgefirmware.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace
{
using Bytes = sim::FirmwareFileWriter::Bytes;

constexpr std::int64_t kSmallBody = 1024;

// The folder of the files: beside the program.
std::filesystem::path filesFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::current_path() : program.parent_path()) /
           ("firmware-benchmark-" + std::to_string(::getpid()));
}

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = filesFolder();
    return path;
}

// A chunk file whose unknown chunk has a body of that size, a hole in the
// file.
void writeChunkFile(const std::filesystem::path& path, std::int64_t body)
{
    const Bytes image = sim::FirmwareFileWriter::rawSoftware(512, 1, 0, 0x11, 0x01);
    const sim::FirmwareFileWriter::Version version{1, 0, 1, 1, 1};
    const Bytes head = sim::FirmwareFileWriter()
                           .containerHeader()
                           .versions(version, version, version)
                           .image("SWDT", "SWCS", image)
                           .chunk("HOLE", static_cast<std::uint32_t>(body), {})
                           .bytes;
    const Bytes tail = sim::FirmwareFileWriter().image("HWDT", "HWCS", image).bytes;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    file.seekp(static_cast<std::streamoff>(std::int64_t(head.size()) + body));
    file.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
}

// The largest file's body: what the file's size leaves of the largest size.
std::int64_t largestBody()
{
    writeChunkFile(folder() / "probe.chf", 0);
    const auto frame = static_cast<std::int64_t>(std::filesystem::file_size(folder() / "probe.chf"));
    std::filesystem::remove(folder() / "probe.chf");
    return PQuellbridgeFirmware::kMaxFileSize - frame;
}

void readFirmware(benchmark::State& state, const char* name, std::uint32_t expectedFlags)
{
    std::string host = (folder() / name).string();
    const std::u16string windows = u"C:" + std::u16string(host.begin(), host.end());
    std::u16string path;
    for (char16_t c : windows)
        path += c == u'/' ? u'\\' : c;
    const FNPath firmwarePath(ConstString(path.c_str()), FPath::kFile);
    for (auto _ : state)
    {
        auto* firmware = new PQuellbridgeFirmware(firmwarePath);
        const std::uint32_t flags = firmware->getFlags();
        firmware->release();
        if (flags != expectedFlags)
        {
            state.SkipWithError("the file did not read as expected");
            break;
        }
    }
}

constexpr std::uint32_t kBothImages = PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid |
                                      PQuellbridgeFirmware::kHasSoftware | PQuellbridgeFirmware::kHasHardware;

void firmwareSmall(benchmark::State& state)
{
    readFirmware(state, "small.chf", kBothImages);
}

void firmwareLargest(benchmark::State& state)
{
    readFirmware(state, "largest.chf", kBothImages);
}

void firmwareZeros(benchmark::State& state)
{
    readFirmware(state, "zeros.chf", 0);
}

// The pairs repeat, so that each ratio is one of medians.
constexpr int kRepetitions = 9;

BENCHMARK(firmwareSmall)->Name("firmware_small")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(firmwareLargest)->Name("firmware_largest")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(firmwareZeros)->Name("firmware_zeros")->UseRealTime()->Repetitions(kRepetitions);
} // namespace

int main(int argc, char** argv)
{
    std::filesystem::create_directories(folder());
    writeChunkFile(folder() / "small.chf", kSmallBody);
    writeChunkFile(folder() / "largest.chf", largestBody());
    {
        std::ofstream zeros(folder() / "zeros.chf", std::ios::binary | std::ios::trunc);
    }
    std::filesystem::resize_file(folder() / "zeros.chf", PQuellbridgeFirmware::kMaxFileSize);
    const int result = runWithMedianRatios(argc, argv,
                                           {
                                               {"firmware_largest", "firmware_small"},
                                               {"firmware_zeros", "firmware_small"},
                                           });
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    return result;
}
