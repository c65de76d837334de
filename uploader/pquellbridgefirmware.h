#pragma once

// PQuellbridgeFirmware: one firmware file for the Quellbridge, read once and
// kept in memory for the loader, which shows its versions and dates and
// sends its images. Three kinds of file, chosen by the name's extension
// ("chf", "bin" or "rbf", in any case, as the file dialog lists them and as
// the system's names compare):
//
// - "chf": little-endian chunks of an 8-byte header (tag, 32-bit length) and
//   their data; the container header "CBFF" is 12 bytes whatever its length.
//   "REVI" (12 bytes) holds three version entries (hardware, a further one,
//   software); "SWDT"/"HWDT" the software and hardware images, each accepted
//   only when the 32-bit sum of its bytes plus its checksum chunk
//   ("SWCS"/"HWCS", 4 bytes; missing counts as 0) is 0. Chunks may come in
//   any order; unknown ones are skipped.
// - "bin": the whole file is the software image (at least 192 bytes); its
//   version lies at offsets 154-157.
// - "rbf": the whole file is the hardware image, without version.
//
// Before the file is opened it must be a file (not a folder, a named pipe,
// a socket or a device, whose opening or reading may never end), and once
// open no larger than the largest image, kMaxFileSize: image lengths are
// signed 32-bit numbers, and a chunk file holding more would take weeks to
// send at 14 bytes a message. The chunks of a chunk file are found in one
// walk from offset 0, from header to header by their lengths (unknown tags
// are skipped, whatever their bytes), stepping over their bodies, so that
// a large file costs its number of chunks, not its size; the walk ends at
// the end of the file or once every known tag was found. The end of the
// file is no fault: a last header cut short ends the walk, a chunk running
// past the end ends it too, and what was found before stands. An image
// whose length runs past the end is absent (nothing is allocated for it),
// as is one whose checksum chunk is cut short unless its bytes sum to 0;
// the file is refused only without a whole version record. A refused file
// tells why (getFault).
//
// Images are read and summed in blocks of kReadBlockSize bytes, and the
// chunk walk reads its headers a window at a time, so that a long reading
// can be called off between them (ReadControl): a window reads a large file
// on another thread (PQuellbridgeFirmwareReader) and drops it when the
// user chooses another.
//
// A valid object keeps its file open, through the file system, for its
// whole life. Not thread-safe: one thread at a time (it may be read on one
// thread and handed to another once that one has ended).

#include "base/cmdate.h"
#include "base/cmobject.h"
#include "base/ffiletype.h"
#include "base/fstring.h"
#include "files/fnpath.h"

#include <cstdint>
#include <memory>

class FStream;

class PQuellbridgeFirmware : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(PQuellbridgeFirmware, CmObject)

    // Flags.
    static constexpr std::uint32_t kOpen = 0x1;
    static constexpr std::uint32_t kValid = 0x2;
    static constexpr std::uint32_t kHasSoftware = 0x4;
    static constexpr std::uint32_t kHasHardware = 0x8;

    // Image indexes of getImage.
    static constexpr std::int32_t kSoftwareImage = 0;
    static constexpr std::int32_t kHardwareImage = 1;

    // The largest file that can be firmware.
    static constexpr std::int64_t kMaxFileSize = 0x7FFFFFFF;
    // How much a read takes at a time before it asks whether to go on.
    static constexpr std::int64_t kReadBlockSize = 1 << 20;

    // Why a file was not accepted.
    enum class Fault : std::uint8_t
    {
        None,         // accepted, or no file read
        UnknownKind,  // the name ends in none of the extensions
        Missing,      // no file has that name
        NotAFile,     // a folder, a named pipe, a socket or a device
        TooLarge,     // larger than kMaxFileSize
        AccessDenied, // the user may not read it
        Unreadable,   // it cannot be opened or read for another reason
        Damaged,      // its contents are no firmware of its kind
        CalledOff,    // the reading was called off before its end
    };

    // Asked by a reading between its blocks, on the thread that reads:
    // false calls the reading off (Fault::CalledOff).
    class ReadControl
    {
    public:
        [[nodiscard]] virtual bool keepReading() = 0;

    protected:
        ~ReadControl() = default;
    };

    // Indexes of the version entries.
    static constexpr std::int32_t kHardwareVersion = 0;
    static constexpr std::int32_t kFurtherVersion = 1;
    static constexpr std::int32_t kSoftwareVersion = 2;

    // A version: numbers and a packed date (bits 0-4 day, 5-8 month, 9-15
    // year within the century).
    struct VersionEntry
    {
        std::uint8_t major = 0;
        std::uint8_t minor = 0;
        std::uint16_t date = 0;

        std::int32_t day() const { return date & 0x1F; }
        std::int32_t month() const { return (date >> 5) & 0x0F; }
        std::int32_t year() const { return date >> 9; }
    };

    // An empty firmware: no file, no images.
    PQuellbridgeFirmware() = default;
    // Reads the file; whether it was accepted is the flag kValid. A
    // control (not taken over; null for none) may call the reading off.
    explicit PQuellbridgeFirmware(const FNPath& path, ReadControl* control = nullptr);
    ~PQuellbridgeFirmware() override;

    PQuellbridgeFirmware(const PQuellbridgeFirmware&) = delete;
    PQuellbridgeFirmware& operator=(const PQuellbridgeFirmware&) = delete;

    // The file type of the chunk files: "Quellbridge Firmware", "CBFF", "chf".
    static const FFileType& fileType();

    // An image of a valid file: true with the image (owned by the firmware)
    // and its length when it is present.
    [[nodiscard]] bool getImage(std::int32_t index, const std::uint8_t*& buffer, std::int32_t& length) const;

    std::uint32_t getFlags() const { return flags; }
    Fault getFault() const { return fault; }
    // The sentence that tells the user why a file was refused (translated);
    // empty for None.
    static const char16_t* getFaultText(Fault fault);
    const CmDate& getFileDate() const { return fileDate; }
    const VersionEntry& getVersion(std::int32_t index) const;
    const String& getName() const { return name; }

    // The texts the loader shows: "dd/mm/yyyy - " and the file name; the
    // hardware version "major - dd/mm/yy"; the software version
    // "major.minor - dd/mm/yy"; a version whose numbers are both 0 is "n/a".
    void getFileText(String& out) const;
    void getHardwareVersionText(String& out) const;
    void getSoftwareVersionText(String& out) const;

    // A copy reads the same file again, with a stream and images of its own.
    CmObject* clone() const override;

private:
    struct Image
    {
        std::unique_ptr<std::uint8_t[]> bytes; // null when absent
        std::int64_t length = 0;
    };

    // Where a chunk the reader knows begins, the first of its tag.
    struct ChunkPlace
    {
        std::uint32_t tag = 0;
        std::int64_t data = -1; // offset of the data; -1 when absent
        std::uint32_t length = 0;
    };

    void readFile(const FNPath& path);
    [[nodiscard]] bool openFile();
    void giveUpFile(Fault why);
    // Walks the chunks once, from the start, noting the first of each tag
    // the reader knows; Unreadable when the file cannot be read.
    [[nodiscard]] Fault findKnownChunks();
    void closeStream();
    // The length of the first chunk with that tag (one findKnownChunks
    // noted), the stream at its data; -1 when there is none.
    [[nodiscard]] std::int64_t findChunk(std::uint32_t tag);
    [[nodiscard]] std::int32_t readVersionEntry(VersionEntry& entry);
    [[nodiscard]] bool readVersionChunk();
    [[nodiscard]] std::uint32_t readChecksumChunk(std::uint32_t tag);
    [[nodiscard]] bool readImageChunk(std::uint32_t dataTag, std::uint32_t checksumTag, Image& image);
    [[nodiscard]] bool readRawSoftwareHeader();
    [[nodiscard]] bool readWholeFile(Image& image);
    // Reads length bytes from the stream into a new image, adding them up
    // into sum; false, with the image absent, when they cannot all be
    // allocated or read, or the reading is called off.
    [[nodiscard]] bool readImageBytes(std::int64_t length, Image& image, std::uint32_t& sum);
    // Asks the control between blocks; remembers a no.
    [[nodiscard]] bool keepReading();
    [[nodiscard]] std::int64_t fileSize();

    std::uint32_t flags = 0;
    Fault fault = Fault::None;
    CmDate fileDate;
    VersionEntry versions[3];
    String name;
    FNPath* path = nullptr;    // own copy while the file is held
    FStream* stream = nullptr; // open while the file is held
    Image software;
    Image hardware;
    ChunkPlace chunks[5];
    ReadControl* control = nullptr; // while the constructor reads
    bool calledOff = false;
};
