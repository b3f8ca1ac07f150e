// A table's cost follows the rows in sight, not the rows it holds. Each benchmark runs the
// same work on a 100-row and a 10,000-row table in the same iterations and reports both, with
// the cells each made; the growth from the small table to the large one (flat is 1) follows
// the report.
#include "BenchRatio.h"
#include "uikit/UITableView.h"
#include "uikit/UIWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kSmall = 100;
constexpr long kLarge = 10'000;
constexpr CGFloat kRowHeight = 44;
// Less than a row, so every row passes through the bounds.
constexpr CGFloat kScrollStep = 11;

class CountedCell : public UITableViewCell {
public:
    CountedCell(UITableViewCellStyle style, std::optional<std::string> identifier)
        : UITableViewCell(style, std::move(identifier))
    {
        ++s_made;
    }
    static inline long s_made = 0;
};

class Rows : public UITableViewDataSource {
public:
    explicit Rows(long count) : m_count(count) { }
    long tableViewNumberOfRowsInSection(UITableView&, long) override { return m_count; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) override
    {
        return table.dequeueReusableCellWithIdentifier("row", path);
    }

private:
    long m_count;
};

struct Table {
    explicit Table(long rows)
        : window(UIWindow::make(CGRectMake(0, 0, 375, 667)))
        , table(UITableView::make(CGRectMake(0, 0, 375, 667)))
        , rows(std::make_shared<Rows>(rows))
    {
        window->setHidden(false);
        table->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::Never);
        table->setRowHeight(kRowHeight);
        table->registerClass<CountedCell>("row");
        table->setDataSource(this->rows);
        window->addSubview(table);
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UITableView> table;
    std::shared_ptr<Rows> rows;
};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Cost {
    double seconds { 0 };
    long cellsMade { 0 };
};

// A new table: reloadData, then to the bottom and back to the top.
Cost reloadAndJump(long rows)
{
    Table fixture(rows);
    CountedCell::s_made = 0;
    auto start = Clock::now();
    fixture.table->reloadData();
    fixture.table->setContentOffset(fixture.table->maximumContentOffset());
    fixture.table->setContentOffset(CGPointZero);
    Cost cost { secondsSince(start), CountedCell::s_made };
    benchmark::DoNotOptimize(fixture.table->visibleCells().size());
    return cost;
}

// A loaded table scrolled from the top to the bottom in steps shorter than a row.
Cost scrollThrough(long rows)
{
    Table fixture(rows);
    fixture.table->reloadData();
    CountedCell::s_made = 0;
    const CGFloat bottom = fixture.table->maximumContentOffset().y;
    auto start = Clock::now();
    for (CGFloat y = 0; y < bottom; y += kScrollStep)
        fixture.table->setContentOffset({ 0, y });
    fixture.table->setContentOffset({ 0, bottom });
    Cost cost { secondsSince(start), CountedCell::s_made };
    benchmark::DoNotOptimize(fixture.table->visibleCells().size());
    return cost;
}

void BM_ReloadDataAndJumpToBottom(benchmark::State& state)
{
    double small = 0, large = 0;
    long smallCells = 0, largeCells = 0;
    for (auto _ : state) {
        Cost a = reloadAndJump(kSmall);
        Cost b = reloadAndJump(kLarge);
        small += a.seconds;
        large += b.seconds;
        smallCells = a.cellsMade;
        largeCells = b.cellsMade;
        state.SetIterationTime(a.seconds + b.seconds);
    }
    setBenchSeconds(state, "s_100_rows", small);
    setBenchSeconds(state, "s_10000_rows", large);
    state.counters["cells_100_rows"] = static_cast<double>(smallCells);
    state.counters["cells_10000_rows"] = static_cast<double>(largeCells);
}
BENCHMARK(BM_ReloadDataAndJumpToBottom)->UseManualTime()->Unit(benchmark::kMicrosecond);
const bool s_reloadGrowth = BenchRatio::add({ "reloadData and a jump to the bottom and back, 10,000 rows", "the same on 100 rows",
    { "BM_ReloadDataAndJumpToBottom", "s_10000_rows" }, { "BM_ReloadDataAndJumpToBottom", "s_100_rows" }, "flat (1x)" });

// Per row that passes through the bounds: the same for a short and a long table.
void BM_ScrollTopToBottom(benchmark::State& state)
{
    double small = 0, large = 0;
    long smallCells = 0, largeCells = 0;
    for (auto _ : state) {
        Cost a = scrollThrough(kSmall);
        Cost b = scrollThrough(kLarge);
        small += a.seconds;
        large += b.seconds;
        smallCells = a.cellsMade;
        largeCells = b.cellsMade;
        state.SetIterationTime(a.seconds + b.seconds);
    }
    setBenchSeconds(state, "s_100_rows", small);
    setBenchSeconds(state, "s_10000_rows", large);
    state.counters["cells_100_rows"] = static_cast<double>(smallCells);
    state.counters["cells_10000_rows"] = static_cast<double>(largeCells);
}
BENCHMARK(BM_ScrollTopToBottom)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_scrollGrowth = BenchRatio::add({ "scrolling a 10,000-row table end to end, per row", "the same per row of a 100-row table",
    { "BM_ScrollTopToBottom", "s_10000_rows", 1.0 / kLarge }, { "BM_ScrollTopToBottom", "s_100_rows", 1.0 / kSmall }, "flat (1x)" });

} // namespace
