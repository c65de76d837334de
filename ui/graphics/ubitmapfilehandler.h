#pragma once

// UBitmapFileHandler: the framework's own reader and writer of Windows
// bitmap files (BMP) with 12-, 40- and 64-byte info headers, uncompressed,
// 1, 4, 8, 16, 24 and 32 bits per pixel. It writes bottom-up files with a
// 40-byte header; 32-bit bitmaps become 24-bit files.
//
// Files come from disk, skins and drag-and-drop: every size, count and
// offset is checked against the bytes the stream holds and against the
// bitmap limits before anything is allocated, and a refused file leaves the
// bitmap as it was.
//
// registerBitmapFileHandler registers the "Bitmap File" type, its content
// detector and one handler with the image import; it does so once, and the
// imports call it before they look for a handler.
//
// Threads: main thread only.

#include "base/ffiletype.h"
#include "base/fstring.h"
#include "ui/graphics/ugraphicfilehandler.h"

class UBitmapFileHandler : public UGraphicFileHandler
{
public:
    DECLARE_CLASS_NAMES(UBitmapFileHandler, UGraphicFileHandler)

    // The requested depth is not used: the bitmap gets the file's.
    [[nodiscard]] bool read(UDIBitmap* bitmap, FStream* stream, std::int32_t depth, std::int32_t flags,
                            FIntIDAttributeList* receiver) override;
    bool canWrite() override { return true; }
    [[nodiscard]] bool write(UDIBitmap* bitmap, FStream* stream, std::int32_t options) override;
    // The message of the last failure; null before the first one.
    const char16_t* getErrorText() override;

    // The "Bitmap File" type (extension "bmp").
    static FFileType& fileType();

private:
    bool fail(const char* text);
    // Pixel rows and palette after the headers were read and checked.
    struct Layout;
    bool readHeaders(FStream* stream, Layout& layout);

    String message;
};

// The bitmap file type when the bytes begin with "BM"; else null.
const FFileType* detectBitmapFile(const void* bytes, std::int32_t length);

// Registers the type, the detector and the handler, the first time only.
void registerBitmapFileHandler();
