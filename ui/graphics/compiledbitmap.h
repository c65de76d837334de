#pragma once

// The bitmap entry of compiled skins: the decoded pixels of a skin bitmap,
// stored so that loading a compiled skin needs no image decoding. An entry
// is the width, height and bits per pixel (int32 each), the size of what
// follows the flag (int32), a flag byte (0 plain, 1 compressed by the
// compression stream's engine) and the pixel rows as the DIB holds them.
//
// Reading takes the bytes as outside input: a size beyond the limits of
// the graphics layer or beyond the stream's end refuses the entry, and so
// do plain rows that do not fill the bitmap exactly (the writer always
// writes them all) and packed data that unpack to more than the bitmap
// holds. No pixels are made before the entry's bytes are known to be there.
//
// Threads: one thread at a time per stream.

#include <cstdint>

class FStreamer;
class UDIBitmap;

// Whether an entry can hold pixels of that depth: 16, 24 and 32 bits, which
// need no colour table.
[[nodiscard]] bool compiledBitmapDepthAllowed(std::int32_t depth);
// level > 0 compresses when the stream is an FStream and a compression
// engine takes the level; else the rows are written as they are. False when a write fails or the bitmap
// has no pixels or a depth the entry cannot hold (nothing is written then).
[[nodiscard]] bool writeCompiledBitmap(FStreamer& stream, UDIBitmap& bitmap, float level);
// A new bitmap (one reference for the caller), or null.
[[nodiscard]] UDIBitmap* readCompiledBitmap(FStreamer& stream);
