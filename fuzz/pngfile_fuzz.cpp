// PNG files read from crafted bytes. The reader must neither overrun nor take
// memory beyond its size bound, and an image it accepts must save and read
// back with the same pixels (saving drops alpha, so the colours as loaded,
// already premultiplied, are what must come back).

#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "platform/win32.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// The files the harness writes: one pair per process in the temporary folder.
std::string scratchFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / ("qf-fuzz-png-" + std::to_string(getpid()) + "-" + name))
        .string();
}

std::u16string windowsPath(const std::string& host)
{
    return std::u16string(host.begin(), host.end());
}

// The pixels of a loaded bitmap (32 bits, top-down), or false.
bool pixelsOf(HBITMAP bitmap, DIBSECTION& section)
{
    return GetObjectW(bitmap, sizeof(section), &section) == static_cast<int>(sizeof(section)) &&
           section.dsBm.bmBitsPixel == 32;
}
} // namespace

void fuzzPngFile(const std::uint8_t* data, std::size_t size)
{
    const std::string file = scratchFile("in.png"), again = scratchFile("again.png");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out)
            return;
    }
    HBITMAP loaded = win32::loadPngAsBitmap(windowsPath(file).c_str());
    if (loaded)
    {
        DIBSECTION first{};
        FUZZ_CHECK(pixelsOf(loaded, first));
        FUZZ_CHECK(first.dsBm.bmWidth > 0 && first.dsBm.bmHeight > 0);
        FUZZ_CHECK(win32::saveBitmapAsPng(loaded, windowsPath(again).c_str()));
        HBITMAP reloaded = win32::loadPngAsBitmap(windowsPath(again).c_str());
        DIBSECTION second{};
        FUZZ_CHECK(reloaded && pixelsOf(reloaded, second));
        FUZZ_CHECK(second.dsBm.bmWidth == first.dsBm.bmWidth && second.dsBm.bmHeight == first.dsBm.bmHeight);
        const auto* a = static_cast<const std::uint32_t*>(first.dsBm.bmBits);
        const auto* b = static_cast<const std::uint32_t*>(second.dsBm.bmBits);
        for (std::size_t i = 0, n = std::size_t(first.dsBm.bmWidth) * first.dsBm.bmHeight; i < n; ++i)
            FUZZ_CHECK((a[i] & 0xFFFFFF) == (b[i] & 0xFFFFFF) && (b[i] >> 24) == 0xFF);
        DeleteObject(reloaded);
        DeleteObject(loaded);
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::remove(again, ignored);
}
