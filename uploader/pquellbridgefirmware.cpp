/*
 * Reads a Quellbridge firmware file while the object is constructed and keeps its software and
 * hardware images in memory with their versions. The extension picks the route: a .chf file is
 * walked once to note where its known chunks lie, and the version and image chunks are then read
 * through that table, while .bin and .rbf files are each taken whole as one image. A failure is
 * not thrown but ends in giveUpFile, which records the fault and drops stream and path. The
 * stream's position is shared state: findChunk places it and the read that follows depends on it.
 */
#include "uploader/pquellbridgefirmware.h"

#include "base/cmtime.h"
#include "base/fstream.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/translatedtext.h"
#include "platform/win32.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <vector>

MetaClass PQuellbridgeFirmware::metaClassRecord("PQuellbridgeFirmware", createObject<PQuellbridgeFirmware>,
                                                nullptr, &CmObject::metaClassRecord);

namespace
{
// A chunk tag: its four characters as they stand in the file, read as one
// little-endian number.
constexpr std::uint32_t tagOf(const char (&text)[5])
{
    // Each character goes through uint8_t first: where char is signed, one above 0x7F would
    // otherwise spread sign bits over the higher bytes.
    return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
           std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}

constexpr std::uint32_t kContainerTag = tagOf("CBFF");
constexpr std::uint32_t kVersionTag = tagOf("REVI");
constexpr std::uint32_t kSoftwareTag = tagOf("SWDT");
constexpr std::uint32_t kSoftwareSumTag = tagOf("SWCS");
constexpr std::uint32_t kHardwareTag = tagOf("HWDT");
constexpr std::uint32_t kHardwareSumTag = tagOf("HWCS");
static_assert(kVersionTag == 0x49564552 && kContainerTag == 0x46464243);

// The container header is 12 bytes whatever its length field says.
constexpr std::int64_t kContainerSize = 12;
// Four bytes of tag, then four bytes of body length; the length does not count these eight.
constexpr std::int64_t kChunkHeaderSize = 8;
// Three version entries of four bytes each: major, minor and a 16-bit date.
constexpr std::int64_t kVersionChunkSize = 12;
// The raw software image carries its version in its first 192 bytes.
constexpr std::int32_t kRawHeaderSize = 192;
// The chunk walk reads the headers through a window of this size.
constexpr std::int64_t kWalkWindowSize = 4096;

const TranslatedText unknownKindText("Firmware files end in .chf, .bin or .rbf.");
const TranslatedText missingText("No file has this name.");
const TranslatedText notAFileText("This is no file but a folder, a named pipe, a socket or a device.");
const TranslatedText tooLargeText("The file is larger than any firmware image (2 GB).");
const TranslatedText accessDeniedText("The file cannot be read: permission denied.");
const TranslatedText unreadableText("The file cannot be read.");
const TranslatedText damagedText("The file is damaged or holds no firmware.");
const TranslatedText calledOffText("The reading of the file was called off.");

std::uint32_t littleEndian32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

bool isExtension(const String& extension, const char16_t* wanted)
{
    // The lengths must agree as well, so a longer extension that merely begins with the wanted one
    // does not match.
    return extension.length() == static_cast<std::int32_t>(std::char_traits<char16_t>::length(wanted)) &&
           extension.compare(0, ConstString(wanted), -1, true) == 0;
}

void formatVersion(String& out, const PQuellbridgeFirmware::VersionEntry& entry, bool withMinor)
{
    // Major and minor both zero mean that no version was read, whatever the date holds; 0.5 still
    // counts as a version.
    if (entry.major == 0 && entry.minor == 0)
    {
        out.assign16(u"n/a");
        return;
    }
    if (withMinor)
        out.printf8("%02d.%02d - %02d/%02d/%02d", entry.major, entry.minor, entry.day(), entry.month(),
                    entry.year());
    else
        out.printf8("%02d - %02d/%02d/%02d", entry.major, entry.day(), entry.month(), entry.year());
}
} // namespace

PQuellbridgeFirmware::PQuellbridgeFirmware(const FNPath& path, ReadControl* readControl)
    : control(readControl)
{
    // The whole file is read here, so the outcome is known as soon as the object exists. The
    // control is borrowed for this call only and cleared after it, so it need not outlive the
    // constructor.
    readFile(path);
    control = nullptr;
}

PQuellbridgeFirmware::~PQuellbridgeFirmware()
{
    // A file that was given up has already lost its stream and path, and both are null by then, so
    // nothing is released twice.
    closeStream();
    if (path)
        path->release();
}

const char16_t* PQuellbridgeFirmware::getFaultText(Fault fault)
{
    switch (fault)
    {
    case Fault::None:
        return u"";
    case Fault::UnknownKind:
        return unknownKindText.text();
    case Fault::Missing:
        return missingText.text();
    case Fault::NotAFile:
        return notAFileText.text();
    case Fault::TooLarge:
        return tooLargeText.text();
    case Fault::AccessDenied:
        return accessDeniedText.text();
    case Fault::Unreadable:
        return unreadableText.text();
    case Fault::CalledOff:
        return calledOffText.text();
    case Fault::Damaged:
        break;
    }
    // Damaged leaves the switch to arrive here, as would a value outside the enumeration, so the
    // result is never null for want of a case.
    return damagedText.text();
}

const FFileType& PQuellbridgeFirmware::fileType()
{
    static const FFileType type(u"Quellbridge Firmware", u"CBFF", u"chf", u"chf");
    return type;
}

CmObject* PQuellbridgeFirmware::clone() const
{
    // A clone reads the file again from disk and shares no image with this object. After a fault
    // the path is null, so the clone is an empty object that carries no fault over.
    return path ? new PQuellbridgeFirmware(*path) : new PQuellbridgeFirmware;
}

bool PQuellbridgeFirmware::getImage(std::int32_t index, const std::uint8_t*& buffer,
                                    std::int32_t& length) const
{
    // Without kValid no image is handed out, even if one was read before the file was given up. On
    // false, buffer and length keep the caller's values.
    if (!(flags & kValid) || (index != kSoftwareImage && index != kHardwareImage))
        return false;
    const Image& image = index == kSoftwareImage ? software : hardware;
    if (!image.bytes || image.length <= 0)
        return false;
    // The buffer still belongs to this object. The cast keeps the value because no image is longer
    // than its file, whose size was limited before reading.
    buffer = image.bytes.get();
    length = static_cast<std::int32_t>(image.length);
    return true;
}

const PQuellbridgeFirmware::VersionEntry& PQuellbridgeFirmware::getVersion(std::int32_t index) const
{
    static const VersionEntry none;
    // An index outside 0 to 2 gives a shared empty entry, so the returned reference can be used in
    // every case.
    return index >= 0 && index < 3 ? versions[index] : none;
}

void PQuellbridgeFirmware::getFileText(String& out) const
{
    out.printf8("%02d/%02d/%02d - ", static_cast<int>(fileDate.getDay()),
                static_cast<int>(fileDate.getMonth()), static_cast<int>(fileDate.getYear()));
    out.append(name);
}

void PQuellbridgeFirmware::getHardwareVersionText(String& out) const
{
    formatVersion(out, versions[kHardwareVersion], false);
}

void PQuellbridgeFirmware::getSoftwareVersionText(String& out) const
{
    formatVersion(out, versions[kSoftwareVersion], true);
}

void PQuellbridgeFirmware::readFile(const FNPath& source)
{
    path = new FNPath(source);
    String extension;
    // The extension is judged before the disk is touched, so a wrong kind is reported as such even
    // when no such file exists.
    if (!path->getExtension(extension) ||
        !(isExtension(extension, u"chf") || isExtension(extension, u"bin") || isExtension(extension, u"rbf")))
    {
        giveUpFile(Fault::UnknownKind);
        return;
    }
    // openFile has already recorded the fault and cleaned up when it returns false.
    if (!openFile())
        return;
    name.assign(path->name());

    FNFileSystem* fileSystem = FNFileSystem::instance();
    CmTime modified;
    if (!fileSystem->getFileTimes(path, &modified, nullptr))
    {
        giveUpFile(Fault::Unreadable);
        return;
    }
    fileDate = modified.getDate();

    if (isExtension(extension, u"chf"))
    {
        // The walk must come first: readVersionChunk and readImageChunk find their chunks only in
        // the table it fills.
        if (const Fault walked = findKnownChunks(); walked != Fault::None)
        {
            giveUpFile(walked);
            return;
        }
        if (!readVersionChunk())
        {
            giveUpFile(Fault::Damaged);
            return;
        }
        // An image that fails its checksum is absent; the file stays valid.
        if (readImageChunk(kSoftwareTag, kSoftwareSumTag, software))
            flags |= kHasSoftware;
        else
            flags &= ~kHasSoftware;
        // Once reading has been called off the hardware image is not tried. A false from
        // readImageChunk can mean a missing chunk, a bad checksum or a call-off; only calledOff
        // tells the last one apart.
        if (!calledOff && readImageChunk(kHardwareTag, kHardwareSumTag, hardware))
            flags |= kHasHardware;
        else
            flags &= ~kHasHardware;
        if (calledOff)
        {
            // The software image may have been read in full before the call-off came during the
            // hardware image, so its flag is taken back too.
            flags &= ~(kHasSoftware | kHasHardware);
            giveUpFile(Fault::CalledOff);
            return;
        }
        // Valid needs the version chunk but no image: with both images absent the file is still
        // valid and getImage returns false for each.
        flags |= kValid;
    }
    else if (isExtension(extension, u"bin"))
    {
        // The header is read for the version only; readWholeFile starts again at byte 0, so the
        // image includes those 192 bytes.
        if (!readRawSoftwareHeader() || !readWholeFile(software))
        {
            giveUpFile(calledOff ? Fault::CalledOff : Fault::Damaged);
            return;
        }
        flags |= kValid | kHasSoftware;
    }
    else
    {
        if (!readWholeFile(hardware))
        {
            giveUpFile(calledOff ? Fault::CalledOff : Fault::Damaged);
            return;
        }
        flags |= kValid | kHasHardware;
    }
}

bool PQuellbridgeFirmware::openFile()
{
    FNFileSystem* fileSystem = FNFileSystem::instance();
    // Asked before opening: opening a named pipe would wait for a writer.
    switch (fileSystem->getItemKind(path))
    {
    case FNFileSystem::ItemKind::Missing:
        giveUpFile(Fault::Missing);
        return false;
    case FNFileSystem::ItemKind::Folder:
    case FNFileSystem::ItemKind::Device:
        giveUpFile(Fault::NotAFile);
        return false;
    case FNFileSystem::ItemKind::File:
        break;
    }
    std::int32_t systemError = 0;
    stream = fileSystem->openStream(path, FFileStream::kRead | FFileStream::kShareRead, &systemError);
    if (!stream)
    {
        // Only a denied access has a fault of its own; other reasons for a failed open are
        // reported as Unreadable.
        giveUpFile(systemError == ERROR_ACCESS_DENIED ? Fault::AccessDenied : Fault::Unreadable);
        return false;
    }
    stream->byteSwap = 0;
    // Set before the size check, since findChunk refuses to work without it and giveUpFile clears
    // it again.
    flags |= kOpen;
    // Refused before a byte is read: reading would keep the window busy for
    // nothing. A file whose size cannot be told (the kinds above aside)
    // cannot be read.
    const std::int64_t size = fileSize();
    if (size < 0 || size > kMaxFileSize)
    {
        giveUpFile(size < 0 ? Fault::Unreadable : Fault::TooLarge);
        return false;
    }
    return true;
}

// Invalid: the file and the path copy go; images read so far stay until the
// object goes.
void PQuellbridgeFirmware::giveUpFile(Fault why)
{
    fault = why;
    closeStream();
    if (path)
        path->release();
    path = nullptr;
    flags &= ~kOpen;
}

void PQuellbridgeFirmware::closeStream()
{
    if (stream)
        FNFileSystem::instance()->closeStream(stream);
    stream = nullptr;
}

std::int64_t PQuellbridgeFirmware::fileSize()
{
    // The position is put back after the seek to the end. readImageChunk depends on this: it asks
    // for the size between finding a chunk and reading it.
    const std::int64_t position = stream->tell();
    const std::int64_t size = stream->seek(0, 2);
    stream->seek(position, 0);
    return size;
}

PQuellbridgeFirmware::Fault PQuellbridgeFirmware::findKnownChunks()
{
    // A place whose data is negative has not been found yet. The walk stops early once all five
    // places are filled.
    chunks[0] = {kVersionTag};
    chunks[1] = {kSoftwareTag};
    chunks[2] = {kSoftwareSumTag};
    chunks[3] = {kHardwareTag};
    chunks[4] = {kHardwareSumTag};
    const std::int64_t size = fileSize();
    if (size < 0)
        return Fault::Unreadable;
    // The headers are read through a small window: headers close together
    // come in one read, and a long chunk's body is stepped over, never
    // read, so the walk costs the file's chunks, not its bytes.
    std::vector<std::uint8_t> window(static_cast<std::size_t>(kWalkWindowSize));
    std::int64_t windowStart = 0;
    std::int64_t windowEnd = 0;
    std::int64_t position = 0;
    std::size_t found = 0;
    // The end of the file ends the walk: a last header cut short, or a
    // chunk whose length runs past the end, hides no chunk, and what was
    // found before it stands. Every step advances by at least 8 bytes.
    while (size - position >= kChunkHeaderSize && found < std::size(chunks))
    {
        // Refills when the eight header bytes do not lie wholly in the window, and the new window
        // starts at the header. With a window over 0 to 4096, a header at 4090 would end at 4098,
        // so the next window starts at 4090.
        if (position + kChunkHeaderSize > windowEnd)
        {
            if (!keepReading())
                return Fault::CalledOff;
            const std::int64_t wanted = std::min(kWalkWindowSize, size - position);
            if (stream->seek(position, 0) != position || stream->readRaw(window.data(), wanted) != wanted)
                return Fault::Unreadable;
            windowStart = position;
            windowEnd = position + wanted;
        }
        const std::uint8_t* header = window.data() + (position - windowStart);
        const std::uint32_t tag = littleEndian32(header);
        const std::uint32_t length = littleEndian32(header + 4);
        for (ChunkPlace& place : chunks)
            if (place.tag == tag && place.data < 0)
            {
                place.data = position + kChunkHeaderSize;
                place.length = length;
                ++found;
            }
        // For the container only its header is skipped, so the walk goes on inside it: REVI at 12
        // with length 12 has its data at 20 and the next header at 32, with no padding between
        // chunks. The sum is made in 64 bits, since a length of 0xFFFFFFFF plus 8 would wrap to 7
        // in 32 bits.
        position += tag == kContainerTag ? kContainerSize : kChunkHeaderSize + std::int64_t(length);
    }
    return Fault::None;
}

// Returns the chunk's stated length and leaves the stream at its first data byte, or returns -1.
// The length comes straight from the file and may run past its end, so callers have to check it.
std::int64_t PQuellbridgeFirmware::findChunk(std::uint32_t tag)
{
    if (!stream || !(flags & kOpen))
        return -1;
    for (const ChunkPlace& place : chunks)
        if (place.tag == tag)
            return place.data >= 0 && stream->seek(place.data, 0) == place.data ? std::int64_t(place.length)
                                                                                : -1;
    return -1;
}

// Returns the bytes read, counting whole fields only: 0, 1, 2 or 4. The caller adds these up to
// recognise a chunk that was cut short.
std::int32_t PQuellbridgeFirmware::readVersionEntry(VersionEntry& entry)
{
    if (!stream->readInt8(entry.major))
        return 0;
    if (!stream->readInt8(entry.minor))
        return 1;
    if (!stream->readInt16(entry.date))
        return 2;
    return 4;
}

bool PQuellbridgeFirmware::readVersionChunk()
{
    if (findChunk(kVersionTag) != kVersionChunkSize)
        return false;
    // Read into a local array first, so versions changes only when all 12 bytes have arrived.
    VersionEntry read[3];
    std::int32_t total = 0;
    for (VersionEntry& entry : read)
        total += readVersionEntry(entry);
    if (total != kVersionChunkSize)
        return false;
    for (int i = 0; i < 3; ++i)
        versions[i] = read[i];
    return true;
}

std::uint32_t PQuellbridgeFirmware::readChecksumChunk(std::uint32_t tag)
{
    std::uint32_t checksum = 0;
    // A missing chunk, one that is not four bytes long and a failed read all count as checksum 0.
    if (findChunk(tag) != 4 || !stream->readInt32(checksum))
        return 0;
    return checksum;
}

bool PQuellbridgeFirmware::readImageChunk(std::uint32_t dataTag, std::uint32_t checksumTag, Image& image)
{
    image = Image();
    const std::int64_t length = findChunk(dataTag);
    if (length <= 0)
        return false;
    // A chunk that runs past the end of the file would fail its read:
    // nothing is allocated for a length the file cannot hold.
    const std::int64_t size = fileSize();
    // findChunk left the stream at the data, so tell() is where the body starts: in a file of 100
    // bytes with data at 40, a length above 60 is refused.
    if (size < 0 || length > size - stream->tell())
        return false;
    Image read;
    std::uint32_t sum = 0;
    if (!readImageBytes(length, read, sum))
        return false;
    // The stored checksum is the negated byte sum in 32 bits: bytes 1, 2 and 3 add up to 6 and
    // need 0xFFFFFFFA. readChecksumChunk moves the stream, so it can run only after the image
    // bytes are in.
    if (std::uint32_t(0) - sum != readChecksumChunk(checksumTag))
        return false;
    image = std::move(read);
    return true;
}

bool PQuellbridgeFirmware::readRawSoftwareHeader()
{
    std::uint8_t header[kRawHeaderSize];
    stream->seek(0, 0);
    const std::int64_t read = stream->readRaw(header, kRawHeaderSize);
    stream->seek(0, 0);
    if (read < kRawHeaderSize)
        return false;
    VersionEntry& entry = versions[kSoftwareVersion];
    entry.major = header[154];
    entry.minor = header[155];
    // Byte 156: year in the high nibble, month in the low one; byte 157 the
    // day in two decimal digits, taken as they stand and kept to 5 bits.
    const std::uint16_t day = ((header[157] >> 4) * 10 + (header[157] & 0x0F)) & 0x1F;
    entry.date = static_cast<std::uint16_t>(day | (header[156] & 0x0F) << 5 | (header[156] >> 4) << 9);
    return true;
}

bool PQuellbridgeFirmware::readWholeFile(Image& image)
{
    image = Image();
    stream->seek(0, 0);
    const std::int64_t size = stream->seek(0, 2);
    stream->seek(0, 0);
    // Images are counted in 32 bits.
    if (size <= 0 || size > std::numeric_limits<std::int32_t>::max())
        return false;
    std::uint32_t sum = 0;
    // The sum is dropped, because a raw file is taken without a checksum comparison.
    return readImageBytes(size, image, sum);
}

// Reads from the stream's current position, so the caller has to place it. The bytes are added to
// sum, which is not reset here, and image stays empty unless the whole length was read.
bool PQuellbridgeFirmware::readImageBytes(std::int64_t length, Image& image, std::uint32_t& sum)
{
    image = Image();
    // Not filled first: the read fills it, and a large image is touched
    // once.
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)]);
    if (!bytes)
        return false;
    for (std::int64_t done = 0; done < length;)
    {
        // Asked before each block, so a call-off takes effect after at most one more block; the
        // unfinished buffer is freed on return.
        if (!keepReading())
            return false;
        const std::int64_t block = std::min(kReadBlockSize, length - done);
        std::uint8_t* at = bytes.get() + done;
        if (stream->readRaw(at, block) != block)
            return false;
        for (std::int64_t i = 0; i < block; ++i)
            sum += at[i];
        done += block;
    }
    image.bytes = std::move(bytes);
    image.length = length;
    return true;
}

bool PQuellbridgeFirmware::keepReading()
{
    // A call-off is final: once the control has said no it is not asked again, and later reads
    // stop at once. Without a control, reading is never called off.
    if (!calledOff && control && !control->keepReading())
        calledOff = true;
    return !calledOff;
}
