// Reading a firmware chunk file: the same seven chunks (the container
// header, the version record, the software image and its checksum, one
// unknown chunk, the hardware image and its checksum) around an unknown
// chunk of 1 KB (the baseline, "firmware_small") and around one whose body
// makes the file 2 GB less one byte, the largest file taken
// ("firmware_largest"). The reader walks from header to header by the
// chunks' lengths and steps over their bodies, so the two cost about the
// same: the ratio of their chunk counts (1), not of their sizes (about
// 2,000,000). A file of 2 GB less one byte of zeros ("firmware_zeros") is
// 268 million empty chunks of 8 bytes, walked to the end and refused for
// want of a version record: its baseline is a plain read of the same file
// in blocks of 1 MB ("plain_read_zeros"), and the ratio the walk's cost per
// byte read.
//
// Raw hardware images ("rbf") of 1 MB, 256 MB and 1 GB ("firmware_rbf_1MiB"
// ...) are read whole and summed: each against a plain read of the same
// file into a buffer of its size ("plain_read_1MiB" ...), so that the
// ratios say what the reader adds to reading the bytes (about 1). The
// window reads them on a thread of its own (PQuellbridgeFirmwareReader);
// these figures are how long it shows that the file is being read.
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

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{
using Bytes = sim::FirmwareFileWriter::Bytes;

constexpr std::int64_t kSmallBody = 1024;
constexpr std::int64_t kMiB = 1 << 20;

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

// Reads the whole file into a buffer of its size, in blocks of 1 MB.
void plainRead(benchmark::State& state, const char* name)
{
    const std::string path = (folder() / name).string();
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state)
    {
        const int file = ::open(path.c_str(), O_RDONLY);
        std::unique_ptr<char[]> bytes(new char[static_cast<std::size_t>(size)]);
        std::int64_t done = 0;
        while (file >= 0 && done < size)
        {
            const ssize_t got =
                ::read(file, bytes.get() + done, static_cast<std::size_t>(std::min(kMiB, size - done)));
            if (got <= 0)
                break;
            done += got;
        }
        if (file >= 0)
            ::close(file);
        benchmark::DoNotOptimize(bytes.get());
        if (done != size)
        {
            state.SkipWithError("the file could not be read");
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

void plainReadZeros(benchmark::State& state)
{
    plainRead(state, "zeros.chf");
}

constexpr std::uint32_t kHardwareImage =
    PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid | PQuellbridgeFirmware::kHasHardware;

// The raw images, by their size in MB.
constexpr std::int64_t kRawSizes[] = {1, 256, 1024};

std::string rawName(std::int64_t megabytes)
{
    return "image-" + std::to_string(megabytes) + ".rbf";
}

std::string sizeName(std::int64_t megabytes)
{
    return std::to_string(megabytes) + "MiB";
}

// The pairs repeat, so that each ratio is one of medians.
constexpr int kRepetitions = 9;

BENCHMARK(firmwareSmall)->Name("firmware_small")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(firmwareLargest)->Name("firmware_largest")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(firmwareZeros)->Name("firmware_zeros")->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(plainReadZeros)->Name("plain_read_zeros")->UseRealTime()->Repetitions(kRepetitions);

void registerRawImages()
{
    for (const std::int64_t megabytes : kRawSizes)
    {
        const std::string name = rawName(megabytes);
        benchmark::RegisterBenchmark(("firmware_rbf_" + sizeName(megabytes)).c_str(),
                                     [name](benchmark::State& state)
                                     { readFirmware(state, name.c_str(), kHardwareImage); })
            ->UseRealTime()
            ->Repetitions(kRepetitions);
        benchmark::RegisterBenchmark(("plain_read_" + sizeName(megabytes)).c_str(),
                                     [name](benchmark::State& state) { plainRead(state, name.c_str()); })
            ->UseRealTime()
            ->Repetitions(kRepetitions);
    }
}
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
    std::vector<MedianRatio> ratios = {
        {"firmware_largest", "firmware_small"},
        {"firmware_zeros", "plain_read_zeros"},
    };
    for (const std::int64_t megabytes : kRawSizes)
    {
        {
            std::ofstream image(folder() / rawName(megabytes), std::ios::binary | std::ios::trunc);
        }
        std::filesystem::resize_file(folder() / rawName(megabytes), megabytes * kMiB);
        ratios.push_back({"firmware_rbf_" + sizeName(megabytes), "plain_read_" + sizeName(megabytes)});
    }
    registerRawImages();
    const int result = runWithMedianRatios(argc, argv, ratios);
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    return result;
}
