// The software GDI against the plain operations it reduces to: a 1024 by 768
// 32-bit BitBlt SRCCOPY against memcpy of the same bytes, FillRect against
// memset, and TextOutW of 1,000 short strings against FreeType rendering the
// same glyphs of the same face into the same pixels. Compare the times of
// each pair within one run.

#include "platform/win32.h"
#include "platform/win32/fontcatalog.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Times four drawing jobs, each once through GDI calls and once as the bare work on memory.
// Surfaces, fonts and texts are made before the benchmark loop, so the loop times the drawing
// alone. The GDI side draws into a Target, while the plain side writes to vectors of the same
// dimensions. The text pair shares shortTexts, kEmHeight and the formula for positions, so a
// change to one side has to be made in the other for the times to stay comparable.
constexpr int width = 1024;
constexpr int height = 768;
// Four bytes a pixel: 1024 * 768 * 4 = 3,145,728. The size_t operand makes the whole product
// size_t.
constexpr std::size_t bytes = std::size_t{width} * height * 4;

// A memory DC with a 32-bit bitmap selected into it, both owned by the object and freed with it.
struct Target
{
    Target()
    {
        BITMAPINFO info{};
        // The negative height asks for a top-down bitmap, whose first row in memory is the top
        // one.
        info.bmiHeader =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~Target()
    {
        // A bitmap must not be deleted while a DC holds it, so the DC gets its first bitmap back
        // before the deletions.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    // The pixels belong to the bitmap and go when it is deleted; never free them separately.
    void* bits = nullptr;
};

void BM_BitBltSrcCopy(benchmark::State& state)
{
    Target source, target;
    for (auto _ : state)
    {
        BitBlt(target.dc, 0, 0, width, height, source.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(target.bits);
    }
}
BENCHMARK(BM_BitBltSrcCopy);

void BM_MemcpySameBytes(benchmark::State& state)
{
    std::vector<char> source(bytes, 1), target(bytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_MemcpySameBytes);

void BM_FillRect(benchmark::State& state)
{
    Target target;
    HBRUSH brush = CreateSolidBrush(RGB(12, 34, 56));
    const RECT all{0, 0, width, height};
    for (auto _ : state)
    {
        FillRect(target.dc, &all, brush);
        benchmark::DoNotOptimize(target.bits);
    }
    DeleteObject(brush);
}
BENCHMARK(BM_FillRect);

void BM_MemsetSameBytes(benchmark::State& state)
{
    std::vector<char> target(bytes);
    for (auto _ : state)
    {
        // 0x38 is 56, the blue part of the brush in BM_FillRect.
        std::memset(target.data(), 0x38, bytes);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_MemsetSameBytes);

// Short texts of the kind a dialog draws, 1,000 of them.
std::vector<std::u16string> shortTexts()
{
    const char16_t* words[] = {u"Upload", u"Firmware 1.2.0", u"Port 3",  u"Quellbridge", u"Cancel",
                               u"OK",     u"MIDI In",        u"Version", u"Erasing...",  u"Done"};
    std::vector<std::u16string> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back(words[i % 10]);
    return texts;
}

constexpr int kEmHeight = 12;

void BM_TextOut(benchmark::State& state)
{
    Target target;
    // A negative height sets the em height rather than the cell height, which matches
    // FT_Set_Pixel_Sizes in BM_FreeTypeSameGlyphs.
    HFONT font = CreateFontW(-kEmHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                             0, u"Arial");
    SelectObject(target.dc, font);
    SetBkMode(target.dc, TRANSPARENT);
    SetTextAlign(target.dc, TA_BASELINE);
    const std::vector<std::u16string> texts = shortTexts();
    for (auto _ : state)
    {
        // Eight columns 120 pixels apart and 48 baselines 15 apart, after which the rows start
        // again from the top. Text 999 goes to x = 7 * 120 = 840 and y = 20 + 124 % 48 * 15 = 440;
        // the lowest baseline is 20 + 47 * 15 = 725, inside the 768 rows.
        for (std::size_t i = 0; i < texts.size(); ++i)
            TextOutW(target.dc, static_cast<int>(i % 8) * 120, 20 + static_cast<int>(i / 8) % 48 * 15,
                     texts[i].c_str(), static_cast<int>(texts[i].size()));
        benchmark::DoNotOptimize(target.bits);
    }
    // Deselects the font first, since it must not be deleted while the DC uses it.
    SelectObject(target.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}
BENCHMARK(BM_TextOut);

// The same glyphs of the same file rendered by FreeType and laid into the
// same pixels by their coverage, without the GDI around them.
void BM_FreeTypeSameGlyphs(benchmark::State& state)
{
    const std::string path = win32::gdi::FontCatalog::instance().resolve(u"Arial", FW_NORMAL, false).path;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path.c_str(), 0, &face) != 0)
    {
        state.SkipWithError("no face");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, kEmHeight);
    std::vector<std::uint32_t> pixels(std::size_t{width} * height, 0xFFFFFF);
    const std::vector<std::u16string> texts = shortTexts();
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            int pen = static_cast<int>(i % 8) * 120;
            const int baseline = 20 + static_cast<int>(i / 8) % 48 * 15;
            for (char16_t c : texts[i])
            {
                if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
                    continue;
                const FT_GlyphSlot slot = face->glyph;
                for (unsigned row = 0; row < slot->bitmap.rows; ++row)
                    for (unsigned column = 0; column < slot->bitmap.width; ++column)
                    {
                        // bitmap_left and bitmap_top are offsets from the pen and the baseline,
                        // the latter counted upwards, hence the subtraction. A glyph may start
                        // left of its pen, so x can be negative in the first column.
                        const int x = pen + slot->bitmap_left + static_cast<int>(column);
                        const int y = baseline - slot->bitmap_top + static_cast<int>(row);
                        // Rows are pitch bytes apart, which may be more than the bitmap's width.
                        const std::uint8_t a = slot->bitmap.buffer[row * slot->bitmap.pitch + column];
                        if (a && x >= 0 && x < width && y >= 0 && y < height)
                            pixels[static_cast<std::size_t>(y) * width + x] = a;
                    }
                // The advance is in 64ths of a pixel; adding 32 rounds to the nearest one, so 430
                // (6.72 pixels) gives 462 >> 6 = 7.
                pen += static_cast<int>((slot->advance.x + 32) >> 6);
            }
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    // The face goes first, because closing the library also destroys the faces still open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeSameGlyphs);

} // namespace

BENCHMARK_MAIN();
