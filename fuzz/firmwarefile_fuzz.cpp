// Firmware files read from crafted bytes: the first byte chooses the kind
// ("chf", "bin" or "rbf"), the rest is the file. The reader must neither
// overrun nor allocate beyond the file, and what it accepts must hang
// together: images only in a valid file, none longer than the file, and a
// copy that reads the same.

#include "files/fnpath.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "uploader/pquellbridgefirmware.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// The file the harness writes each input to: one per process in the
// temporary folder.
std::string scratchFile(const char* extension)
{
    return (std::filesystem::temp_directory_path() /
            ("qf-fuzz-firmware-" + std::to_string(getpid()) + "." + extension))
        .string();
}

void checkImages(const PQuellbridgeFirmware& firmware, std::size_t fileSize)
{
    const std::uint32_t flags = firmware.getFlags();
    for (std::int32_t index : {PQuellbridgeFirmware::kSoftwareImage, PQuellbridgeFirmware::kHardwareImage})
    {
        const std::uint8_t* buffer = nullptr;
        std::int32_t length = 0;
        if (!firmware.getImage(index, buffer, length))
            continue;
        FUZZ_CHECK(flags & PQuellbridgeFirmware::kValid);
        FUZZ_CHECK(buffer != nullptr && length > 0 && static_cast<std::size_t>(length) <= fileSize);
    }
    if (flags & (PQuellbridgeFirmware::kHasSoftware | PQuellbridgeFirmware::kHasHardware))
        FUZZ_CHECK(flags & PQuellbridgeFirmware::kValid);
}
} // namespace

void fuzzFirmwareFile(const std::uint8_t* data, std::size_t size)
{
    static const char* const extensions[] = {"chf", "bin", "rbf"};
    FuzzInput input(data, size);
    const char* extension = extensions[input.takeChoice(3)];
    const std::vector<std::uint8_t> bytes = input.takeRest();
    const std::string file = scratchFile(extension);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return;
    }
    {
        auto* firmware = new PQuellbridgeFirmware(FNPath(ConstString(file.c_str()), FPath::kFile));
        checkImages(*firmware, bytes.size());
        auto* copy = static_cast<PQuellbridgeFirmware*>(firmware->clone());
        FUZZ_CHECK(copy->getFlags() == firmware->getFlags());
        copy->release();
        String text;
        firmware->getFileText(text);
        firmware->getHardwareVersionText(text);
        firmware->getSoftwareVersionText(text);
        firmware->release();
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}
