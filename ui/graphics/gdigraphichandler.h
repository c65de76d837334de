#pragma once

// GDIGraphicHandler: reads (and, where the platform has an encoder, writes)
// image files through the codecs of the second renderer. The start-up
// procedure "GDIGraphicHandler" (order 0) starts the renderer and registers
// a file type and one handler per decoder it offers (BMP excepted: the
// framework's own reader keeps those), and one handler without a type for
// the catch-all image type, which reads whatever a codec recognises. The
// exit procedure of that name (order 50) stops the renderer. On this
// platform the renderer's one codec is PNG.
//
// Images are decoded by the renderer, which refuses oversized ones before
// it allocates; the bitmap is made only for a size within the bitmap
// limits. A failed read leaves the bitmap as it was.
//
// Threads: main thread only.

#include "base/ffiletype.h"
#include "platform/win32/wintypes.h"
#include "ui/graphics/ugraphicfilehandler.h"

#include <optional>

class GDIGraphicHandler : public UGraphicFileHandler
{
public:
    DECLARE_CLASS_NAMES(GDIGraphicHandler, UGraphicFileHandler)

    // For the type (a reference is kept; null for the catch-all handler),
    // writing with the encoder when one is given.
    GDIGraphicHandler(FFileType* type, const CLSID* encoder);
    GDIGraphicHandler(const GDIGraphicHandler&) = delete;
    GDIGraphicHandler& operator=(const GDIGraphicHandler&) = delete;
    ~GDIGraphicHandler() override;

    // The bitmap gets the image's size at the requested depth (32 for a
    // depth that would need a palette), with the image drawn over zeroed
    // pixels: 32-bit bitmaps keep its alpha, premultiplied. With
    // kFormatOnly only the receiver hears of the image.
    [[nodiscard]] bool read(UDIBitmap* bitmap, FStream* stream, std::int32_t depth, std::int32_t flags,
                            FIntIDAttributeList* receiver) override;
    bool canWrite() override { return encoder.has_value(); }
    // Writes the bitmap's pixels, opaque; the options are not used.
    [[nodiscard]] bool write(UDIBitmap* bitmap, FStream* stream, std::int32_t options) override;

    // Null for the catch-all handler.
    const FFileType* getFileType() const { return type; }

    // The start-up and exit procedures; the start-up registers once.
    static bool startup();
    static bool shutdown();
    static bool isRunning();

private:
    FFileType* type;
    std::optional<CLSID> encoder;
};
