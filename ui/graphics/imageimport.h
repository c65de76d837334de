#pragma once

// The image import: the table that maps a file type to its graphic file
// handler, and the reading of image files into new UDIBitmaps through it.
// A catch-all type ("Meta Bitmap Importer") holds the handler for files
// whose own type has none. The BMP handler registers itself
// (ubitmapfilehandler.h); image formats of the platform's imaging library
// are not offered.
//
// Threads: main thread only.

#include "base/ffiletype.h"

#include <cstdint>

class FNPath;
class FStream;
class UDIBitmap;
class UGraphicFileHandler;

// The handler table takes over the caller's reference to handler and keeps a
// copy of the type. False, and the handler released, when the type already
// has a handler or either is missing.
[[nodiscard]] bool registerImportHandler(const FFileType& type, UGraphicFileHandler* handler);
// The handler for the type (borrowed), or null.
UGraphicFileHandler* findImportHandler(const FFileType& type);
// The catch-all image type.
const FFileType& getMetaBitmapType();

// A new bitmap read from the stream's position, whose type is detected from
// its content (the catch-all type when nothing knows it). Without a handler,
// or when the handler fails, the bitmap is 1 by 1 without pixels: callers
// test hasPixels.
[[nodiscard]] UDIBitmap* importBitmap(FStream* stream, std::int32_t depth);
// The same from a file, chosen by the path's file type.
[[nodiscard]] UDIBitmap* importBitmap(FNPath* path, std::int32_t depth);
