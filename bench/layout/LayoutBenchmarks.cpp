// The constraint layout beside the same screen laid out by setting frames, measured in the
// same iterations: each row carries the frame floor per iteration ("floor_s"); the ratios
// follow the report.
#include "BenchRatio.h"
#include "layout/NSLayoutConstraint.h"
#include "uikit/UIView.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using A = NSLayoutAttribute;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// `floor` is the sum over all iterations; setBenchFloor has the library divide it by their number
// when it reports.
void reportFloor(benchmark::State& state, double floor, std::int64_t operations)
{
    state.SetItemsProcessed(operations);
    setBenchFloor(state, floor);
}

// 200 views in 40 rows of 5 equal-width cells between margins: five constraints a cell.
constexpr int kRows = 40;
// Five columns share what the margins and spacings leave: (375 - 2 * 16 - 4 * 8) / 5 = 62.2 points
// a cell.
constexpr int kColumns = 5;
constexpr CGFloat kWidth = 375, kHeight = 667, kMargin = 16, kSpacing = 8, kRowHeight = 12;

// One screen that can be laid out either way. Both ways read `gaps`; `rowGaps` stays null until
// constrain() has run, so a screen that only sets frames must not touch it.
struct Screen {
    std::shared_ptr<UIView> root = UIView::make(CGRectMake(0, 0, kWidth, kHeight));
    std::vector<std::shared_ptr<UIView>> cells;
    std::array<std::shared_ptr<NSLayoutConstraint>, kRows> rowGaps;
    std::array<CGFloat, kRows> gaps;

    Screen()
    {
        // At 4 points a gap the rows end at 40 * (4 + 12) = 640, inside the height of 667, so the
        // bottom inequalities can hold.
        gaps.fill(4);
        for (int i = 0; i < kRows * kColumns; ++i) {
            cells.push_back(UIView::make());
            root->addSubview(cells.back());
        }
    }
    // Cells are stored row by row: cell(2, 3) is cells[2 * 5 + 3], the fourth cell of the third
    // row.
    UIView* cell(int row, int column) const { return cells[row * kColumns + column].get(); }

    // Only column 0 is tied to the row above and the other cells take their top from it, so
    // changing one row gap moves that row and all rows below. No width is given as a number: the
    // columns equal the last cell, whose trailing edge is pinned, and the solver has to find 62.2.
    void constrain()
    {
        auto add = [&](LayoutItem* a, A attributeA, NSLayoutRelation relation, LayoutItem* b, A attributeB, CGFloat constant) {
            auto constraint = NSLayoutConstraint::constraintWithItem(a, attributeA, relation, b, attributeB, 1, constant);
            constraint->setActive(true);
            return constraint;
        };
        constexpr auto eq = NSLayoutRelation::Equal;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                UIView* view = cell(row, column);
                // Otherwise the view's own empty frame would be turned into constraints that
                // conflict with the ones added here.
                view->setTranslatesAutoresizingMaskIntoConstraints(false);
                if (column > 0)
                    add(view, A::Top, eq, cell(row, 0), A::Top, 0);
                else if (row > 0)
                    rowGaps[row] = add(view, A::Top, eq, cell(row - 1, 0), A::Bottom, gaps[row]);
                else
                    rowGaps[row] = add(view, A::Top, eq, root.get(), A::Top, gaps[row]);
                add(view, A::Height, eq, nullptr, A::NotAnAttribute, kRowHeight);
                if (column == 0)
                    add(view, A::Leading, eq, root.get(), A::Leading, kMargin);
                else
                    add(view, A::Leading, eq, cell(row, column - 1), A::Trailing, kSpacing);
                if (column < kColumns - 1)
                    add(view, A::Width, eq, cell(row, kColumns - 1), A::Width, 0);
                else
                    add(view, A::Trailing, eq, root.get(), A::Trailing, -kMargin);
                // An inequality limits the cell without placing it; it is the fifth constraint of
                // each cell, which makes 200 * 5 = 1,000.
                add(view, A::Bottom, NSLayoutRelation::LessThanOrEqual, root.get(), A::Bottom, 0);
            }
        }
    }

    // What a frame-based layoutSubviews would do for the same screen.
    void setFrames()
    {
        CGFloat width = (kWidth - 2 * kMargin - (kColumns - 1) * kSpacing) / kColumns;
        CGFloat y = 0;
        for (int row = 0; row < kRows; ++row) {
            // The gap lies above its row: with gaps of 4, row 0 starts at 4 and row 1 at 4 + 12 +
            // 4 = 20.
            y += gaps[row];
            for (int column = 0; column < kColumns; ++column)
                cell(row, column)->setFrame(CGRectMake(kMargin + column * (width + kSpacing), y, width, kRowHeight));
            y += kRowHeight;
        }
    }

    // Replaces the solved frames with the computed ones, so call it only after the timed work.
    // `gaps` must hold the same values as the active constraints.
    bool sameAsFrames()
    {
        // The solved frames are copied first because setFrames() writes to the same views.
        std::vector<CGRect> solved;
        for (const auto& view : cells)
            solved.push_back(view->frame());
        setFrames();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            CGRect expected = cells[i]->frame();
            if (std::abs(expected.origin.x - solved[i].origin.x) > 1e-3 || std::abs(expected.origin.y - solved[i].origin.y) > 1e-3
                || std::abs(expected.size.width - solved[i].size.width) > 1e-3)
                return false;
        }
        return true;
    }
};

// Making the 1,000 constraints and the first solve and layout, beside setting the 200 frames.
void BM_ScreenLayout(benchmark::State& state)
{
    double floor = 0;
    for (auto _ : state) {
        // Each iteration needs new screens, since making the constraints is part of what is
        // measured. Building the views stays outside both intervals.
        state.PauseTiming();
        Screen constrained;
        Screen framed;
        state.ResumeTiming();

        auto start = Clock::now();
        constrained.constrain();
        constrained.root->layoutIfNeeded();
        double elapsed = secondsSince(start);
        // With UseManualTime the row's time is this value alone, so the check and the destruction
        // of the screens do not count.
        state.SetIterationTime(elapsed);

        start = Clock::now();
        framed.setFrames();
        // Makes the compiler treat the written frames as used, so it cannot drop the stores.
        benchmark::ClobberMemory();
        floor += secondsSince(start);

        state.PauseTiming();
        if (!constrained.sameAsFrames())
            state.SkipWithError("the constraint layout differs from the frames");
        state.ResumeTiming();
    }
    reportFloor(state, floor, state.iterations());
}
BENCHMARK(BM_ScreenLayout)->UseManualTime()->Unit(benchmark::kMicrosecond);
// Runs before main and registers the ratio. Both sides come from the same row: its own time, and
// its "floor_s" counter.
const bool s_screenRatio = BenchRatio::add({ "1,000 constraints made, solved and laid out (200 views)", "setting the 200 frames",
    { "BM_ScreenLayout" }, { "BM_ScreenLayout", kBenchFloorCounter }, "" });

// 1,000 row gaps changed one at a time, each followed by a layout pass, beside setting all
// 200 frames again after each change.
void BM_ConstantChanges(benchmark::State& state)
{
    constexpr int kChanges = 1000;
    Screen constrained;
    constrained.constrain();
    constrained.root->layoutIfNeeded();
    Screen framed;
    double floor = 0;
    // Keeps counting across iterations. The cycle of 39 rows is odd, so a row gets the other value
    // on each return: row 1 is set to 5 at step 0 and to 4 at step 39. At most 20 gaps are 5 at
    // once, and the rows end at 660 or less, within the height.
    int step = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kChanges; ++i, ++step) {
            // Cycles through rows 1 to 39; row 0 keeps its gap to the top of the root.
            int row = step % (kRows - 1) + 1;
            constrained.rowGaps[row]->setConstant(step % 2 ? 4 : 5);
            constrained.root->layoutIfNeeded();
        }
        double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);

        start = Clock::now();
        for (int i = 0; i < kChanges; ++i) {
            framed.gaps[i % (kRows - 1) + 1] = i % 2 ? 4 : 5;
            framed.setFrames();
        }
        benchmark::ClobberMemory();
        floor += secondsSince(start);
    }
    // The changes went to the constraints only, so their constants are copied back before
    // sameAsFrames() computes the expected frames from `gaps`.
    for (int row = 0; row < kRows; ++row)
        constrained.gaps[row] = constrained.rowGaps[row]->constant();
    if (!constrained.sameAsFrames())
        state.SkipWithError("the constraint layout differs from the frames");
    reportFloor(state, floor, kChanges * state.iterations());
}
BENCHMARK(BM_ConstantChanges)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_changesRatio = BenchRatio::add({ "1,000 constraint constants changed, each laid out", "setting the 200 frames after each change",
    { "BM_ConstantChanges" }, { "BM_ConstantChanges", kBenchFloorCounter }, "" });

} // namespace
