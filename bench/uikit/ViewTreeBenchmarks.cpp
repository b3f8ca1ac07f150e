// The view tree's hot paths beside their physical floor, measured in the same iterations: each
// row carries the floor's time per iteration ("floor_s"); the ratios follow the report. The
// floor of a tree's life is allocating and freeing the same objects (a view and its layer per
// view) without building anything.
#include "BenchRatio.h"
#include "uikit/CALayer.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 100;
constexpr int kCellsPerRow = 99;
// One view per row plus its cells: 100 + 100 * 99 = 10,000. The window itself is not counted.
constexpr int kViews = kRows + kRows * kCellsPerRow;
constexpr int kHitTests = 1000;
constexpr CGFloat kRowHeight = 10;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A window holding 100 rows of 99 cells: 10,000 views.
std::shared_ptr<UIWindow> buildTree()
{
    // The window is as tall as its rows together, 100 * 10 = 1,000 points, so a point inside it
    // falls on a row.
    auto window = UIWindow::make(CGRectMake(0, 0, 375, kRows * kRowHeight));
    window->setHidden(false);
    // 375 / 99 is about 3.79 points, so the cells fill the row's width. A cell's frame is in its
    // row's coordinates, hence its y of 0.
    CGFloat cellWidth = 375.0 / kCellsPerRow;
    for (int row = 0; row < kRows; ++row) {
        auto rowView = UIView::make(CGRectMake(0, row * kRowHeight, 375, kRowHeight));
        window->addSubview(rowView);
        for (int cell = 0; cell < kCellsPerRow; ++cell)
            rowView->addSubview(UIView::make(CGRectMake(cell * cellWidth, 0, cellWidth, kRowHeight)));
    }
    return window;
}

// The points follow from i alone, so every run tests the same ones. 53 shares no factor with
// 1,000, so 1,000 tests take each whole y from 0 to 999 once, ten to a row. For i = 10 the point
// is (370.5, 530.5): row 53, cell 97.
std::size_t hitTestGrid(UIWindow& window)
{
    std::size_t hits = 0;
    for (int i = 0; i < kHitTests; ++i) {
        // The added half keeps y off the edges between rows. The remainder needs integers, so the
        // 10 repeats kRowHeight and must change with it.
        CGPoint point { (i * 37 % 375) + 0.5, (i * 53 % (kRows * 10)) + 0.5 };
        if (window.hitTest(point, nullptr))
            ++hits;
    }
    return hits;
}

// Build, hit-test 1,000 points and tear down, beside allocating and freeing the same objects.
void BM_ViewTreeLifecycle(benchmark::State& state)
{
    // Totals in seconds over all iterations, averaged after the loop.
    double floor = 0, build = 0, hit = 0, teardown = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto window = buildTree();
        build += secondsSince(start);
        auto hitStart = Clock::now();
        std::size_t hits = hitTestGrid(*window);
        hit += secondsSince(hitStart);
        auto teardownStart = Clock::now();
        // Releasing the window here puts the tree's destruction inside the timed span; at the end
        // of the scope it would come after the floor's measurement.
        window.reset();
        teardown += secondsSince(teardownStart);
        // Read before the floor's work starts, so the reported time covers the build, the hit
        // tests and the teardown but not the floor.
        double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        if (hits != kHitTests)
            state.SkipWithError("a hit test missed the tree");

        start = Clock::now();
        std::vector<std::shared_ptr<std::array<char, sizeof(UIView)>>> views;
        std::vector<std::shared_ptr<std::array<char, sizeof(CALayer)>>> layers;
        // Room is reserved up front so that the vectors never regrow and move their pointers while
        // the floor is timed.
        views.reserve(kViews);
        layers.reserve(kViews);
        for (int i = 0; i < kViews; ++i) {
            // The block has a view's size and its bytes are zeroed, but no view constructor runs.
            views.push_back(std::make_shared<std::array<char, sizeof(UIView)>>());
            layers.push_back(std::make_shared<std::array<char, sizeof(CALayer)>>());
        }
        benchmark::DoNotOptimize(views.data());
        // The blocks must be freed before the clock is read, since the floor stands for a whole
        // life, not for allocation alone.
        views.clear();
        layers.clear();
        floor += secondsSince(start);
    }
    double operations = static_cast<double>(kViews) * static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(operations));
    setBenchFloor(state, floor);
    // Per view: 0.05 s of building over 10 iterations gives 0.05e9 / 100,000 = 500 ns. The
    // hit-test figure divides by tests instead.
    state.counters["build_ns"] = benchmark::Counter(build * 1e9 / operations);
    state.counters["hit_test_us"] = benchmark::Counter(hit * 1e6 / (kHitTests * static_cast<double>(state.iterations())));
    state.counters["teardown_ns"] = benchmark::Counter(teardown * 1e9 / operations);
}
BENCHMARK(BM_ViewTreeLifecycle)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_lifecycleRatio = BenchRatio::add({ "a 10,000-view tree built, hit-tested 1,000 times and torn down",
    "allocating and freeing a view's and a layer's bytes 10,000 times", { "BM_ViewTreeLifecycle" }, { "BM_ViewTreeLifecycle", kBenchFloorCounter }, "" });

// Laying out the whole tree after every view asked for it, beside visiting the same views.
void BM_LayoutPass(benchmark::State& state)
{
    auto window = buildTree();
    // Any layout left from building is done before the clock starts, so the first iteration begins
    // like the later ones.
    window->layoutIfNeeded();
    // Plain pointers are enough because the window outlives the list and its tree does not change.
    // Each row comes before its cells.
    std::vector<UIView*> all;
    for (const auto& row : window->subviews()) {
        all.push_back(row.get());
        for (const auto& cell : row->subviews())
            all.push_back(cell.get());
    }
    double floor = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Marking is part of the timed work and must be repeated, as the previous pass has already
        // served the earlier requests.
        for (UIView* view : all)
            view->setNeedsLayout();
        window->layoutIfNeeded();
        double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);

        start = Clock::now();
        // The sum gives the floor loop a result that depends on reading each view, and
        // DoNotOptimize keeps the compiler from dropping it.
        std::size_t visited = 0;
        for (UIView* view : all)
            visited += view->needsLayout() ? 0 : 1;
        benchmark::DoNotOptimize(visited);
        floor += secondsSince(start);
    }
    double operations = static_cast<double>(all.size()) * static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(operations));
    setBenchFloor(state, floor);
}
BENCHMARK(BM_LayoutPass)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_layoutPassRatio = BenchRatio::add({ "layout pass over 10,000 views that asked for it", "visiting the same views",
    { "BM_LayoutPass" }, { "BM_LayoutPass", kBenchFloorCounter }, "" });

} // namespace
