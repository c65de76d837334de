#include "uploader/pquellbridgefirmware.h"

#include "base/classfactory.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"
#include "simulation/firmwarefilewriter.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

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
             .chunk("SWCS", 8, sim::FirmwareFileWriter::le32(sim::FirmwareFileWriter::checksumOf(kSoftware)))
             .chunk("PADS", {0, 0, 0, 0})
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
        {"image longer than the file",
         "a.chf",
         sim::FirmwareFileWriter().versions(v, v, v).chunk("SWDT", 0xFFFFFFF0, kSoftware).bytes,
         valid,
         {},
         {}},
        {"image one byte longer than what follows",
         "a.chf",
         sim::FirmwareFileWriter().versions(v, v, v).chunk("HWDT", 4, kHardware).bytes,
         valid,
         {},
         {}},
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

// What cannot be firmware is refused before it is read, and says why. A
// named pipe would hold the reader until a writer comes; a file larger than
// any image would keep it busy for nothing (both files here take no room:
// the large ones are sparse).
TEST_F(FirmwareFile, ARefusedFileTellsWhyAndNothingIsReadThatCannotBeFirmware)
{
    using Fault = PQuellbridgeFirmware::Fault;
    const Bytes good = goodChunkFile().bytes;
    folder.write("update.chf", std::string(good.begin(), good.end()));
    folder.write("update.chx", std::string(good.begin(), good.end()));
    folder.write("broken.chf", "CBFF");
    folder.makeFolder("folder.chf");
    ASSERT_EQ(::mkfifo(folder.host("pipe.chf").c_str(), 0600), 0);
    for (const char* name : {"huge.chf", "huge.rbf"})
    {
        folder.write(name, "");
        std::filesystem::resize_file(folder.host(name), PQuellbridgeFirmware::kMaxFileSize + 1);
    }
    struct Case
    {
        const char* name;
        Fault fault;
    };
    const Case cases[] = {
        {"update.chf", Fault::None},     {"update.chx", Fault::UnknownKind}, {"none.chf", Fault::Missing},
        {"folder.chf", Fault::NotAFile}, {"pipe.chf", Fault::NotAFile},      {"huge.chf", Fault::TooLarge},
        {"huge.rbf", Fault::TooLarge},   {"broken.chf", Fault::Damaged},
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

// The chunks are walked in blocks: a chunk header cut by a block's end, and
// chunks far into a file, are found as at its start.
TEST_F(FirmwareFile, ChunksAcrossAndBeyondTheWalksBlocksAreFound)
{
    const Version v{1, 2, 3, 4, 5};
    for (const std::uint32_t junk : {65536u - 12 - 8 - 4, 65536u - 12 - 8, 300000u})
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
