/*
 * Builds copying, comparing, line reading and the IByteStream face on the four raw operations that
 * a derived stream supplies. The bulk transfers go through readChunk and a 1024-byte stack buffer
 * and move the streams' own positions. copyFrom rewinds its source and isEqualContent both
 * streams, while copyBytes and copyTo start wherever the streams stand. A file type is allocated
 * only when one is set, and getFileType answers with a shared empty one until then.
 */
#include "base/fstream.h"

#include "base/buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

// The class is abstract, so there is no create function to register.
MetaClass FStream::metaClassRecord("FStream", nullptr, nullptr, &CmObject::metaClassRecord);

namespace
{
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kBlank = 32;
constexpr std::uint8_t kTab = 9;

bool isLineEnd(std::uint8_t c)
{
    return c == kCarriageReturn || c == kLineFeed;
}

// The stream's bytes chunk by chunk; a failed read counts as an empty chunk.
std::int64_t readChunk(FStream& stream, std::uint8_t* chunk, std::int64_t size)
{
    const std::int64_t read = stream.readRaw(chunk, size);
    return read > 0 ? read : 0;
}
} // namespace

// The copy gets a file type object of its own, because each stream releases the one it holds.
FStream::FStream(const FStream& other)
    : CmObject(other), FStreamer(other), fileType(other.fileType ? new FFileType(*other.fileType) : nullptr)
{
}

FStream& FStream::operator=(const FStream& other)
{
    if (&other != this)
    {
        CmObject::operator=(other);
        FStreamer::operator=(other);
        // With no type on either side nothing is allocated; when only this stream has one, it is
        // overwritten with the empty type.
        if (other.fileType || fileType)
            setFileType(other.getFileType());
    }
    return *this;
}

FStream::~FStream()
{
    if (fileType)
        fileType->release();
}

const FFileType& FStream::getFileType() const
{
    // Made once and never destroyed: a stream may be asked at any time,
    // also while the program's statics go.
    static const FFileType* const none = new FFileType;
    return fileType ? *fileType : *none;
}

void FStream::setFileType(const FFileType& type)
{
    // An existing object is overwritten in place, so a reference obtained from it earlier shows
    // the new type.
    if (fileType)
        *fileType = type;
    else
        fileType = new FFileType(type);
}

std::int32_t FStream::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IByteStream::iid)
    {
        // The interface handed out carries a counted reference, which the caller has to release.
        addRef();
        *obj = static_cast<IByteStream*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t FStream::read(void* buffer, std::int32_t size, std::int32_t* bytesRead)
{
    const std::int64_t read = readRaw(buffer, size);
    // End of stream and failure give the same result, and bytesRead is then left untouched.
    if (read <= 0)
        return S_FALSE;
    if (bytesRead)
        *bytesRead = static_cast<std::int32_t>(read);
    return S_OK;
}

std::int32_t FStream::write(const void* buffer, std::int32_t size, std::int32_t* bytesWritten)
{
    if (size < 0)
        return S_FALSE;
    const std::int64_t written = writeRaw(buffer, size);
    if (written < size)
        return S_FALSE;
    if (bytesWritten)
        *bytesWritten = static_cast<std::int32_t>(written);
    return S_OK;
}

std::int32_t FStream::seek(std::int64_t position, std::int32_t mode, std::int64_t* newPosition)
{
    if (mode != 1 && mode != 2)
        mode = 0;
    const std::int64_t result = seek(position, mode);
    if (newPosition)
        *newPosition = result;
    return result >= 0 ? S_OK : S_FALSE;
}

std::int32_t FStream::tell(std::int64_t* position)
{
    if (!position)
        return E_INVALIDARG;
    *position = tell();
    return S_OK;
}

bool FStream::copyChunks(FStream& source, FStream& target, std::int64_t count)
{
    std::uint8_t chunk[kCopyChunk];
    std::int64_t moved = 0;
    while (moved < count)
    {
        // The last request is cut to what remains: a count of 2500 asks for 1024, 1024 and 452
        // bytes.
        const std::int64_t wanted = std::min(kCopyChunk, count - moved);
        const std::int64_t read = readChunk(source, chunk, wanted);
        if (read > 0)
        {
            const std::int64_t written = target.writeRaw(chunk, read);
            if (written > 0)
                moved += written;
            // The source has already been read past the bytes that the target did not take, so the
            // copy cannot simply go on.
            if (written != read)
                break;
        }
        if (read < wanted)
            break;
    }
    // A count of 0 succeeds without touching either stream, and a negative count fails.
    return moved == count;
}

bool FStream::copyBytes(FStream* source, std::int64_t count)
{
    return source && copyChunks(*source, *this, count);
}

bool FStream::writeTo(FStream* target)
{
    return target && target->copyFrom(this);
}

bool FStream::copyFrom(FStream* source)
{
    if (!source)
        return false;
    if (source->tell() != 0)
        source->rewind();
    std::uint8_t chunk[kCopyChunk];
    for (;;)
    {
        const std::int64_t read = readChunk(*source, chunk, kCopyChunk);
        if (read > 0 && writeRaw(chunk, read) < read)
            return false;
        // A source of exactly 2048 bytes takes a third read, of 0 bytes, to end the loop.
        if (read < kCopyChunk)
            return true;
    }
}

bool FStream::copyTo(FStream* target, std::int64_t count)
{
    return target && copyChunks(*this, *target, count);
}

bool FStream::isEqualContent(FStream* other)
{
    if (!other)
        return false;
    if (tell() != 0)
        rewind();
    if (other->tell() != 0)
        other->rewind();
    std::uint8_t mine[kCopyChunk];
    std::uint8_t theirs[kCopyChunk];
    for (;;)
    {
        const std::int64_t length = readChunk(*this, mine, kCopyChunk);
        // Different lengths are caught before memcmp runs, so it compares only bytes that both
        // reads have filled.
        if (readChunk(*other, theirs, kCopyChunk) != length ||
            std::memcmp(mine, theirs, static_cast<std::size_t>(length)) != 0)
            return false;
        if (length < kCopyChunk)
            return true;
    }
}

std::int64_t FStream::writeWideText(const char16_t* text, bool withTerminator)
{
    if (!text)
        return 0;
    std::int64_t characters = 0;
    while (text[characters] != 0)
        ++characters;
    if (withTerminator)
        ++characters;
    if (characters == 0)
        return 0;
    // Goes straight to writeRaw, so byteSwap has no effect here, unlike in writeInt16. Two
    // characters with a terminator make 6 bytes.
    return writeRaw(text, characters * static_cast<std::int64_t>(sizeof(char16_t)));
}

// Scans byte by byte for the range to keep, then seeks back and reads that range in one go, so the
// stream must be able to seek. With kTrimBlanks, two blanks, "a b", a blank, CR, LF, LF and "x"
// give first 2 and last 4, hence a length of 3, and leave the stream at 9, on the "x".
bool FStream::readLine(Buffer& out, std::int32_t mode)
{
    std::int64_t position = tell();
    std::uint8_t c = 0;
    if (!readInt8(c))
        return false;

    // Positions of the first and last character the mode keeps.
    std::int64_t first = -1;
    std::int64_t last = -1;
    bool atEnd = false;
    while (!isLineEnd(c))
    {
        if (mode == kKeepAll || (mode == kTrimBlanks && c != kBlank && c != kTab))
        {
            if (first < 0)
                first = position;
            last = position;
        }
        ++position;
        if (!readInt8(c))
        {
            atEnd = true;
            break;
        }
    }
    // The line end and every line end right behind it.
    while (!atEnd)
    {
        ++position;
        if (!readInt8(c))
            break;
        if (!isLineEnd(c))
        {
            // The first byte of the next line has already been read, so it is given back.
            seek(position, 0);
            break;
        }
    }
    // Remembered before seeking back to the text, so that the next call starts behind the line
    // ends.
    const std::int64_t lineEnd = tell();

    // A line without a kept character, such as one of blanks under kTrimBlanks, yields an empty
    // text and still returns true.
    const std::int64_t length = first < 0 ? 0 : last - first + 1;
    // A Buffer counts in 32 bits; a longer line cannot be handed out.
    if (length > std::numeric_limits<std::int32_t>::max() - 1 ||
        !out.grow(static_cast<std::int32_t>(length + 1)))
        return false;
    std::int64_t read = 0;
    if (length > 0)
    {
        seek(first, 0);
        // A failed read may return -1; it is raised to 0 because the result becomes an index and
        // the fill size.
        read = std::max<std::int64_t>(readRaw(out.getData(), length), 0);
        seek(lineEnd, 0);
    }
    out.getData()[read] = 0;
    out.setFillSize(static_cast<std::int32_t>(read));
    return true;
}
