/*
 * Stores a bitmap in a stream and reads it back: width, height, depth and data size as 32-bit
 * integers, a flag byte, then the pixel rows, plain or compressed. The writer leaves a zero size,
 * writes the data and seeks back to fill it in, so the stream must support seeking. The reader
 * needs that too, since it measures the bytes left, and it checks the header before allocating the
 * bitmap.
 */
#include "ui/graphics/compiledbitmap.h"

#include "base/fstream.h"
#include "base/fstreamer.h"
#include "files/fcompressionstream.h"
#include "files/fmemorystream.h"
#include "ui/graphics/bitmaplimits.h"
#include "ui/graphics/udibitmap.h"

#include <climits>
#include <vector>

namespace
{
// These values are stored in the stream, so changing them makes existing data unreadable.
constexpr std::int8_t kPlain = 0;
constexpr std::int8_t kCompressed = 1;

// What the best compression engines reach on uniform pixels.
constexpr std::int64_t kMaxPackingRatio = 1100;

// A DIB row: whole 32-bit words.
std::int64_t rowBytes(std::int32_t width, std::int32_t depth)
{
    // Three pixels of 24 bits are 72 bits, which round up to three words or 12 bytes.
    return ((static_cast<std::int64_t>(width) * depth + 31) / 32) * 4;
}

// The bytes left in the stream; negative when it cannot tell.
std::int64_t remainingBytes(FStreamer& stream)
{
    const std::int64_t position = stream.tell();
    const std::int64_t end = stream.seek(0, 2);
    if (position < 0 || end < position || stream.seek(position, 0) != position)
        return -1;
    return end - position;
}

bool writeCompressed(FStreamer& streamer, const std::uint8_t* pixels, std::int64_t length, float level)
{
    auto* stream = dynamic_cast<FStream*>(&streamer);
    // Returning before anything is written lets the caller fall back to plain rows.
    if (!stream)
        return false;
    auto* packer = new FCompressionStream(stream, nullptr);
    if (!packer->setLevel(level))
    {
        packer->release();
        return false;
    }
    // The flag goes before the packed bytes, which the compressor writes
    // only as they come.
    const bool written = stream->writeInt8(kCompressed) && packer->writeRaw(pixels, length) == length;
    // The last release finishes the compressed data.
    packer->release();
    return written;
}

// Unpacks exactly into the pixels: more data than they hold is refused.
bool readCompressed(FStreamer& stream, std::int32_t size, std::uint8_t* pixels, std::int64_t length)
{
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(size));
    if (size > 0 && stream.readRaw(packed.data(), size) != size)
        return false;
    auto* inner = new FMemoryStream(packed.data(), size);
    auto* unpacker = new FCompressionStream(inner, nullptr);
    inner->release();
    bool ok = unpacker->startDecompression(length);
    std::int64_t got = 0;
    while (ok && got < length)
    {
        const std::int64_t n = unpacker->readRaw(pixels + got, length - got);
        if (n <= 0)
        {
            // Zero means the data ended, which is accepted as long as something was unpacked; a
            // negative count is an error.
            ok = n == 0;
            break;
        }
        got += n;
    }
    std::uint8_t beyond = 0;
    if (ok && got == length && unpacker->readRaw(&beyond, 1) != 0)
        ok = false;
    unpacker->release();
    return ok && got > 0;
}
} // namespace

bool compiledBitmapDepthAllowed(std::int32_t depth)
{
    // The record has no place for a palette, so paletted depths are left out.
    return depth == 16 || depth == 24 || depth == 32;
}

bool writeCompiledBitmap(FStreamer& stream, UDIBitmap& bitmap, float level)
{
    const std::uint8_t* pixels = bitmap.getPixels();
    const std::int32_t height = bitmap.getHeight() < 0 ? -bitmap.getHeight() : bitmap.getHeight();
    const std::int64_t length = static_cast<std::int64_t>(height) * bitmap.bytesPerRow();
    if (!pixels || length <= 0 || !compiledBitmapDepthAllowed(bitmap.getDepth()))
        return false;
    // The height keeps its sign, which tells the reader the row order.
    if (!stream.writeInt32(bitmap.getWidth()) || !stream.writeInt32(bitmap.getHeight()) ||
        !stream.writeInt32(bitmap.getDepth()))
        return false;
    const std::int64_t sizePosition = stream.tell();
    if (sizePosition < 0 || !stream.writeInt32(std::int32_t{0}))
        return false;
    const bool compressed = level > 0 && writeCompressed(stream, pixels, length, level);
    // Plain rows are written only if the compression attempt left no bytes behind; once its flag
    // is out, the position has moved and the write fails.
    if (!compressed && (stream.tell() != sizePosition + 4 || !stream.writeInt8(kPlain) ||
                        stream.writeRaw(pixels, length) != length))
        return false;
    const std::int64_t end = stream.tell();
    // The five bytes are the size field and the flag. A 10 by 10 bitmap of 24 bits has 32-byte
    // rows; with its size field at 12 and plain rows, the end is 337 and the size 320.
    const std::int64_t size = end - sizePosition - 5;
    if (end < 0 || size > INT32_MAX || stream.seek(sizePosition, 0) != sizePosition ||
        !stream.writeInt32(static_cast<std::int32_t>(size)))
        return false;
    return stream.seek(end, 0) == end;
}

UDIBitmap* readCompiledBitmap(FStreamer& stream)
{
    std::int32_t width = 0, height = 0, depth = 0, size = 0;
    std::int8_t flag = 0;
    if (!stream.readInt32(width) || !stream.readInt32(height) || !stream.readInt32(depth) ||
        !stream.readInt32(size) || !stream.readInt8(flag))
        return nullptr;
    // A negative height is a top-down bitmap.
    const std::int32_t rows = height < 0 && height != INT32_MIN ? -height : height;
    // INT32_MIN has no positive counterpart and stays negative, so the size check refuses it.
    if (!bitmapSizeAllowed(width, rows) || !compiledBitmapDepthAllowed(depth) || size < 0)
        return nullptr;
    const std::int64_t remaining = remainingBytes(stream);
    if (remaining < 0 || size > remaining)
        return nullptr;
    // The pixels are made only when the entry's bytes can fill them: plain
    // rows are all there, packed ones unpack to at most kMaxPackingRatio
    // times their size.
    const std::int64_t length = static_cast<std::int64_t>(rows) * rowBytes(width, depth);
    // A packed size of 100 allows at most 110000 bytes of pixels. An unknown flag may pass this
    // test, but neither branch below reads it, so the result is null.
    if (flag == kPlain ? size != length : length > std::int64_t{size} * kMaxPackingRatio)
        return nullptr;
    auto* bitmap = new UDIBitmap(Point(width, height), depth, nullptr);
    std::uint8_t* pixels = bitmap->getPixels();
    bool ok = false;
    if (pixels && length == static_cast<std::int64_t>(rows) * bitmap->bytesPerRow())
    {
        if (flag == kCompressed)
            ok = readCompressed(stream, size, pixels, length);
        else if (flag == kPlain)
            ok = stream.readRaw(pixels, size) == size;
    }
    if (!ok)
    {
        bitmap->release();
        return nullptr;
    }
    return bitmap;
}
