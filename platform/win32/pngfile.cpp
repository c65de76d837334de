/*
 * Moves pixels between PNG data and GDI surfaces, DIB sections or plain memory through libpng's
 * png_image interface. Saving a bitmap finds its surface and hands it to the surface writer, which
 * turns the pixels into RGB bytes. Reading has two steps: the header gives the size, which is
 * checked before pixel memory is taken, then the pixels arrive as BGRA and are premultiplied in
 * place. Encoding goes the other way and can divide the alpha out again.
 */
#include "platform/win32/pngfile.h"

#include "platform/win32/gdi32bitmap.h"
#include "platform/win32/gdiobject.h"
#include "platform/win32/hostpath.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace win32
{

namespace
{

// Larger images are refused before any memory is taken for them.
constexpr png_uint_32 kMaxSide = 16384;

} // namespace

bool saveBitmapAsPng(HBITMAP bitmap, LPCWSTR path)
{
    auto object = gdi::findObjectOf<gdi::BitmapObject>(bitmap, OBJ_BITMAP);
    // A handle that yields no bitmap object, or one without a surface, ends here before the path
    // is looked at.
    if (!object || !object->surface)
        return false;
    return saveSurfaceAsPng(*object->surface, path);
}

bool saveSurfaceAsPng(gdi::Surface& surface, LPCWSTR path)
{
    HostPath host;
    if (!path || resolveHostPath(path, host) != 0)
        return false;
    const int width = surface.width(), height = surface.height();
    // Three bytes per pixel and no padding between rows, which is why the row stride given to
    // libpng below is width * 3.
    std::vector<png_byte> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    png_byte* out = rgb.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // On a monochrome device any nonzero pixel is white and zero is black; otherwise the
            // surface maps the pixel value to its colour.
            const COLORREF c = surface.isMonochromeDevice() ? (surface.pixel(x, y) ? RGB(255, 255, 255) : 0)
                                                            : surface.colorOf(surface.pixel(x, y));
            *out++ = GetRValue(c);
            *out++ = GetGValue(c);
            *out++ = GetBValue(c);
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, host.path.c_str(), 0, rgb.data(), width * 3, nullptr) != 0;
}

HBITMAP loadPngAsBitmap(LPCWSTR path)
{
    HostPath host;
    if (!path || resolveHostPath(path, host) != 0 || host.lastMissing)
        return nullptr;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, host.path.c_str()))
        return nullptr;
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide)
    {
        // Beginning the read left libpng holding its read state and the open file, so leaving
        // before the pixels are read has to release them.
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    BITMAPINFO info{};
    // The negative height makes the section top-down, so its first row in memory is the first row
    // of the PNG. Rows of 32-bit pixels need no padding, so the stride is width * 4.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),
                                      static_cast<LONG>(image.width),
                                      -static_cast<LONG>(image.height),
                                      1,
                                      32,
                                      BI_RGB,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The order matters: without a bitmap there are no bits to read into, and the short circuit
    // skips the read.
    if (!bitmap ||
        !png_image_finish_read(&image, nullptr, bits, static_cast<png_int_32>(image.width * 4), nullptr))
    {
        png_image_free(&image);
        if (bitmap)
            DeleteObject(bitmap);
        return nullptr;
    }
    auto* pixel = static_cast<png_byte*>(bits);
    // Scales B, G and R by the alpha in the fourth byte, which stays as it is. Adding 127 rounds
    // to nearest: colour 200 with alpha 128 gives (25600 + 127) / 255 = 100, and alpha 255 leaves
    // a colour unchanged.
    for (std::size_t i = 0, n = std::size_t{image.width} * image.height; i < n; ++i, pixel += 4)
        for (int c = 0; c < 3; ++c)
            pixel[c] = static_cast<png_byte>((pixel[c] * pixel[3] + 127) / 255);
    return bitmap;
}

bool decodePng(const void* data, std::size_t size, int maxSide, std::int64_t maxPixels, PngPixels& out)
{
    // Cleared before the first check, so a refused image leaves no earlier pixels behind.
    out = PngPixels();
    if (!data || size == 0)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return false;
    // The product is taken in 64 bits; in 32 bits, 65536 x 65536 would wrap to 0 and pass the
    // limit.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide) ||
        std::int64_t{image.width} * std::int64_t{image.height} > maxPixels)
    {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(std::size_t{image.width} * image.height);
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), static_cast<png_int_32>(image.width * 4),
                               nullptr))
    {
        png_image_free(&image);
        out = PngPixels();
        return false;
    }
    for (std::uint32_t& pixel : out.pixels)
    {
        // BGRA bytes in memory are 0xAARRGGBB on this little-endian host.
        const std::uint32_t a = pixel >> 24;
        const auto premultiplied = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        // A premultiplied colour is at most the alpha, so it fits its 8 bits and the shifted parts
        // cannot overlap.
        pixel = a << 24 | premultiplied((pixel >> 16) & 0xFF) << 16 |
                premultiplied((pixel >> 8) & 0xFF) << 8 | premultiplied(pixel & 0xFF);
    }
    return true;
}

bool encodePng(const PngPixels& image, bool withAlpha, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
        return false;
    const std::size_t channels = withAlpha ? 4 : 3;
    std::vector<png_byte> bytes(image.pixels.size() * channels);
    png_byte* to = bytes.data();
    for (std::uint32_t pixel : image.pixels)
    {
        // With alpha, 100 at alpha 128 becomes (25500 + 64) / 128 = 199, so a round trip from 200
        // can lose a step. The cap at 255 catches colours larger than their alpha. Without alpha
        // the premultiplied colours are written as they stand.
        const std::uint32_t a = pixel >> 24;
        // The colour with the alpha undone; a transparent pixel has none.
        const auto plain = [a, withAlpha](std::uint32_t c)
        {
            return static_cast<png_byte>(!withAlpha ? c
                                         : a == 0   ? 0
                                                    : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
        };
        *to++ = plain((pixel >> 16) & 0xFF);
        *to++ = plain((pixel >> 8) & 0xFF);
        *to++ = plain(pixel & 0xFF);
        if (withAlpha)
            *to++ = static_cast<png_byte>(a);
    }
    png_image description{};
    description.version = PNG_IMAGE_VERSION;
    description.width = static_cast<png_uint_32>(image.width);
    description.height = static_cast<png_uint_32>(image.height);
    description.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const auto stride = static_cast<png_int_32>(image.width * static_cast<int>(channels));
    png_alloc_size_t length = 0;
    // Given no buffer, this call only works out the size needed and stores it in length.
    if (!png_image_write_to_memory(&description, nullptr, &length, 0, bytes.data(), stride, nullptr))
        return false;
    out.resize(length);
    if (!png_image_write_to_memory(&description, out.data(), &length, 0, bytes.data(), stride, nullptr))
    {
        out.clear();
        return false;
    }
    // The second call sets length to the bytes really written, so the buffer is cut to that.
    out.resize(length);
    return true;
}

} // namespace win32
