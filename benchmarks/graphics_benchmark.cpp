// The software GDI against the plain memory operations it reduces to: a
// 1024 by 768 32-bit BitBlt SRCCOPY against memcpy of the same bytes, and
// FillRect against memset. Compare the times of each pair within one run.

#include "platform/win32.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{

constexpr int width = 1024;
constexpr int height = 768;
constexpr std::size_t bytes = std::size_t{width} * height * 4;

struct Target
{
    Target()
    {
        BITMAPINFO info{};
        info.bmiHeader =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~Target()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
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
        std::memset(target.data(), 0x38, bytes);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_MemsetSameBytes);

} // namespace

BENCHMARK_MAIN();
