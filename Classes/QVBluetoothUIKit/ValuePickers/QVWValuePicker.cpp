/*
 * Keeps one collection view per column, with its clipping wrapper and unit label at the same index
 * in three parallel vectors. reloadAllData matches them to the data source's column count, lays
 * them out and reloads them; setting a data source alone does not trigger this. No selected index
 * is stored: a row is chosen by content offset, row times row height, and read back as the item
 * under the wheel's midpoint. The callbacks that end a scroll meet in reportRestingRow, which
 * tells the delegate.
 */
#include "QVBluetoothUIKit/ValuePickers/QVWValuePicker.h"

#include "QVBluetoothUIKit/CardCollectionViewLayout/FYRCardCollectionViewLayout.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKit/ValuePickers/QVWVRowCell.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"

#include <algorithm>

namespace {

constexpr CGFloat kHairline = 0.5;
constexpr CGFloat kHairlineInset = 10;
constexpr long kVisibleRows = 3;

// The unchecked cast holds because addColumn creates each wheel with wheelLayout(). A wheel with
// another layout class would make it undefined behaviour.
FYRCardCollectionViewLayout& cardLayout(const UICollectionView& wheel)
{
    return static_cast<FYRCardCollectionViewLayout&>(*wheel.collectionViewLayout());
}

} // namespace

std::shared_ptr<FYRCardCollectionViewLayout> QVWValuePicker::wheelLayout()
{
    auto layout = FYRCardCollectionViewLayout::make();
    layout->setScrollDirection(FYRCardCollectionViewLayout::kVertical);
    // Offsets are computed as row times item height, so any gap between items would shift the
    // later rows off the middle.
    layout->setMinimumInterItemSpacing(0);
    layout->setShouldCenterItem(true);
    // The extra space lets the first and last rows reach the middle; offset 0 then stands for row
    // 0.
    layout->setShouldFillextraSpaceToCenterFirstAndLastItem(true);
    layout->setWidthMinScale(1);
    layout->setHeightMinScale(1);
    layout->setCenterLineWidth(20);
    layout->setDistanceToAchieveMinScale(20);
    // QVWVRowCell turns this alpha into a text colour, so 0 gives a grey row and not an invisible
    // one.
    layout->setMinAlpha(0);
    layout->setShouldChangeAlpha(true);
    return layout;
}

QVWValuePicker::QVWValuePicker(const CGRect& frame)
    : UIView(frame)
    , m_controlContainerView(QVWVPControlContainerView::make(CGRectMake(0, 0, 200, 200)))
    , m_separatorLine1(UIView::make())
    , m_separatorLine2(UIView::make())
    , m_preBounds(bounds())
    , m_cellIndetifier("QVWVRowCell")
{
    addSubview(m_controlContainerView);
    for (const auto& line : { m_separatorLine1, m_separatorLine2 }) {
        line->setBackgroundColor(colorWithRGB(217, 217, 217));
        addSubview(line);
    }
}

QVWValuePicker::~QVWValuePicker() = default;

const std::shared_ptr<UIButton>& QVWValuePicker::cancleButton() const
{
    return m_controlContainerView->cancleButton();
}

const std::shared_ptr<UIButton>& QVWValuePicker::confirmButton() const
{
    return m_controlContainerView->confirmButton();
}

void QVWValuePicker::setTitle(std::optional<std::string> title)
{
    if (setIfChanged(m_title, std::move(title)))
        m_controlContainerView->titleLabel()->setText(m_title);
}

void QVWValuePicker::reloadAllData()
{
    auto dataSource = m_dataSource.lock();
    // Without a data source, or with a negative count, there are no columns and the loops below
    // remove any existing wheels.
    const long columns = dataSource ? std::max(0L, dataSource->numOfColumnInValuePicker(*this)) : 0;
    // Wheels are added and removed at the end only, so the remaining ones keep their column index
    // and their position.
    while (static_cast<long>(m_collectionViews.size()) < columns)
        addColumn();
    while (static_cast<long>(m_collectionViews.size()) > columns)
        removeLastColumn();
    // Frames and item sizes are set before the reload, so the cells are built for the new row
    // height.
    layoutCollectionViewAndTitles();
    for (const auto& wheel : m_collectionViews)
        wheel->reloadData();
}

// Appends to the three vectors together, which must stay equally long because the layout reads
// them with one index.
void QVWValuePicker::addColumn()
{
    auto wheel = UICollectionView::make(CGRectMake(0, 0, 100, 100), wheelLayout());
    // Needs the picker to be owned by a shared_ptr already, so columns cannot be added from the
    // constructor.
    auto self = sharedFrom(this);
    wheel->setDelegate(self);
    wheel->setDataSource(self);
    wheel->setShowsVerticalScrollIndicator(false);
    wheel->setShowsHorizontalScrollIndicator(false);
    wheel->setBackgroundColor(UIColor::whiteColor());
    wheel->registerClass<QVWVRowCell>(m_cellIndetifier);
    auto wrapper = UIView::make();
    // The layout can make a wheel wider than its column to shift the texts; clipping hides the
    // part outside.
    wrapper->setClipsToBounds(true);
    wrapper->addSubview(wheel);
    addSubview(wrapper);
    m_collectionViews.push_back(wheel);
    m_wrappers.push_back(wrapper);

    auto unit = UILabel::make();
    unit->setTextColor(colorWithRGB(182, 182, 182));
    unit->setFont(UIFont::systemFontOfSize(13));
    addSubview(unit);
    m_columTitles.push_back(unit);
}

void QVWValuePicker::removeLastColumn()
{
    auto wheel = m_collectionViews.back();
    m_collectionViews.pop_back();
    // Detached first, so the wheel cannot call back into the picker once it has left the vectors;
    // the local pointer holds it meanwhile.
    wheel->setDataSource(nullptr);
    wheel->setDelegate(nullptr);
    m_wrappers.back()->removeFromSuperview();
    m_wrappers.pop_back();
    wheel->removeFromSuperview();
    m_columTitles.back()->removeFromSuperview();
    m_columTitles.pop_back();
}

void QVWValuePicker::reloadDataInColumn(long column)
{
    auto dataSource = m_dataSource.lock();
    // The data source's count and the number of wheels can differ until the next reloadAllData, so
    // the column must be within both.
    if (!dataSource || column < 0 || column >= dataSource->numOfColumnInValuePicker(*this) || column >= static_cast<long>(m_collectionViews.size()))
        return;
    m_collectionViews[static_cast<std::size_t>(column)]->reloadData();
}

long QVWValuePicker::selectedRowInColumn(long column) const
{
    if (column < 0 || column >= static_cast<long>(m_collectionViews.size()))
        return kNotFound;
    UICollectionView& wheel = *m_collectionViews[static_cast<std::size_t>(column)];
    // A scroll view's bounds origin is its content offset, so this midpoint is in content
    // coordinates. For a wheel 201 high at offset 134, midY is 234.5.
    const CGRect visible = wheel.bounds();
    std::optional<NSIndexPath> path = wheel.indexPathForItemAtPoint(CGPointMake(visible.midX(), visible.midY()));
    return path ? path->item() : kNotFound;
}

// Leaves the wheel where it is for a column or row out of range; nothing is clamped. Without
// animation no end-of-scroll callback follows, so the delegate is not told and the caller must
// record the value itself.
void QVWValuePicker::setSelectedRow(long row, long column, bool animated)
{
    if (column < 0 || column >= static_cast<long>(m_collectionViews.size()))
        return;
    UICollectionView& wheel = *m_collectionViews[static_cast<std::size_t>(column)];
    FYRCardCollectionViewLayout& layout = cardLayout(wheel);
    layout.invalidateLayout();
    auto dataSource = m_dataSource.lock();
    const long rows = dataSource ? dataSource->valuePickerNumOfRowInColumn(*this, column) : 0;
    if (row < 0 || row >= rows)
        return;
    // The row height is the one from the last layout pass: at 67, row 2 needs offset 134.
    wheel.setContentOffset(CGPointMake(0, row * layout.itemSize().height), animated);
}

void QVWValuePicker::layoutSubviews()
{
    UIView::layoutSubviews();
    // Layout passes with unchanged bounds are ignored; a changed number of columns is laid out by
    // reloadAllData.
    if (bounds() == m_preBounds)
        return;
    m_preBounds = bounds();
    layoutCollectionViewAndTitles();
}

// Places everything by frame. For bounds of 320 by 250 the bar takes 49, the wheels 201 and each
// row 67, which puts the hairlines at y 116 and 183. The title bar and hairlines are placed even
// when there are no columns.
void QVWValuePicker::layoutCollectionViewAndTitles()
{
    const CGFloat width = bounds().width();
    const CGFloat height = bounds().height();
    const CGFloat bar = kControlContainerHeight;
    m_controlContainerView->setFrame(CGRectMake(0, 0, width, bar));
    const CGFloat area = height - bar;
    const CGFloat rowHeight = area / kVisibleRows;
    auto dataSource = m_dataSource.lock();
    const std::size_t columns = m_collectionViews.size();
    if (columns > 0 && dataSource) {
        const CGFloat columnWidth = width / static_cast<CGFloat>(columns);
        for (std::size_t i = 0; i < columns; ++i) {
            const long column = static_cast<long>(i);
            const auto& wrapper = m_wrappers[i];
            const auto& wheel = m_collectionViews[i];
            wrapper->setFrame(CGRectMake(column * columnWidth, bar, columnWidth, area));
            CGRect wheelFrame = wrapper->bounds();
            // Widening the wheel on one side moves its centre, and the centred texts with it,
            // while the wrapper keeps it inside the column.
            const std::optional<CGPoint> valueOffset = dataSource->valuePickerOffsetForValueStringAtColumn(*this, column);
            const CGFloat dx = valueOffset ? valueOffset->x : 0;
            if (dx < 0) {
                // For a column 100 wide, a dx of -10 gives origin -20 and width 120, so the centre
                // moves from 50 to 40. A dx of 10 keeps origin 0 with width 120 and moves it to
                // 60.
                wheelFrame.origin.x = 2 * dx;
                wheelFrame.size.width = columnWidth - 2 * dx;
            } else {
                wheelFrame.size.width = columnWidth + 2 * dx;
            }
            // A new row height would put another row in the middle: keep the one there.
            const long keptRow = selectedRowInColumn(column);
            wheel->setFrame(wheelFrame);
            FYRCardCollectionViewLayout& layout = cardLayout(*wheel);
            layout.invalidateLayout();
            layout.setItemSize(CGSizeMake(wheelFrame.width(), rowHeight));
            // The old offset belongs to the old row height. If a picker grows from 200 to 250
            // high, rows go from about 50.3 to 67, and row 7 moves from offset 352.3 to 469.
            if (keptRow != kNotFound)
                wheel->setContentOffset(CGPointMake(0, keptRow * rowHeight));

            const std::optional<std::string> title = dataSource->valuePickerTitleForColumn(*this, column);
            if (!title)
                continue;
            CGPoint offset = dataSource->valuePickerOffsetForTitleAtColumn(*this, column);
            // The unit follows the shifted row texts, so the distance between them stays the same.
            offset.x += dx;
            const auto& unit = m_columTitles[i];
            unit->setText(*title);
            unit->sizeToFit();
            const CGRect place = wrapper->frame();
            const CGSize size = unit->frame().size;
            // The x offset sets the label's left edge, not its middle, while y centres it: in a
            // column from 0 to 320, an offset of 24 starts the unit at 184.
            unit->setFrame(CGRectMake(place.midX() + offset.x, place.midY() - size.height / 2 + offset.y, size.width, size.height));
        }
    }
    m_separatorLine1->setFrame(CGRectMake(kHairlineInset, bar + area / 2 - rowHeight / 2, width - 2 * kHairlineInset, kHairline));
    m_separatorLine2->setFrame(CGRectMake(kHairlineInset, bar + area / 2 + rowHeight / 2, width - 2 * kHairlineInset, kHairline));
    // Wrappers added after the constructor lie above the hairlines, and their white wheels would
    // cover them.
    bringSubviewToFront(m_separatorLine1.get());
    bringSubviewToFront(m_separatorLine2.get());
}

// Gives -1 for a wheel that is not in the vector, such as one already removed; callers check for
// this before using it as an index.
long QVWValuePicker::columnOf(const UIScrollView& wheel) const
{
    auto it = std::find_if(m_collectionViews.begin(), m_collectionViews.end(), [&](const auto& candidate) { return candidate.get() == &wheel; });
    return it == m_collectionViews.end() ? -1 : static_cast<long>(it - m_collectionViews.begin());
}

long QVWValuePicker::collectionViewNumberOfItemsInSection(UICollectionView& wheel, long)
{
    const long column = columnOf(wheel);
    auto dataSource = m_dataSource.lock();
    if (column < 0 || !dataSource)
        return 0;
    return std::max(0L, dataSource->valuePickerNumOfRowInColumn(*this, column));
}

std::shared_ptr<UICollectionViewCell> QVWValuePicker::collectionViewCellForItemAtIndexPath(UICollectionView& wheel, const NSIndexPath& indexPath)
{
    auto cell = wheel.dequeueReusableCellWithReuseIdentifier(m_cellIndetifier, indexPath);
    auto dataSource = m_dataSource.lock();
    const long column = columnOf(wheel);
    // Cells are reused, so the text is set on each request; otherwise a row could show the text of
    // an earlier one.
    if (auto row = std::dynamic_pointer_cast<QVWVRowCell>(cell); row && dataSource && column >= 0)
        row->titleLabel()->setText(dataSource->valuePickerValueStringForRowInColumn(*this, indexPath.item(), column));
    return cell;
}

void QVWValuePicker::collectionViewDidSelectItemAtIndexPath(UICollectionView& wheel, const NSIndexPath& indexPath)
{
    // The tap itself reports nothing: the delegate hears of the row when the animated scroll ends,
    // in scrollViewDidEndScrollingAnimation.
    wheel.scrollToItemAtIndexPath(indexPath, UICollectionViewScrollPositionCenteredVertically, true);
}

// A finger lifted with a row exactly in the middle leaves nothing to settle: that row is the
// choice too, or a dependent column would stay as it was.
void QVWValuePicker::scrollViewDidEndDragging(UIScrollView& wheel, bool willDecelerate)
{
    // If the wheel still decelerates, the row under the middle is not final and
    // scrollViewDidEndDecelerating reports it later.
    if (!willDecelerate)
        reportRestingRow(wheel);
}

void QVWValuePicker::scrollViewDidEndDecelerating(UIScrollView& wheel)
{
    reportRestingRow(wheel);
}

// Reached after animated programmatic scrolls, which include a tapped row and setSelectedRow with
// animation.
void QVWValuePicker::scrollViewDidEndScrollingAnimation(UIScrollView& wheel)
{
    reportRestingRow(wheel);
}

void QVWValuePicker::reportRestingRow(UIScrollView& wheel)
{
    const long column = columnOf(wheel);
    if (column < 0)
        return;
    const long row = selectedRowInColumn(column);
    if (row == kNotFound)
        return;
    // The delegate may release the picker during the call; this reference keeps it valid until the
    // call returns.
    auto keep = sharedFrom(this);
    if (auto delegate = m_delegate.lock())
        delegate->valuePickerDidSelectRowInColumn(*this, row, column);
}
