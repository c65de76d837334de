/*
 * Connects the GDI+ codecs to the framework's image import and export. startup starts the renderer
 * and registers a handler per accepted decoder, paired with an encoder when one has the same MIME
 * type. After that, read and write wrap the framework stream in an ImageStreamAdapter and let the
 * renderer decode or encode. The shared renderer token is the switch for all of it: while it is 0,
 * read and write refuse.
 */
#include "ui/graphics/gdigraphichandler.h"

#include "base/fattributelist.h"
#include "base/fstream.h"
#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "ui/graphics/bitmaplimits.h"
#include "ui/graphics/imageimport.h"
#include "ui/graphics/imagestreamadapter.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ugraphicformat.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Nonzero exactly while the renderer runs. registered is separate and survives shutdown, so that a
// second start does not register the types and handlers again.
ULONG_PTR rendererToken = 0;
bool registered = false;

// The first argument tells the start-up procedure (true) from the exit procedure (false).
OneTimeProcedure startProcedure(true, GDIGraphicHandler::startup, "GDIGraphicHandler", 0);
OneTimeProcedure stopProcedure(false, GDIGraphicHandler::shutdown, "GDIGraphicHandler", 50);

// The file types made for the codecs; the registry needs them for the run.
struct CodecTypes
{
    // Holds the creation reference of each type and gives it back at program exit. Copying is
    // barred because a copy would release the same references twice.
    CodecTypes() = default;
    CodecTypes(const CodecTypes&) = delete;
    CodecTypes& operator=(const CodecTypes&) = delete;
    ~CodecTypes()
    {
        for (FFileType* type : types)
            type->release();
    }
    std::vector<FFileType*> types;
};

std::vector<FFileType*>& codecTypes()
{
    // Made on first use, so it exists whenever startup adds a type, whatever the order of static
    // initialisation.
    static CodecTypes kept;
    return kept.types;
}

// "*.PNG;*.XYZ" gives "PNG": every "*." removed, then cut before the first
// ";" unless that is the first character.
std::u16string firstExtension(const WCHAR* patterns)
{
    std::u16string text = patterns ? patterns : u"";
    for (std::size_t at = text.find(u"*."); at != std::u16string::npos; at = text.find(u"*."))
        text.erase(at, 2);
    const std::size_t semicolon = text.find(u';');
    if (semicolon != std::u16string::npos && semicolon > 0)
        text.resize(semicolon);
    return text;
}

// A failed query gives an empty list. Without decoders, startup registers just the catch-all
// handler; without encoders, its handlers can read but not write.
std::vector<Gdiplus::ImageCodecInfo> codecList(bool decoders)
{
    UINT count = 0, size = 0;
    const Gdiplus::Status sized = decoders ? Gdiplus::GetImageDecodersSize(&count, &size)
                                           : Gdiplus::GetImageEncodersSize(&count, &size);
    // The platform's lists are short; a size that does not fit its count is
    // not believed.
    if (sized != Gdiplus::Ok || count == 0 || count > 64 || size < count * sizeof(Gdiplus::ImageCodecInfo))
        return {};
    std::vector<Gdiplus::ImageCodecInfo> list(count);
    const Gdiplus::Status listed = decoders ? Gdiplus::GetImageDecoders(count, size, list.data())
                                            : Gdiplus::GetImageEncoders(count, size, list.data());
    return listed == Gdiplus::Ok ? list : std::vector<Gdiplus::ImageCodecInfo>();
}

bool sameText(const WCHAR* a, const WCHAR* b)
{
    // A missing text matches nothing, not even another missing one, so a decoder without a MIME
    // type gets no encoder.
    return a && b && std::u16string_view(a) == std::u16string_view(b);
}

// A memory context on the bitmap, with the renderer's graphics object.
class ImageTarget
{
public:
    // Borrows the bitmap, which can be selected into only one memory context at a time. When a
    // step fails, graphics stays null, and that is what the user of this class has to test.
    explicit ImageTarget(HBITMAP bitmap) : dc(CreateCompatibleDC(nullptr))
    {
        if (!dc)
            return;
        previous = SelectObject(dc, bitmap);
        if (Gdiplus::GdipCreateFromHDC(dc, &graphics) != Gdiplus::Ok)
            graphics = nullptr;
    }
    ~ImageTarget()
    {
        // The graphics object draws through the context, so it goes first. The bitmap is then
        // selected out before the context is deleted, which leaves it free for its owner.
        if (graphics)
            Gdiplus::GdipDeleteGraphics(graphics);
        if (dc)
        {
            SelectObject(dc, previous);
            DeleteDC(dc);
        }
    }
    ImageTarget(const ImageTarget&) = delete;
    ImageTarget& operator=(const ImageTarget&) = delete;

    HDC dc;
    HGDIOBJ previous = nullptr;
    Gdiplus::GpGraphics* graphics = nullptr;
};
} // namespace

GDIGraphicHandler::GDIGraphicHandler(FFileType* type, const CLSID* encoder) : type(type)
{
    if (type)
        type->addRef();
    // The identifier is copied, so the caller's pointer need not outlive the constructor.
    if (encoder)
        this->encoder = *encoder;
}

GDIGraphicHandler::~GDIGraphicHandler()
{
    if (type)
        type->release();
}

bool GDIGraphicHandler::isRunning()
{
    return rendererToken != 0;
}

bool GDIGraphicHandler::startup()
{
    if (rendererToken)
        return true;
    const Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&rendererToken, &input, nullptr) != Gdiplus::Ok)
    {
        rendererToken = 0;
        // Reporting success here still leaves registered unset, so a later call can try again.
        return true; // without the renderer only the framework's own readers work
    }
    if (registered)
        return true;
    registered = true;
    const std::vector<Gdiplus::ImageCodecInfo> encoders = codecList(false);
    for (const Gdiplus::ImageCodecInfo& decoder : codecList(true))
    {
        const std::u16string extension = firstExtension(decoder.FilenameExtension);
        if (extension == u"BMP")
            continue;
        // Points into encoders, which outlives the loop; null leaves the handler read-only.
        const CLSID* encoderId = nullptr;
        for (const Gdiplus::ImageCodecInfo& candidate : encoders)
            if (sameText(candidate.MimeType, decoder.MimeType))
            {
                encoderId = &candidate.Clsid;
                break;
            }
        auto* type = new FFileType(decoder.FormatDescription, nullptr, extension.c_str(), extension.c_str(),
                                   decoder.MimeType);
        // The creation reference goes to the kept list; the handler made below adds its own.
        codecTypes().push_back(type);
        FFileType::registerType(type);
        (void)registerImportHandler(*type, new GDIGraphicHandler(type, encoderId));
    }
    (void)registerImportHandler(getMetaBitmapType(), new GDIGraphicHandler(nullptr, nullptr));
    return true;
}

bool GDIGraphicHandler::shutdown()
{
    if (rendererToken)
        Gdiplus::GdiplusShutdown(rendererToken);
    // Cleared so that handlers still registered refuse work instead of calling a stopped renderer.
    rendererToken = 0;
    return true;
}

bool GDIGraphicHandler::read(UDIBitmap* bitmap, FStream* stream, std::int32_t depth, std::int32_t flags,
                             FIntIDAttributeList* receiver)
{
    if (!bitmap || !stream || !rendererToken)
        return false;
    // The ICM loader applies a colour profile embedded in the image. Under COM rules it takes its
    // own reference if it needs the stream for longer, so this one is released at once, whether
    // loading worked or not.
    auto* adapter = new ImageStreamAdapter(stream);
    Gdiplus::GpImage* image = nullptr;
    const bool loaded = Gdiplus::GdipLoadImageFromStreamICM(adapter, &image) == Gdiplus::Ok && image;
    adapter->Release();
    if (!loaded)
        return false;
    UINT width = 0, height = 0;
    Gdiplus::GdipGetImageWidth(image, &width);
    Gdiplus::GdipGetImageHeight(image, &height);
    // Compared unsigned before the casts: a width of 0x80000000 would turn negative as an int32
    // and slip under the limit.
    bool done = width <= static_cast<UINT>(kMaxBitmapDimension) &&
                height <= static_cast<UINT>(kMaxBitmapDimension) &&
                bitmapSizeAllowed(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    const Point size(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    if (done && receiver)
    {
        // Filled in before any pixels are drawn, so the receiver learns the size even if drawing
        // fails later. The reference passes to the receiver with kOwned and is not released here.
        auto* format = new UGraphicFormat;
        format->size = size;
        format->bitsPerPixel = 32;
        receiver->setObjectByID(UGraphicFormat::kAttributeID, format, FKeyedAttributeList::kOwned);
    }
    if (done && !(flags & kFormatOnly))
    {
        // Any other depth becomes 32, so a request for 8 bits gives a 32-bit bitmap.
        const std::int32_t bits = depth == 16 || depth == 24 ? depth : 32;
        // A new bitmap first, so that a failure leaves the caller's as it was.
        auto* pixels = new UDIBitmap;
        done = pixels->createBuffer(size, bits, nullptr) && pixels->getHandle();
        if (done)
        {
            // The block ends the target, and with it the selection of the bitmap, before the rows
            // are read. Passing the size in pixels keeps the image's own resolution from scaling
            // the drawing.
            ImageTarget target(pixels->getHandle());
            done = target.graphics &&
                   Gdiplus::GdipDrawImageRectI(target.graphics, image, 0, 0, size.x, size.y) == Gdiplus::Ok;
        }
        if (done)
            done = bitmap->createBuffer(size, bits, nullptr);
        if (done)
        {
            // Both bitmaps have the same size and depth, so a row has the same length in each.
            // changed follows once all rows are in place.
            for (std::int32_t row = 0; row < size.y; ++row)
                std::copy_n(pixels->getRow(row), pixels->bytesPerRow(), bitmap->getRow(row));
            bitmap->changed(1);
        }
        pixels->release();
    }
    // Reached on success and failure alike after loading, since the image belongs to this call.
    Gdiplus::GdipDisposeImage(image);
    return done;
}

// Encodes straight from the bitmap's GDI handle. Without an encoder, as in the catch-all handler,
// it fails before touching the stream.
bool GDIGraphicHandler::write(UDIBitmap* bitmap, FStream* stream, std::int32_t)
{
    if (!bitmap || !stream || !encoder || !rendererToken || !bitmap->getHandle())
        return false;
    Gdiplus::GpBitmap* image = nullptr;
    if (Gdiplus::GdipCreateBitmapFromHBITMAP(bitmap->getHandle(), nullptr, &image) != Gdiplus::Ok || !image)
        return false;
    auto* adapter = new ImageStreamAdapter(stream);
    const bool saved = Gdiplus::GdipSaveImageToStream(image, adapter, &*encoder, nullptr) == Gdiplus::Ok;
    adapter->Release();
    Gdiplus::GdipDisposeImage(image);
    return saved;
}
