/*
 * Lays out a row of scrolling wheels and keeps the selected row of each. Setting a data source or
 * delegate only marks the content stale; the next layout, or a call that goes through
 * ensureLoaded, rebuilds the columns. The columns call back into the picker, through makeRowView
 * for the views they show and columnDidSettle when a turn by the user ends. Selections live here
 * and not in the columns, so they outlast a rebuild, cut down to the new row counts.
 */
#include "UIPickerView.h"

#include "UILabel.h"
#include "UIPickerViewColumn.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"

#include <algorithm>

namespace {
constexpr CGFloat kLineThickness = 0.5;
constexpr CGFloat kRowFontSize = 21;
} // namespace

UIPickerView::UIPickerView(const CGRect& frame)
    : UIView(frame)
    , m_topLine(UIView::make())
    , m_bottomLine(UIView::make())
{
    setClipsToBounds(true);
    for (const auto& line : { m_topLine, m_bottomLine }) {
        line->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
        // The lines lie over the wheels, so they must let touches through.
        line->setUserInteractionEnabled(false);
        addSubview(line);
    }
}

UIPickerView::~UIPickerView() = default;

void UIPickerView::setDataSource(const std::shared_ptr<UIPickerViewDataSource>& dataSource)
{
    m_dataSource = dataSource;
    // Loading waits for the layout, so setting data source and delegate one after the other costs
    // one rebuild.
    m_loaded = false;
    setNeedsLayout();
}

void UIPickerView::setDelegate(const std::shared_ptr<UIPickerViewDelegate>& delegate)
{
    m_delegate = delegate;
    m_loaded = false;
    setNeedsLayout();
}

void UIPickerView::ensureLoaded()
{
    if (!m_loaded)
        reloadAllComponents();
}

// Does not load anything: before the first load there are no columns, and the answer is 0.
long UIPickerView::numberOfRowsInComponent(long component) const
{
    if (component < 0 || component >= numberOfComponents())
        return 0;
    return m_columns[component]->numberOfRows();
}

CGSize UIPickerView::rowSizeForComponent(long component) const
{
    if (component < 0 || component >= numberOfComponents())
        return CGSizeZero;
    return { m_columns[component]->bounds().size.width, m_columns[component]->rowHeight() };
}

std::shared_ptr<UIView> UIPickerView::viewForRow(long row, long component) const
{
    if (component < 0 || component >= numberOfComponents())
        return nullptr;
    return m_columns[component]->viewForRow(row);
}

CGFloat UIPickerView::rowHeightForComponent(long component)
{
    auto delegate = m_delegate.lock();
    std::optional<CGFloat> height = delegate ? delegate->pickerViewRowHeightForComponent(*this, component) : std::nullopt;
    // No delegate, no answer and a height of zero or less all fall back to the default.
    return height && *height > 0 ? *height : kDefaultRowHeight;
}

void UIPickerView::reloadAllComponents()
{
    // Set before the data source and delegate are asked, so a call from them that reaches
    // ensureLoaded does not start a second rebuild.
    m_loaded = true;
    for (const auto& column : m_columns)
        column->removeFromSuperview();
    m_columns.clear();
    auto dataSource = m_dataSource.lock();
    const long components = dataSource ? std::max(0L, dataSource->numberOfComponentsInPickerView(*this)) : 0;
    // Keeps earlier selections and starts new components at row 0: { 4, 1 } grown to three
    // components becomes { 4, 1, 0 }.
    m_selectedRows.resize(components, 0);
    for (long c = 0; c < components; ++c) {
        auto column = std::make_shared<UIPickerViewColumn>(*this, c);
        m_columns.push_back(column);
        // Inserted at the front in component order, which leaves the two lines behind them in the
        // list and so above them on screen.
        insertSubview(column, static_cast<std::size_t>(c));
    }
    // Columns need their frames before loading, as the insets and the visible rows are worked out
    // from their size.
    placeColumns();
    for (long c = 0; c < components; ++c)
        loadComponent(c);
}

void UIPickerView::reloadComponent(long component)
{
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return;
    loadComponent(component);
}

void UIPickerView::loadComponent(long component)
{
    auto dataSource = m_dataSource.lock();
    const long rows = dataSource ? std::max(0L, dataSource->pickerViewNumberOfRowsInComponent(*this, component)) : 0;
    auto& column = m_columns[component];
    column->reload(rows, rowHeightForComponent(component));
    // Selection 7 becomes 4 when five rows remain. Zero rows are handled apart because std::clamp
    // needs a lower bound no greater than the upper one.
    m_selectedRows[component] = rows == 0 ? 0 : std::clamp(m_selectedRows[component], 0L, rows - 1);
    // Comes after reload, since the offset of a row depends on the new row height and inset.
    column->scrollToRow(m_selectedRows[component], false);
}

void UIPickerView::selectRow(long row, long component, bool animated)
{
    // Without this, a selection made before the first layout would find no components and be lost.
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return;
    const long rows = numberOfRowsInComponent(component);
    if (rows == 0)
        return;
    // Stored at once, so selectedRowInComponent gives the target row even while the wheel is still
    // turning. Row 12 of ten rows becomes 9.
    m_selectedRows[component] = std::clamp(row, 0L, rows - 1);
    m_columns[component]->scrollToRow(m_selectedRows[component], animated);
}

long UIPickerView::selectedRowInComponent(long component) const
{
    if (component < 0 || component >= numberOfComponents() || numberOfRowsInComponent(component) == 0)
        return -1;
    return m_selectedRows[component];
}

void UIPickerView::columnDidSettle(long component, long row)
{
    if (component < 0 || component >= numberOfComponents())
        return;
    // Stored before the delegate is called, so it reads the new row if it asks for the selection.
    m_selectedRows[component] = row;
    if (auto delegate = m_delegate.lock())
        delegate->pickerViewDidSelectRowInComponent(*this, row, component);
}

// Takes the delegate's own view first, then a label with the attributed title, then one with the
// plain title. The reusable view may be null.
std::shared_ptr<UIView> UIPickerView::makeRowView(long row, long component, const std::shared_ptr<UIView>& reusable)
{
    auto delegate = m_delegate.lock();
    if (delegate) {
        if (auto view = delegate->pickerViewViewForRowForComponentReusingView(*this, row, component, reusable))
            return view;
    }
    // A pooled view may be a custom one from the delegate; the cast then gives null and a new
    // label is made.
    auto label = std::dynamic_pointer_cast<UILabel>(reusable);
    if (!label) {
        label = UILabel::make();
        label->setFont(UIFont::systemFontOfSize(kRowFontSize));
        label->setTextAlignment(NSTextAlignment::Center);
    }
    std::shared_ptr<NSAttributedString> attributed = delegate ? delegate->pickerViewAttributedTitleForRowForComponent(*this, row, component) : nullptr;
    if (attributed) {
        label->setAttributedText(attributed);
    } else {
        std::optional<std::string> title = delegate ? delegate->pickerViewTitleForRowForComponent(*this, row, component) : std::nullopt;
        // A missing title still sets an empty text, or a reused label would show its former row.
        label->setText(title.value_or(""));
    }
    return label;
}

void UIPickerView::placeColumns()
{
    const CGRect rect = bounds();
    const long count = numberOfComponents();
    auto delegate = m_delegate.lock();
    std::vector<std::optional<CGFloat>> widths(count);
    CGFloat given = 0;
    long open = 0;
    for (long c = 0; c < count; ++c) {
        widths[c] = delegate ? delegate->pickerViewWidthForComponent(*this, c) : std::nullopt;
        // A missing or negative width leaves the column open, to share what the others don't take.
        if (widths[c] && *widths[c] >= 0)
            given += *widths[c];
        else
            ++open;
    }
    const CGFloat spacing = count > 1 ? kComponentSpacing * (count - 1) : 0;
    // In a width of 320 with three columns, one of them fixed at 100, the two open ones get (320 -
    // 10 - 100) / 2 = 105 each. The share can't drop below zero when the fixed widths are too
    // large.
    const CGFloat share = open > 0 ? std::max<CGFloat>(0, (rect.width() - spacing - given) / open) : 0;
    CGFloat total = spacing;
    for (long c = 0; c < count; ++c)
        total += widths[c] && *widths[c] >= 0 ? *widths[c] : share;
    // Centres columns that don't fill the width: two of 100 in 320 start at 57.5. Columns that are
    // too wide start at 0 and are clipped on the right.
    CGFloat x = std::max<CGFloat>(0, (rect.width() - total) / 2);
    for (long c = 0; c < count; ++c) {
        const CGFloat width = widths[c] && *widths[c] >= 0 ? *widths[c] : share;
        auto& column = m_columns[c];
        // Compared before setFrame, after which the difference would be gone.
        const bool resized = column->frame() != CGRectMake(x, 0, width, rect.height());
        column->setFrame(CGRectMake(x, 0, width, rect.height()));
        // A wheel in motion is left alone, as scrollToRow would break off the user's turn and keep
        // its result from being reported.
        if (resized && !column->isDragging() && !column->isDecelerating() && !column->isScrollAnimating()) {
            column->fitToHeight();
            column->scrollToRow(m_selectedRows[c], false);
        }
        x += width + kComponentSpacing;
    }
    const CGFloat rowHeight = count > 0 ? m_columns.front()->rowHeight() : kDefaultRowHeight;
    // The lines frame the centre row, using the first column's row height: at height 216 and row
    // height 32 they start at 91.5 and 124.
    m_topLine->setFrame(CGRectMake(0, (rect.height() - rowHeight) / 2 - kLineThickness, rect.width(), kLineThickness));
    m_bottomLine->setFrame(CGRectMake(0, (rect.height() + rowHeight) / 2, rect.width(), kLineThickness));
    bringSubviewToFront(m_topLine.get());
    bringSubviewToFront(m_bottomLine.get());
}

void UIPickerView::layoutSubviews()
{
    ensureLoaded();
    // Needed even right after a load, because the columns know their row heights only then and the
    // lines are spaced by them.
    placeColumns();
}

CGSize UIPickerView::sizeThatFits(CGSize size) const
{
    return { size.width, kDefaultHeight };
}
