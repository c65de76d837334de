#include "platform/win32/pngfile.h"

#include "platform/win32/gdi32bitmap.h"
#include "platform/win32/gdiobject.h"
#include "platform/win32/hostpath.h"

#include <png.h>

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
    std::vector<png_byte> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    png_byte* out = rgb.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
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
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    BITMAPINFO info{};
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
    if (!bitmap ||
        !png_image_finish_read(&image, nullptr, bits, static_cast<png_int_32>(image.width * 4), nullptr))
    {
        png_image_free(&image);
        if (bitmap)
            DeleteObject(bitmap);
        return nullptr;
    }
    auto* pixel = static_cast<png_byte*>(bits);
    for (std::size_t i = 0, n = std::size_t{image.width} * image.height; i < n; ++i, pixel += 4)
        for (int c = 0; c < 3; ++c)
            pixel[c] = static_cast<png_byte>((pixel[c] * pixel[3] + 127) / 255);
    return bitmap;
}

} // namespace win32
