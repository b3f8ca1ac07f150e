// Wheels and card strips cost what passes through their bounds, not what they hold: a fling
// of a 1,000-row wheel to rest beside the same fling of a bare scroll view with nothing to
// show (the floor), and a card strip of 1,000 items scrolled end to end beside one of 100. Each
// reports the row or card views made: reuse keeps them to what is in sight.
#include "BenchRatio.h"
#include "QVBluetoothUIKit/CardCollectionViewLayout/FYRCardCollectionViewLayout.h"
#include "QVBluetoothUIKit/ValuePickers/QVWVRowCell.h"
#include "QVBluetoothUIKit/ValuePickers/QVWValuePicker.h"
#include "dispatch/RunLoop.h"
#include "uikit/TouchInjector.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kWheelRows = 1'000;
constexpr long kSmallStrip = 100;
constexpr long kLargeStrip = 1'000;
constexpr CGFloat kCardStep = 7;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts constructions, so a cell taken from the reuse queue adds nothing. The counter is shared
// by all instances and has to be reset before a measured stretch.
class CountedRowCell : public QVWVRowCell {
public:
    CountedRowCell() { ++s_made; }
    static inline long s_made = 0;
};

class CountedCard : public UICollectionViewCell {
public:
    CountedCard() { ++s_made; }
    static inline long s_made = 0;
};

// One column whose titles are just the row numbers, so the source itself costs little beside the
// wheel.
class WheelRows : public QVWValuePickerDataSource {
public:
    long numOfColumnInValuePicker(QVWValuePicker&) override { return 1; }
    long valuePickerNumOfRowInColumn(QVWValuePicker&, long) override { return kWheelRows; }
    std::string valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long) override { return std::to_string(row); }
    std::optional<std::string> valuePickerTitleForColumn(QVWValuePicker&, long) override { return std::string("bpm"); }
    CGPoint valuePickerOffsetForTitleAtColumn(QVWValuePicker&, long) override { return { 24, 2 }; }
};

class Cards : public UICollectionViewDataSource {
public:
    explicit Cards(long count) : m_count(count) { }
    long collectionViewNumberOfItemsInSection(UICollectionView&, long) override { return m_count; }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView& view, const NSIndexPath& path) override
    {
        // The identifier must be the one scrollStrip registers CountedCard under.
        return view.dequeueReusableCellWithReuseIdentifier("card", path);
    }

private:
    long m_count;
};

// The main run loop on a virtual clock for one measurement.
struct VirtualTime {
    VirtualTime() { RunLoop::main().useVirtualClock(1'750'000'000.0); }
    ~VirtualTime() { RunLoop::main().useRealClock(); }
};

struct Fling {
    double seconds { 0 };
    double rowsPassed { 0 };
    // Stays 0 for the bare scroll view, which has no rows.
    long viewsMade { 0 };
};

// A fast swipe up the wheel, then the clock runs until it rests.
template<typename Decelerating>
double flingAndSettle(const UIView& target, Decelerating isMoving)
{
    const CGRect frame = target.convertRectToView(target.bounds(), nullptr);
    auto start = Clock::now();
    // Runs from 5 points inside the bottom edge to 5 inside the top. On the bare view, 201 high at
    // y = 466, that is from 662 to 471: 191 points in 0.05 s.
    TouchInjector::panAlongPath({ { frame.midX(), frame.maxY() - 5 }, { frame.midX(), frame.minY() + 5 } }, 0.05);
    // Steps the virtual clock by 60ths of a second until the view rests. The limit of 2,000 steps,
    // about 33 virtual seconds, ends the loop even if it never does.
    for (int step = 0; step < 2000 && isMoving(); ++step)
        RunLoop::main().advance(1.0 / 60);
    return secondsSince(start);
}

Fling flingWheel()
{
    // Declared first so that the window and picker are destroyed before the real clock returns.
    VirtualTime time;
    auto window = UIWindow::make(CGRectMake(0, 0, 375, 667));
    window->setHidden(false);
    auto rows = std::make_shared<WheelRows>();
    auto picker = QVWValuePicker::make(CGRectMake(0, 417, 375, 250));
    picker->setDataSource(rows);
    picker->reloadAllData();
    // Taken after reloadAllData, with the data source already set; its single column is the front
    // wheel.
    const auto& wheel = picker->collectionViews().front();
    // Registered under the picker's own identifier, so the cells it dequeues are the counting
    // kind. The reload that follows makes the rows anew from this class.
    wheel->registerClass<CountedRowCell>(picker->cellIndetifier());
    window->addSubview(picker);
    window->layoutIfNeeded();
    wheel->reloadData();
    window->layoutIfNeeded();
    // The rows first in sight are already made, so only those the fling itself creates are
    // counted.
    CountedRowCell::s_made = 0;
    Fling fling;
    fling.seconds = flingAndSettle(*wheel, [&] { return wheel->isDecelerating() || wheel->isDragging(); });
    // Three rows share the wheel's 201 points, 67 each: an offset of 6,700 is 100 rows passed.
    fling.rowsPassed = wheel->contentOffset().y / (201.0 / 3);
    fling.viewsMade = CountedRowCell::s_made;
    return fling;
}

// The same content and fling on a scroll view that shows nothing.
Fling flingBareScrollView()
{
    VirtualTime time;
    auto window = UIWindow::make(CGRectMake(0, 0, 375, 667));
    window->setHidden(false);
    // Same height as the wheel and ending at the same window bottom, 667, as the picker.
    auto scroll = UIScrollView::make(CGRectMake(0, 466, 375, 201));
    // 1,000 rows of 67 plus two rows of padding make 67,134. Less the 201 in view, the largest
    // offset is 66,933, exactly row 999, so the last row can rest in the same place as the first.
    scroll->setContentSize(CGSizeMake(375, kWheelRows * 67 + 134));
    window->addSubview(scroll);
    window->layoutIfNeeded();
    Fling fling;
    fling.seconds = flingAndSettle(*scroll, [&] { return scroll->isDecelerating() || scroll->isDragging(); });
    fling.rowsPassed = scroll->contentOffset().y / 67;
    return fling;
}

void BM_FlingA1000RowWheelToRest(benchmark::State& state)
{
    double bareSeconds = 0, rows = 0;
    long made = 0;
    for (auto _ : state) {
        Fling wheel = flingWheel();
        Fling bare = flingBareScrollView();
        bareSeconds += bare.seconds;
        // Rows and views keep the last iteration's values, while the bare seconds are summed for
        // the floor.
        rows = wheel.rowsPassed;
        made = wheel.viewsMade;
        state.SetIterationTime(wheel.seconds);
    }
    state.counters["rows_passed"] = rows;
    state.counters["row_views_made"] = static_cast<double>(made);
    setBenchFloor(state, bareSeconds);
}
BENCHMARK(BM_FlingA1000RowWheelToRest)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool s_wheelRatio = BenchRatio::add({ "a 1,000-row wheel flung to rest", "the same fling of a bare scroll view",
    { "BM_FlingA1000RowWheelToRest" }, { "BM_FlingA1000RowWheelToRest", kBenchFloorCounter }, "" });

struct Scroll {
    double seconds { 0 };
    long cardViewsMade { 0 };
};

// Default cards, 300 x 400 on a 375 wide strip, scrolled from the first to the last.
Scroll scrollStrip(long cards)
{
    // No virtual clock here: the offsets are set directly, so no fling or timer has to run.
    auto window = UIWindow::make(CGRectMake(0, 0, 375, 667));
    window->setHidden(false);
    auto layout = FYRCardCollectionViewLayout::make();
    layout->setItemSize(CGSizeMake(300, 400));
    layout->setShouldChangeAlpha(true);
    auto view = UICollectionView::make(CGRectMake(0, 100, 375, 450), layout);
    auto source = std::make_shared<Cards>(cards);
    view->registerClass<CountedCard>("card");
    view->setDataSource(source);
    window->addSubview(view);
    window->layoutIfNeeded();
    // Reset after the first layout, so the cards visible at the start are left out.
    CountedCard::s_made = 0;
    // The largest offset that keeps the bounds inside the content.
    const CGFloat end = view->contentSize().width - view->bounds().width();
    auto start = Clock::now();
    // Small steps let each card enter and leave as in a real scroll. The last offset is the last
    // multiple of 7 below the end: 994 for an end of 1,000.
    for (CGFloat x = 0; x < end; x += kCardStep)
        view->setContentOffset({ x, 0 });
    // Braced initialisers are evaluated from left to right, so the clock is read before anything
    // else.
    Scroll scroll { secondsSince(start), CountedCard::s_made };
    benchmark::DoNotOptimize(view->visibleCells().size());
    return scroll;
}

// Per card that passes through the bounds: the same for 100 and 1,000 cards.
void BM_ScrollCardStripEndToEnd(benchmark::State& state)
{
    double small = 0, large = 0;
    long smallMade = 0, largeMade = 0;
    for (auto _ : state) {
        Scroll a = scrollStrip(kSmallStrip);
        Scroll b = scrollStrip(kLargeStrip);
        small += a.seconds;
        large += b.seconds;
        smallMade = a.cardViewsMade;
        largeMade = b.cardViewsMade;
        // Only the large strip is the benchmark's own time; the small one appears through its
        // seconds counter.
        state.SetIterationTime(b.seconds);
    }
    // These two names are looked up again in the ratio below and must match it.
    setBenchSeconds(state, "s_100_cards", small);
    setBenchSeconds(state, "s_1000_cards", large);
    state.counters["card_views_100"] = static_cast<double>(smallMade);
    state.counters["card_views_1000"] = static_cast<double>(largeMade);
}
BENCHMARK(BM_ScrollCardStripEndToEnd)->UseManualTime()->Unit(benchmark::kMillisecond);
// The factors turn strip totals into time per card: 50 ms for 1,000 cards and 5 ms for 100 are
// both 0.05 ms, a ratio of 1. Writing 1.0 avoids an integer division that would give 0.
const bool s_cardGrowth = BenchRatio::add({ "a 1,000-card strip scrolled end to end, per card", "the same per card of a 100-card strip",
    { "BM_ScrollCardStripEndToEnd", "s_1000_cards", 1.0 / kLargeStrip }, { "BM_ScrollCardStripEndToEnd", "s_100_cards", 1.0 / kSmallStrip },
    "flat (1x)" });

} // namespace
