// A tree of 100,000 titled entries (100 folders of 10 folders of 100
// leaves, all open) shown by a tree viewer: building the viewer's rows
// (walking them), sizing the viewer to them (the names' widths measured
// once, then kept), painting one page of rows near the top and far down,
// and selecting all rows, each against walking
// the same tree with the iterator. The page painted far down costs what the
// page near the top costs: rows above the page are passed over by whole
// blocks. A change of the tree with every row selected costs a few walks,
// not a walk per selected entry. A Shift-click that shrinks a range of
// every row to one row costs a few walks of the rows, at 6,100 rows as at
// 51,100 (the ratio to the walk stays the same), not a walk of the selection
// per row that leaves it.
//
// Run: trees_benchmark (release build). Each benchmark reports its median
// time per round as a ratio to the median walk measured in the same run; painting is a scroll of
// the tree view by one page and the repaint of the window.

#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"
#include "editing/trees/gtreeiterator.h"
#include "editing/trees/gtreeselection.h"
#include "editing/trees/gtreeview.h"
#include "editing/trees/gtreeviewer.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uscrollview.h"
#include "viewtesthost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kFolders = 100;
constexpr std::int32_t kSubFolders = 10;
constexpr std::int32_t kLeaves = 100;
constexpr std::int32_t kPageRows = 40;

using Clock = std::chrono::steady_clock;

class Fixture
{
public:
    explicit Fixture(std::int32_t leaves = kLeaves) : host(400, kPageRows * 16)
    {
        tree = new GTree(u"Root", nullptr, 0);
        for (std::int32_t f = 0; f < kFolders; ++f)
        {
            GTreeEntry* folder = tree->insertTitle(tree->getRoot(), String(("F" + std::to_string(f)).c_str()), -1);
            for (std::int32_t s = 0; s < kSubFolders; ++s)
            {
                GTreeEntry* sub = tree->insertTitle(folder, String(("S" + std::to_string(s)).c_str()), -1);
                for (std::int32_t l = 0; l < leaves; ++l)
                    tree->insertTitle(sub, String(("L" + std::to_string(l)).c_str()), -1)
                        ->setFlags(GTreeEntry::kExpandable, false);
            }
        }
        tree->openAll(true);
        informer = new GTreeInformer(tree, GTreeInformer::kMixedSelection);
        view = host.add(new GTreeView(Rect(0, 0, 400, kPageRows * 16), informer,
                                      GTreeViewer::kHideRoot | GTreeViewer::kMultiSelect, UScrollView::kVScroll));
        viewer = view->getTreeViewer();
        host.runIdle();
    }
    ~Fixture()
    {
        host.window().removeAllViews();
        informer->release();
        tree->release();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // The iterator's walk over every entry: the baseline.
    std::int64_t walk() const
    {
        std::int64_t count = 0;
        GTreeIterator it(tree, GTree::kDefaultWalk);
        for (GTreeEntry* entry = it.first(); entry; it.next(), entry = it.current())
            ++count;
        return count;
    }
    // The median of a few walks, after a few untimed ones: the rounds the
    // benchmarks time come warm from the rounds before them, and so do the
    // walks they are held against.
    double walkSeconds() const
    {
        constexpr int kWarmRounds = 3;
        constexpr int kRounds = 7;
        for (int k = 0; k < kWarmRounds; ++k)
            benchmark::DoNotOptimize(walk());
        std::vector<double> times;
        for (int k = 0; k < kRounds; ++k)
        {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(walk());
            times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        return median(times);
    }
    static double median(std::vector<double> times)
    {
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }
    // Scrolls to the row and paints the page shown.
    void paintPage(std::int32_t firstRow)
    {
        view->scrollToY(viewer->rowToY(firstRow));
        host.runIdle();
    }

    // Scrolls the row into the page, then clicks it with the modifiers held;
    // only the click is timed by the caller.
    void scrollTo(std::int32_t row) { paintPage(row); }
    void click(std::int32_t row, std::int32_t modifiers)
    {
        Point at(120, viewer->rowToY(row) + viewer->getRowHeight() / 2);
        viewer->localToWindow(at);
        host.click(at, UView::kLeftButton, modifiers);
    }

    ViewTestHost host;
    GTree* tree;
    GTreeInformer* informer;
    GTreeView* view;
    GTreeViewer* viewer;
};

// Runs the body in the benchmark's loop and reports its median time per
// round as a ratio to the median walk, both measured in this run.
template <class Body> void timeAgainstWalk(benchmark::State& state, Fixture& f, Body body)
{
    const double walk = f.walkSeconds();
    std::vector<double> rounds;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        body();
        rounds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["ratio_to_walk"] = Fixture::median(rounds) / walk;
    state.counters["entries"] = static_cast<double>(f.walk());
}

void BM_Walk(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.walk());
}

// The rows are a walk of the open entries that the informer shows.
void BM_BuildRows(benchmark::State& state)
{
    Fixture f;
    timeAgainstWalk(state, f, [&] { benchmark::DoNotOptimize(f.viewer->countRows()); });
}

// Sizing walks the rows; the names were measured in the entry font the
// first time and their widths are kept.
void BM_SizeToContent(benchmark::State& state)
{
    Fixture f;
    timeAgainstWalk(state, f, [&] { f.viewer->sizeToContent(true, true); });
}

// Alternating between two neighbouring pages, so that every round scrolls
// and paints a page.
void BM_PaintPageAtTop(benchmark::State& state)
{
    Fixture f;
    std::int32_t row = 0;
    timeAgainstWalk(state, f, [&] { f.paintPage(row = row == 0 ? kPageRows : 0); });
}

void BM_PaintPageFarDown(benchmark::State& state)
{
    Fixture f;
    const std::int32_t deep = f.viewer->countRows() - 3 * kPageRows;
    f.paintPage(deep);
    state.counters["scrolled_to"] = f.view->getScrollY();
    std::int32_t row = deep;
    timeAgainstWalk(state, f, [&] { f.paintPage(row = row == deep ? deep + kPageRows : deep); });
}

void BM_SelectAll(benchmark::State& state)
{
    Fixture f;
    timeAgainstWalk(state, f, [&] { f.viewer->selectAllRows(true); });
}

// A change of the tree with every row selected: the viewer checks that the
// selected entries are still in the tree, and lays out and sizes itself
// again. The check walks the tree once, however many entries are selected.
void BM_TreeChangeWithAllSelected(benchmark::State& state)
{
    Fixture f;
    f.viewer->selectAllRows(true);
    state.counters["selected"] = static_cast<double>(f.viewer->getTreeSelection()->count());
    timeAgainstWalk(state, f, [&] { f.tree->changed(1); });
}

// Every row selected from the last to the first (a Shift-click upwards from
// the last row), then a Shift-click on the last row, the anchor: every other
// row leaves the selection, and the rows are walked top down while the
// selection holds them bottom up. Two tree sizes, ten times apart.
void BM_ShiftClickShrinksAReversedRange(benchmark::State& state)
{
    Fixture f(static_cast<std::int32_t>(state.range(0)));
    const double walk = f.walkSeconds();
    const std::int32_t last = f.viewer->countRows() - 1;
    std::vector<double> rounds;
    for (auto _ : state)
    {
        f.scrollTo(last);
        f.click(last, 0);
        f.scrollTo(0);
        f.click(0, UKeyCode::kShift);
        f.scrollTo(last);
        const auto start = Clock::now();
        f.click(last, UKeyCode::kShift);
        rounds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(f.viewer->getTreeSelection()->count());
    }
    state.counters["ratio_to_walk"] = Fixture::median(rounds) / walk;
    state.counters["rows"] = static_cast<double>(last + 1);
}
} // namespace

BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SizeToContent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPageAtTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintPageFarDown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeChangeWithAllSelected)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftClickShrinksAReversedRange)->Arg(5)->Arg(50)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
