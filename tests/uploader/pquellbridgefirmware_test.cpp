#include "uploader/pquellbridgefirmware.h"

#include "base/classfactory.h"
#include "files/fnpath.h"
#include "platform/sanitizers.h"
#include "tests/platform/tempfolder.h"
#include "simulation/firmwarefilewriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#if QF_ADDRESS_SANITIZER
// The sanitizer's allocator tells every allocation to hooks installed here.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace
{
using Bytes = sim::FirmwareFileWriter::Bytes;
using Version = sim::FirmwareFileWriter::Version;

struct Release
{
    void operator()(CmObject* object) const { object->release(); }
};
using FirmwarePtr = std::unique_ptr<PQuellbridgeFirmware, Release>;

const Bytes kSoftware = {0x10, 0x20, 0x30, 0xFF, 0x01};
const Bytes kHardware = {0xAA, 0xBB, 0xCC};
const Version kHardwareVersion{2, 1, 5, 11, 24};
const Version kFurtherVersion{9, 9, 1, 1, 1};
const Version kSoftwareVersion{1, 7, 31, 12, 99};

// A chunk file with both images and their checksums.
sim::FirmwareFileWriter goodChunkFile()
{
    sim::FirmwareFileWriter file;
    file.containerHeader()
        .versions(kHardwareVersion, kFurtherVersion, kSoftwareVersion)
        .image("SWDT", "SWCS", kSoftware)
        .image("HWDT", "HWCS", kHardware);
    return file;
}

Bytes imageOf(const PQuellbridgeFirmware& firmware, std::int32_t index)
{
    const std::uint8_t* buffer = nullptr;
    std::int32_t length = 0;
    if (!firmware.getImage(index, buffer, length))
        return {};
    return Bytes(buffer, buffer + length);
}

std::string text(const String& value)
{
    std::string out;
    for (const char16_t* c = value.text16(); *c; ++c)
        out += static_cast<char>(*c);
    return out;
}

// The flags of goodChunkFile.
std::uint32_t goodFlags()
{
    return PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid | PQuellbridgeFirmware::kHasSoftware |
           PQuellbridgeFirmware::kHasHardware;
}

class FirmwareFile : public ::testing::Test
{
protected:
    FirmwarePtr load(const std::string& name, const Bytes& bytes)
    {
        folder.write(name, std::string(bytes.begin(), bytes.end()));
        return FirmwarePtr(
            new PQuellbridgeFirmware(FNPath(ConstString(folder.windows(name).c_str()), FPath::kFile)));
    }

    TempFolder folder;
};

// Answers yes to the first asks, then no, and counts them.
class CountingControl : public PQuellbridgeFirmware::ReadControl
{
public:
    explicit CountingControl(int yes) : yes(yes) {}
    bool keepReading() override { return ++asked <= yes; }
    const int yes;
    int asked = 0;
};

#if QF_ADDRESS_SANITIZER
// The largest block this thread allocated while it watched.
thread_local bool watchingAllocations = false;
thread_local std::size_t largestAllocation = 0;

void noteAllocation(const volatile void*, std::size_t size)
{
    if (watchingAllocations)
        largestAllocation = std::max(largestAllocation, size);
}

void noteFree(const volatile void*) {}
#endif

// Files of up to 2 GB, sparse, in the build folder rather than the system's
// temporary one.
class LargeFirmwareFile : public ::testing::Test
{
protected:
    LargeFirmwareFile()
    {
        // The test runs in its build folder.
        EnvironmentVariable here("TMPDIR", std::filesystem::current_path().string());
        folder = std::make_unique<TempFolder>();
    }

    // A good chunk file of that size: its chunks around one unknown chunk
    // whose body is a hole in the file.
    void writeSparse(const std::string& name, std::int64_t size)
    {
        const Bytes head = sim::FirmwareFileWriter()
                               .containerHeader()
                               .versions(kHardwareVersion, kFurtherVersion, kSoftwareVersion)
                               .image("SWDT", "SWCS", kSoftware)
                               .bytes;
        const Bytes tail = sim::FirmwareFileWriter().image("HWDT", "HWCS", kHardware).bytes;
        const std::int64_t body = size - std::int64_t(head.size() + 8 + tail.size());
        ASSERT_GE(body, 0);
        ASSERT_LE(body, std::int64_t(0xFFFFFFFF));
        const Bytes header =
            sim::FirmwareFileWriter().chunk("HOLE", static_cast<std::uint32_t>(body), {}).bytes;
        std::ofstream file(folder->host(name), std::ios::binary);
        file.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
        file.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
        file.seekp(std::streamoff(size - std::int64_t(tail.size())));
        file.write(reinterpret_cast<const char*>(tail.data()), std::streamsize(tail.size()));
        file.close();
        ASSERT_EQ(std::int64_t(std::filesystem::file_size(folder->host(name))), size);
    }

    FirmwarePtr open(const std::string& name)
    {
        return FirmwarePtr(
            new PQuellbridgeFirmware(FNPath(ConstString(folder->windows(name).c_str()), FPath::kFile)));
    }

    // The bytes this process read while the file was read into a firmware
    // with those flags (the system's count of bytes read, from every
    // thread); none where the system keeps no count.
    std::optional<std::int64_t> bytesReadLoading(const std::string& name, std::uint32_t flags)
    {
        const std::optional<std::int64_t> before = bytesRead();
        EXPECT_EQ(open(name)->getFlags(), flags) << name;
        const std::optional<std::int64_t> after = bytesRead();
        if (!before || !after)
            return std::nullopt;
        return *after - *before;
    }

    static std::optional<std::int64_t> bytesRead()
    {
        std::ifstream io("/proc/self/io");
        std::string key;
        std::int64_t value = 0;
        while (io >> key >> value)
            if (key == "rchar:")
                return value;
        return std::nullopt;
    }

    std::unique_ptr<TempFolder> folder;
};
} // namespace

TEST_F(FirmwareFile, AChunkFileGivesItsVersionsImagesAndTexts)
{
    auto firmware = load("update.chf", goodChunkFile().bytes);
    EXPECT_EQ(firmware->getFlags(), PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid |
                                        PQuellbridgeFirmware::kHasSoftware |
                                        PQuellbridgeFirmware::kHasHardware);
    EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kSoftwareImage), kSoftware);
    EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kHardwareImage), kHardware);
    EXPECT_EQ(imageOf(*firmware, 2), Bytes{});
    EXPECT_EQ(firmware->getVersion(PQuellbridgeFirmware::kFurtherVersion).major, 9);
    EXPECT_EQ(text(firmware->getName()), "update.chf");

    String value;
    firmware->getHardwareVersionText(value);
    EXPECT_EQ(text(value), "02 - 05/11/24");
    firmware->getSoftwareVersionText(value);
    EXPECT_EQ(text(value), "01.07 - 31/12/99");
}

TEST_F(FirmwareFile, TheFileTextIsTheLocalModificationDateAndTheName)
{
    folder.write("dated.rbf", "x");
    // Noon on 4 March 2023 in UTC; the expected text is that moment's local
    // date as the host's C library sees it.
    const std::time_t moment = 1677931200;
    utimbuf times{moment, moment};
    ASSERT_EQ(utime(folder.host("dated.rbf").c_str(), &times), 0);
    std::tm local{};
    localtime_r(&moment, &local);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%02d/%02d/%04d - dated.rbf", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900);

    FirmwarePtr firmware(
        new PQuellbridgeFirmware(FNPath(ConstString(folder.windows("dated.rbf").c_str()), FPath::kFile)));
    String value;
    firmware->getFileText(value);
    EXPECT_EQ(text(value), expected);
}

TEST_F(FirmwareFile, ChunkFilesAreCheckedByTheirVersionRecordAndChecksums)
{
    const Version v{1, 0, 1, 1, 1};
    struct Case
    {
        const char* what;
        std::string name;
        Bytes bytes;
        std::uint32_t flags;
        Bytes software;
        Bytes hardware;
    };
    const std::uint32_t valid = PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid;
    const std::uint32_t both =
        valid | PQuellbridgeFirmware::kHasSoftware | PQuellbridgeFirmware::kHasHardware;
    const Bytes zeros = {0, 0, 0};
    Bytes checksumOf8Bytes = sim::FirmwareFileWriter::le32(sim::FirmwareFileWriter::checksumOf(kSoftware));
    checksumOf8Bytes.resize(8, 0);
    const Case cases[] = {
        // The file dialog lists names of any case; the reader takes them all.
        {"extension in upper case", "update.CHF", goodChunkFile().bytes, both, kSoftware, kHardware},
        {"extension in mixed case", "update.Chf", goodChunkFile().bytes, both, kSoftware, kHardware},
        {"no extension", "update", goodChunkFile().bytes, 0, {}, {}},
        {"unknown extension", "update.chx", goodChunkFile().bytes, 0, {}, {}},
        {"no version record",
         "a.chf",
         sim::FirmwareFileWriter().containerHeader().image("SWDT", "SWCS", kSoftware).bytes,
         0,
         {},
         {}},
        {"version record of 11 bytes",
         "a.chf",
         sim::FirmwareFileWriter().chunk("REVI", Bytes(11, 1)).image("SWDT", "SWCS", kSoftware).bytes,
         0,
         {},
         {}},
        {"version record of 13 bytes",
         "a.chf",
         sim::FirmwareFileWriter().chunk("REVI", Bytes(13, 1)).image("SWDT", "SWCS", kSoftware).bytes,
         0,
         {},
         {}},
        {"version record cut short by the end of the file",
         "a.chf",
         sim::FirmwareFileWriter().chunk("REVI", 12, Bytes(6, 1)).bytes,
         0,
         {},
         {}},
        {"missing checksum, byte sum not 0",
         "a.chf",
         sim::FirmwareFileWriter().versions(v, v, v).chunk("SWDT", kSoftware).bytes,
         valid,
         {},
         {}},
        {"missing checksum, byte sum 0",
         "a.chf",
         sim::FirmwareFileWriter().versions(v, v, v).chunk("SWDT", zeros).bytes,
         valid | PQuellbridgeFirmware::kHasSoftware,
         zeros,
         {}},
        {"checksum chunk of 8 bytes counts as missing",
         "a.chf",
         sim::FirmwareFileWriter()
             .versions(v, v, v)
             .chunk("SWDT", kSoftware)
             .chunk("SWCS", checksumOf8Bytes)
             .bytes,
         valid,
         {},
         {}},
        {"two corrupted images",
         "a.chf",
         sim::FirmwareFileWriter()
             .versions(v, v, v)
             .chunk("SWDT", kSoftware)
             .checksum("SWCS", sim::FirmwareFileWriter::checksumOf(kSoftware) + 1)
             .chunk("HWDT", kHardware)
             .checksum("HWCS", 0x12345678)
             .bytes,
         valid,
         {},
         {}},
        {"chunks before the container header and in any order", "a.chf",
         sim::FirmwareFileWriter()
             .checksum("HWCS", sim::FirmwareFileWriter::checksumOf(kHardware))
             .chunk("XTRA", {1, 2, 3})
             .containerHeader()
             .chunk("HWDT", kHardware)
             .versions(v, v, v)
             .checksum("SWCS", sim::FirmwareFileWriter::checksumOf(kSoftware))
             .chunk("SWDT", kSoftware)
             .bytes,
         both, kSoftware, kHardware},
        {"empty image",
         "a.chf",
         sim::FirmwareFileWriter().versions(v, v, v).chunk("SWDT", {}).bytes,
         valid,
         {},
         {}},
    };
    for (const auto& c : cases)
    {
        auto firmware = load(c.name, c.bytes);
        EXPECT_EQ(firmware->getFlags(), c.flags) << c.what;
        EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kSoftwareImage), c.software) << c.what;
        EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kHardwareImage), c.hardware) << c.what;
    }
}

TEST_F(FirmwareFile, ARawSoftwareImageNeeds192BytesAndCarriesItsVersion)
{
    auto tooShort = load("short.bin", sim::FirmwareFileWriter::rawSoftware(191, 3, 5, 0x07, 0x1C));
    EXPECT_FALSE(tooShort->getFlags() & PQuellbridgeFirmware::kValid);

    const Bytes image = sim::FirmwareFileWriter::rawSoftware(192, 3, 5, 0x07, 0x1C);
    auto firmware = load("exact.bin", image);
    EXPECT_EQ(firmware->getFlags(), PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid |
                                        PQuellbridgeFirmware::kHasSoftware);
    EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kSoftwareImage), image);
    EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kHardwareImage), Bytes{});
    // 0x1C is no decimal digit pair: its nibbles give 1 * 10 + 12 = 22.
    const auto& version = firmware->getVersion(PQuellbridgeFirmware::kSoftwareVersion);
    EXPECT_EQ(version.day(), 22);
    EXPECT_EQ(version.month(), 7);
    EXPECT_EQ(version.year(), 0);
    String value;
    firmware->getSoftwareVersionText(value);
    EXPECT_EQ(text(value), "03.05 - 22/07/00");
    firmware->getHardwareVersionText(value);
    EXPECT_EQ(text(value), "n/a");

    // A year nibble of 9 and a BCD day of 31.
    auto later = load("later.bin", sim::FirmwareFileWriter::rawSoftware(300, 1, 0, 0x9B, 0x31));
    later->getSoftwareVersionText(value);
    EXPECT_EQ(text(value), "01.00 - 31/11/09");
}

TEST_F(FirmwareFile, ARawHardwareImageIsTheWholeFileWithoutVersions)
{
    const Bytes image = {1, 2, 3, 4, 5, 6, 7};
    auto firmware = load("fpga.rbf", image);
    EXPECT_EQ(firmware->getFlags(), PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid |
                                        PQuellbridgeFirmware::kHasHardware);
    EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kHardwareImage), image);
    String value;
    firmware->getHardwareVersionText(value);
    EXPECT_EQ(text(value), "n/a");
    firmware->getSoftwareVersionText(value);
    EXPECT_EQ(text(value), "n/a");

    auto empty = load("empty.rbf", {});
    EXPECT_EQ(empty->getFlags(), 0u);
    EXPECT_EQ(imageOf(*empty, PQuellbridgeFirmware::kHardwareImage), Bytes{});
}

TEST_F(FirmwareFile, AMissingFileIsInvalid)
{
    FirmwarePtr firmware(
        new PQuellbridgeFirmware(FNPath(ConstString(folder.windows("none.chf").c_str()), FPath::kFile)));
    EXPECT_EQ(firmware->getFlags(), 0u);
}

// What cannot be firmware is refused before it is read, and says why.
TEST_F(FirmwareFile, ARefusedFileTellsWhy)
{
    using Fault = PQuellbridgeFirmware::Fault;
    const Bytes good = goodChunkFile().bytes;
    folder.write("update.chf", std::string(good.begin(), good.end()));
    folder.write("update.chx", std::string(good.begin(), good.end()));
    folder.write("broken.chf", "CBFF");
    folder.makeFolder("folder.chf");
    struct Case
    {
        const char* name;
        Fault fault;
    };
    const Case cases[] = {
        {"update.chf", Fault::None},     {"update.chx", Fault::UnknownKind}, {"none.chf", Fault::Missing},
        {"folder.chf", Fault::NotAFile}, {"broken.chf", Fault::Damaged},
    };
    for (const Case& c : cases)
    {
        FirmwarePtr firmware(
            new PQuellbridgeFirmware(FNPath(ConstString(folder.windows(c.name).c_str()), FPath::kFile)));
        EXPECT_EQ(firmware->getFault(), c.fault) << c.name;
        EXPECT_EQ((firmware->getFlags() & PQuellbridgeFirmware::kValid) != 0, c.fault == Fault::None)
            << c.name;
        EXPECT_EQ(*PQuellbridgeFirmware::getFaultText(c.fault) == 0, c.fault == Fault::None) << c.name;
    }
}

// A named pipe, a socket and a device are refused by their kind before they
// are opened: a pipe would hold the reader until a writer comes, a device
// may never end. Each would be refused for another reason (or none) if the
// reader opened it: the pipe and the socket as unreadable, the empty device
// as damaged.
TEST_F(FirmwareFile, EveryKindOfNonFileIsRefusedAsSuch)
{
    ASSERT_EQ(::mkfifo(folder.host("pipe.chf").c_str(), 0600), 0);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder.host("socket.chf");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_symlink("/dev/null", folder.host("null.chf"));
    for (const char* name : {"pipe.chf", "socket.chf", "null.chf"})
    {
        FirmwarePtr firmware(
            new PQuellbridgeFirmware(FNPath(ConstString(folder.windows(name).c_str()), FPath::kFile)));
        EXPECT_EQ(firmware->getFault(), PQuellbridgeFirmware::Fault::NotAFile) << name;
        EXPECT_EQ(firmware->getFlags(), 0u) << name;
    }
    ::close(socket);
}

// A file the user may not read says so. Root reads every file whatever its
// mode, so under root the reader runs in a child process as "nobody".
TEST_F(FirmwareFile, AFileThatMayNotBeReadIsRefusedAsSuch)
{
    using Fault = PQuellbridgeFirmware::Fault;
    const Bytes bytes = goodChunkFile().bytes;
    folder.write("locked.chf", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(::chmod(folder.host("locked.chf").c_str(), 0), 0);
    // Others may pass through the folder to the file, not read it.
    ASSERT_EQ(::chmod(folder.host().c_str(), 0711), 0);
    const FNPath path(ConstString(folder.windows("locked.chf").c_str()), FPath::kFile);
    auto faultOf = [&path] { return FirmwarePtr(new PQuellbridgeFirmware(path))->getFault(); };
    if (::geteuid() != 0)
    {
        EXPECT_EQ(faultOf(), Fault::AccessDenied);
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const uid_t nobody = 65534;
        if (::setresgid(nobody, nobody, nobody) != 0 || ::setresuid(nobody, nobody, nobody) != 0)
            ::_exit(100);
        ::_exit(static_cast<int>(faultOf()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "the child could not become nobody";
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(Fault::AccessDenied));
    EXPECT_EQ(std::u16string(PQuellbridgeFirmware::getFaultText(Fault::AccessDenied)),
              u"The file cannot be read: permission denied.");
}

// The headers are read through a window of 4 KB: a chunk header cut by
// the window's end, and chunks far into a file, are found as at its start.
TEST_F(FirmwareFile, ChunksAcrossAndBeyondTheWalksWindowAreFound)
{
    const Version v{1, 2, 3, 4, 5};
    for (const std::uint32_t junk : {4096u - 12 - 8 - 4, 4096u - 12 - 8, 300000u})
    {
        auto file = sim::FirmwareFileWriter()
                        .containerHeader()
                        .chunk("JUNK", Bytes(junk, 0x55))
                        .versions(v, v, v)
                        .chunk("PADS", Bytes(70000, 0))
                        .image("SWDT", "SWCS", kSoftware);
        auto firmware = load("far.chf", file.bytes);
        EXPECT_EQ(firmware->getFlags(), PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid |
                                            PQuellbridgeFirmware::kHasSoftware)
            << junk;
        EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kSoftwareImage), kSoftware) << junk;
        EXPECT_EQ(firmware->getVersion(PQuellbridgeFirmware::kSoftwareVersion).major, 1) << junk;
    }
}

// A chunk file is read as far as its chunks go: the end of the file ends
// the walk, whatever the tags. A last header cut short, or a chunk running
// past the end, hides nothing found before it; an image whose length runs
// past the end is absent (and costs no memory), as is one whose checksum
// chunk is cut short, unless its bytes sum to 0. Only a file without a
// whole version record is refused.
TEST_F(FirmwareFile, TheEndOfTheFileEndsTheChunkWalk)
{
    using Fault = PQuellbridgeFirmware::Fault;
    // A file without the hardware chunks, whose walk goes on to its end,
    // and what follows.
    auto withTail = [](const Bytes& tail)
    {
        Bytes bytes = sim::FirmwareFileWriter()
                          .containerHeader()
                          .versions(kHardwareVersion, kFurtherVersion, kSoftwareVersion)
                          .image("SWDT", "SWCS", kSoftware)
                          .bytes;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    // The version record and the hardware image, then what the case adds.
    auto hardwareFirst = []
    {
        sim::FirmwareFileWriter file;
        file.containerHeader()
            .versions(kHardwareVersion, kFurtherVersion, kSoftwareVersion)
            .image("HWDT", "HWCS", kHardware);
        return file;
    };
    const Bytes zeros = {0, 0, 0};
    const std::uint32_t valid = PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid;
    const std::uint32_t hardwareOnly = valid | PQuellbridgeFirmware::kHasHardware;
    const std::uint32_t softwareOnly = valid | PQuellbridgeFirmware::kHasSoftware;
    struct Case
    {
        const char* what;
        Bytes bytes;
        std::uint32_t flags;
        Bytes software;
        Bytes hardware;
    };
    const Case cases[] = {
        {"a good file", goodChunkFile().bytes, goodFlags(), kSoftware, kHardware},
        {"five stray bytes after the last chunk of a good file",
         [&]
         {
             Bytes bytes = goodChunkFile().bytes;
             bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
             return bytes;
         }(),
         goodFlags(), kSoftware, kHardware},
        {"an unknown chunk at the end", withTail({'X', 'T', 'R', 'A', 1, 0, 0, 0, 9}), softwareOnly, kSoftware,
         {}},
        {"one byte after the last chunk", withTail({'X'}), softwareOnly, kSoftware, {}},
        {"five stray bytes after the last chunk", withTail({1, 2, 3, 4, 5}), softwareOnly, kSoftware, {}},
        {"seven bytes after the last chunk", withTail({'X', 'T', 'R', 'A', 0, 0, 0}), softwareOnly, kSoftware,
         {}},
        {"an unknown chunk one byte longer than what follows", withTail({'X', 'T', 'R', 'A', 2, 0, 0, 0, 9}),
         softwareOnly, kSoftware, {}},
        {"a container header cut short", withTail({'C', 'B', 'F', 'F', 0, 0, 0, 0}), softwareOnly, kSoftware,
         {}},
        {"a hardware image running past the end", withTail({'H', 'W', 'D', 'T', 4, 0, 0, 0, 9}), softwareOnly,
         kSoftware, {}},
        {"a chunk tagged Q and three zero bytes between the images",
         sim::FirmwareFileWriter()
             .containerHeader()
             .versions(kHardwareVersion, kFurtherVersion, kSoftwareVersion)
             .image("SWDT", "SWCS", kSoftware)
             .chunk("Q\0\0\0", {1, 2, 3})
             .image("HWDT", "HWCS", kHardware)
             .bytes,
         goodFlags(), kSoftware, kHardware},
        {"tags of control characters, DEL and bytes above ASCII",
         sim::FirmwareFileWriter()
             .chunk("X\x1FR\x7F", {1})
             .containerHeader()
             .chunk("\x80\xFF\0A", {})
             .versions(kHardwareVersion, kFurtherVersion, kSoftwareVersion)
             .image("SWDT", "SWCS", kSoftware)
             .image("HWDT", "HWCS", kHardware)
             .bytes,
         goodFlags(), kSoftware, kHardware},
        {"a software image of length 100 with 60 bytes left",
         hardwareFirst().chunk("SWDT", 100, Bytes(60, 7)).bytes, hardwareOnly, {}, kHardware},
        {"a software image of length 0xFFFFFFFF", hardwareFirst().chunk("SWDT", 0xFFFFFFFF, kSoftware).bytes,
         hardwareOnly, {}, kHardware},
        {"a software image of length 0x7FFFFFFF", hardwareFirst().chunk("SWDT", 0x7FFFFFFF, kSoftware).bytes,
         hardwareOnly, {}, kHardware},
        {"a checksum chunk cut short",
         hardwareFirst().chunk("SWDT", kSoftware).chunk("SWCS", 4, {0xFF, 0xFF}).bytes, hardwareOnly, {},
         kHardware},
        {"a checksum chunk cut short after an image that sums to 0",
         hardwareFirst().chunk("SWDT", zeros).chunk("SWCS", 4, {0xFF, 0xFF}).bytes,
         hardwareOnly | PQuellbridgeFirmware::kHasSoftware, zeros, kHardware},
        {"an unknown chunk of length 0xFFFFFFF8 after the version record",
         sim::FirmwareFileWriter()
             .containerHeader()
             .versions(kHardwareVersion, kFurtherVersion, kSoftwareVersion)
             .chunk("XTRA", 0xFFFFFFF8, {})
             .image("SWDT", "SWCS", kSoftware)
             .image("HWDT", "HWCS", kHardware)
             .bytes,
         valid, {}, {}},
        {"an unknown chunk of length 0xFFFFFFF8 before the version record",
         sim::FirmwareFileWriter()
             .containerHeader()
             .chunk("XTRA", 0xFFFFFFF8, {})
             .versions(kHardwareVersion, kFurtherVersion, kSoftwareVersion)
             .image("SWDT", "SWCS", kSoftware)
             .bytes,
         0, {}, {}},
        {"nothing but zeros", Bytes(64, 0), 0, {}, {}},
    };
    for (const Case& c : cases)
    {
        auto firmware = load("a.chf", c.bytes);
        EXPECT_EQ(firmware->getFlags(), c.flags) << c.what;
        EXPECT_EQ(firmware->getFault(), c.flags & PQuellbridgeFirmware::kValid ? Fault::None : Fault::Damaged)
            << c.what;
        EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kSoftwareImage), c.software) << c.what;
        EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kHardwareImage), c.hardware) << c.what;
        if (c.flags & PQuellbridgeFirmware::kValid)
        {
            EXPECT_EQ(firmware->getVersion(PQuellbridgeFirmware::kSoftwareVersion).major, kSoftwareVersion.major)
                << c.what;
        }
    }
}

// A reading asks between its blocks whether to go on: a raw image of 3.5
// blocks is read in 4, and a no at any ask, in the chunk walk or in either
// image, refuses the whole file as called off, never a file with fewer
// images.
TEST_F(LargeFirmwareFile, AReadingIsCalledOffBetweenItsBlocks)
{
    constexpr std::int64_t kBlock = PQuellbridgeFirmware::kReadBlockSize;
    const std::int64_t size = 3 * kBlock + kBlock / 2;
    for (const char* name : {"hard.rbf", "soft.bin"})
    {
        folder->write(name, "");
        std::filesystem::resize_file(folder->host(name), size);
    }
    const Bytes large(static_cast<std::size_t>(size), 0);
    const Bytes chunks = sim::FirmwareFileWriter()
                             .containerHeader()
                             .versions(kHardwareVersion, kFurtherVersion, kSoftwareVersion)
                             .image("SWDT", "SWCS", large)
                             .image("HWDT", "HWCS", kHardware)
                             .bytes;
    folder->write("both.chf", std::string(chunks.begin(), chunks.end()));
    const std::uint32_t valid = PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid;
    struct Case
    {
        const char* name;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {"hard.rbf", valid | PQuellbridgeFirmware::kHasHardware},
        {"soft.bin", valid | PQuellbridgeFirmware::kHasSoftware},
        {"both.chf", goodFlags()},
    };
    for (const Case& c : cases)
    {
        const FNPath path(ConstString(folder->windows(c.name).c_str()), FPath::kFile);
        CountingControl always(1 << 30);
        FirmwarePtr whole(new PQuellbridgeFirmware(path, &always));
        EXPECT_EQ(whole->getFlags(), c.flags) << c.name;
        EXPECT_GE(always.asked, 4) << c.name;
        for (const int yes : {0, 1, always.asked / 2, always.asked - 1})
        {
            CountingControl control(yes);
            FirmwarePtr firmware(new PQuellbridgeFirmware(path, &control));
            EXPECT_EQ(firmware->getFault(), PQuellbridgeFirmware::Fault::CalledOff) << c.name << " " << yes;
            EXPECT_EQ(firmware->getFlags(), 0u) << c.name << " " << yes;
            EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kSoftwareImage), Bytes{}) << c.name;
            EXPECT_EQ(imageOf(*firmware, PQuellbridgeFirmware::kHardwareImage), Bytes{}) << c.name;
            // Nothing more is read once it was called off.
            EXPECT_EQ(control.asked, yes + 1) << c.name;
        }
    }
}

// The largest file is taken, one byte more is refused before a byte of it
// is read (sparse files: they take no room).
TEST_F(LargeFirmwareFile, AFileOfTheLargestSizeIsTakenAndOneByteMoreIsRefused)
{
    using Fault = PQuellbridgeFirmware::Fault;
    const std::int64_t largest = PQuellbridgeFirmware::kMaxFileSize;
    ASSERT_EQ(largest, 0x7FFFFFFF);
    writeSparse("largest.chf", largest);
    writeSparse("larger.chf", largest + 1);
    auto taken = open("largest.chf");
    EXPECT_EQ(taken->getFault(), Fault::None);
    EXPECT_EQ(taken->getFlags(), goodFlags());
    EXPECT_EQ(imageOf(*taken, PQuellbridgeFirmware::kHardwareImage), kHardware);
    EXPECT_EQ(open("larger.chf")->getFault(), Fault::TooLarge);

    // A raw image is refused as large before its bytes are read.
    folder->write("larger.rbf", "");
    std::filesystem::resize_file(folder->host("larger.rbf"), largest + 1);
    EXPECT_EQ(open("larger.rbf")->getFault(), Fault::TooLarge);
}

// The chunk walk steps over a chunk's body by its length: a file of 1 GB in
// seven chunks reads no more bytes than the same chunks around a small
// body. A file of zeros is empty chunks of 8 bytes each: it is walked to
// its end, reading each byte once, and refused for want of a version
// record.
TEST_F(LargeFirmwareFile, AChunkFileCostsItsChunksNotItsSize)
{
    constexpr std::int64_t kGigabyte = 1LL << 30;
    constexpr std::int64_t kZeros = 64LL << 20;
    writeSparse("small.chf", 4096);
    writeSparse("large.chf", kGigabyte);
    folder->write("zeros.chf", "");
    std::filesystem::resize_file(folder->host("zeros.chf"), kZeros);

    const std::optional<std::int64_t> small = bytesReadLoading("small.chf", goodFlags());
    if (!small)
        GTEST_SKIP() << "this system does not count the bytes a process reads";
    const std::optional<std::int64_t> large = bytesReadLoading("large.chf", goodFlags());
    const std::optional<std::int64_t> zeros = bytesReadLoading("zeros.chf", 0);
    ASSERT_TRUE(large && zeros);
    // A second window of headers after the large body; the rest is slack
    // for what else the process reads meanwhile.
    EXPECT_LT(*large, *small + 16 * 1024) << "small " << *small;
    EXPECT_GE(*zeros, kZeros);
    EXPECT_LT(*zeros, kZeros + 16 * 1024);
    EXPECT_EQ(open("zeros.chf")->getFault(), PQuellbridgeFirmware::Fault::Damaged);
}

// An image whose length runs past the end of the file gets no memory: the
// reader refuses the length before it allocates. (The sanitizer's allocator
// shows the allocations; other builds skip.)
TEST_F(FirmwareFile, NothingIsAllocatedForAnImageLongerThanTheFile)
{
#if !QF_ADDRESS_SANITIZER
    GTEST_SKIP() << "allocations are watched through the address sanitizer";
#else
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
    ASSERT_TRUE(installed);
    const Version v{1, 0, 1, 1, 1};
    for (const std::uint32_t length : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x10000000u, 100u})
    {
        const Bytes bytes = sim::FirmwareFileWriter()
                                .versions(v, v, v)
                                .image("HWDT", "HWCS", kHardware)
                                .chunk("SWDT", length, Bytes(60, 7))
                                .bytes;
        folder.write("long.chf", std::string(bytes.begin(), bytes.end()));
        largestAllocation = 0;
        watchingAllocations = true;
        auto* firmware =
            new PQuellbridgeFirmware(FNPath(ConstString(folder.windows("long.chf").c_str()), FPath::kFile));
        watchingAllocations = false;
        EXPECT_EQ(firmware->getFlags(), PQuellbridgeFirmware::kOpen | PQuellbridgeFirmware::kValid |
                                            PQuellbridgeFirmware::kHasHardware)
            << length;
        EXPECT_LT(largestAllocation, std::size_t(64 * 1024)) << length;
        firmware->release();
    }
#endif
}

TEST_F(FirmwareFile, ACopyHasImagesOfItsOwnAndAnEmptyOneComesByName)
{
    auto firmware = load("update.chf", goodChunkFile().bytes);
    FirmwarePtr copy(static_cast<PQuellbridgeFirmware*>(firmware->clone()));
    EXPECT_EQ(copy->getFlags(), firmware->getFlags());
    const std::uint8_t* original = nullptr;
    const std::uint8_t* copied = nullptr;
    std::int32_t length = 0;
    ASSERT_TRUE(firmware->getImage(PQuellbridgeFirmware::kSoftwareImage, original, length));
    ASSERT_TRUE(copy->getImage(PQuellbridgeFirmware::kSoftwareImage, copied, length));
    EXPECT_NE(original, copied);
    EXPECT_EQ(imageOf(*copy, PQuellbridgeFirmware::kSoftwareImage), kSoftware);
    // Releasing the original leaves the copy whole.
    firmware.reset();
    EXPECT_EQ(imageOf(*copy, PQuellbridgeFirmware::kHardwareImage), kHardware);

    FUnknown* created = ClassFactory::instance()->createByName("PQuellbridgeFirmware");
    ASSERT_NE(created, nullptr);
    auto* empty = dynamic_cast<PQuellbridgeFirmware*>(unknownToCmObject(created));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getFlags(), 0u);
    EXPECT_EQ(imageOf(*empty, PQuellbridgeFirmware::kSoftwareImage), Bytes{});
    FirmwarePtr emptyCopy(static_cast<PQuellbridgeFirmware*>(empty->clone()));
    EXPECT_EQ(emptyCopy->getFlags(), 0u);
    created->release();
}

TEST(FirmwareFileType, IsTheChunkFileType)
{
    const FFileType& type = PQuellbridgeFirmware::fileType();
    EXPECT_EQ(text(type.getName()), "Quellbridge Firmware");
    EXPECT_EQ(type.getMacType(), FFileType::macTypeFromText(u"CBFF"));
    EXPECT_EQ(text(type.getExtension()), "chf");
    EXPECT_EQ(text(type.getUnixType()), "chf");
    EXPECT_TRUE(type.getMimeType().isEmpty());
}
