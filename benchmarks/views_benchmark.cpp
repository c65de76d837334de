// The view tree: laying out and drawing a tree of 10,000 views (a window
// of 100 rows of 100 cells each, every cell a small filled view), and
// repainting after one cell changed. The invalidation repaints only what
// changed: the run reports the pixels that repaint touched and its time as
// a ratio to drawing the whole tree in the same run.
//
// Run: views_benchmark (release build).

#include "base/sharedref.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "viewtesthost.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr std::int32_t kRows = 100;
constexpr std::int32_t kCells = 100;
constexpr std::int32_t kCellSize = 10;
constexpr std::int32_t kSide = kRows * kCellSize;
constexpr COLORREF kUntouched = RGB(255, 0, 255);

class CellView : public UView
{
public:
    CellView(const Rect& frame, std::uint32_t color) : UView(frame), color(color) {}
    bool drawContent(Rect& update) override
    {
        UDrawPort port(this);
        port.setBrush(UBrush(RgbColor::fromPacked(color)));
        Rect all;
        getSizeRect(all);
        port.fillRect(all);
        return UView::drawContent(update);
    }
    std::uint32_t color;
};

// 100 rows that follow the window's width, 100 cells each that follow
// their row's width: 10,100 views below the window.
UView* buildTree(ViewTestHost& host)
{
    UView* middle = nullptr;
    for (std::int32_t r = 0; r < kRows; ++r)
    {
        auto* row = new UView(Rect(0, r * kCellSize, kSide, (r + 1) * kCellSize));
        row->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachRight);
        for (std::int32_t c = 0; c < kCells; ++c)
        {
            auto* cell = new CellView(Rect(c * kCellSize, 0, (c + 1) * kCellSize, kCellSize),
                                      static_cast<std::uint32_t>((r * 2 + c * 3) & 0xFF) << 8 | 0x40);
            cell->setAttachment(UView::kAttachLeft | UView::kAttachRight);
            row->addView(cell);
            if (r == kRows / 2 && c == kCells / 2)
                middle = cell;
        }
        host.add(row);
    }
    return middle;
}

void drawAll(ViewTestHost& host)
{
    host.window().invalidate();
    host.window().invalidateAll();
}

void BM_LayoutTree(benchmark::State& state)
{
    ViewTestHost host(kSide, kSide);
    buildTree(host);
    bool wide = false;
    for (auto _ : state)
    {
        wide = !wide;
        host.window().setFrame(Rect(0, 0, wide ? kSide + 1 : kSide, kSide), false);
    }
    state.counters["views"] = kRows * (kCells + 1);
}

void BM_DrawTree(benchmark::State& state)
{
    ViewTestHost host(kSide, kSide);
    buildTree(host);
    for (auto _ : state)
        drawAll(host);
    state.counters["pixels"] = kSide * kSide;
}

void BM_InvalidateOneView(benchmark::State& state)
{
    ViewTestHost host(kSide, kSide);
    UView* cell = buildTree(host);
    drawAll(host);

    // The whole tree's drawing, as the baseline of the same run.
    using Clock = std::chrono::steady_clock;
    constexpr int kBaselineRounds = 10;
    const auto start = Clock::now();
    for (int k = 0; k < kBaselineRounds; ++k)
        drawAll(host);
    const double wholeTree = std::chrono::duration<double>(Clock::now() - start).count() / kBaselineRounds;

    // Which pixels one view's repaint touches.
    host.window().invalidateAll();
    {
        UDrawPort port(&host.window());
        port.setBrush(UBrush(RgbColor::fromPacked(0xFF00FF)));
        port.fillRect(Rect(0, 0, kSide, kSide));
    }
    cell->invalidate();
    host.window().invalidateAll();
    std::int64_t touched = 0;
    for (std::int32_t y = 0; y < kSide; ++y)
        for (std::int32_t x = 0; x < kSide; ++x)
            touched += host.pixel(x, y) != kUntouched;

    const auto timedStart = Clock::now();
    std::int64_t rounds = 0;
    for (auto _ : state)
    {
        cell->invalidate();
        host.window().invalidateAll();
        ++rounds;
    }
    const double one = std::chrono::duration<double>(Clock::now() - timedStart).count() / double(rounds);
    state.counters["pixels_touched"] = static_cast<double>(touched);
    state.counters["ratio_to_whole_tree"] = one / wholeTree;
}
} // namespace

BENCHMARK(BM_LayoutTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvalidateOneView)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
