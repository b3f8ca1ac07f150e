/*
 * Runs one wheel: it shows views for the rows in sight, stops with a row on the centre line and
 * tells the picker where a user's turn ended. Changes of offset or layout lead to tile(), which
 * recycles views that left the visible range and asks the picker for new ones. Touches set
 * m_userTurned and scrollToRow clears it; settle(), reached from the three ways a motion can end,
 * reports only while it is set.
 */
#include "UIPickerViewColumn.h"

#include "UIPickerView.h"
#include "UITouch.h"

#include <algorithm>
#include <cmath>

UIPickerViewColumn::UIPickerViewColumn(UIPickerView& picker, long component)
    : m_picker(&picker)
    , m_component(component)
{
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    setAlwaysBounceVertical(true);
    // The centring sums read contentInset(), so the margins from fitToHeight are meant to be the
    // only inset.
    setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::Never);
}

void UIPickerViewColumn::clear()
{
    for (const auto& [row, view] : m_rowViews)
        view->removeFromSuperview();
    m_rowViews.clear();
    // The pool goes too, so rows after a reload start without views from the old content.
    m_pool.clear();
}

void UIPickerViewColumn::reload(long rows, CGFloat rowHeight)
{
    clear();
    m_rows = std::max(0L, rows);
    m_rowHeight = std::max<CGFloat>(0, rowHeight);
    setContentSize({ bounds().size.width, m_rows * m_rowHeight });
    fitToHeight();
    tile();
}

void UIPickerViewColumn::fitToHeight()
{
    // At height 216 and row height 32 the margin is 92, so row 0 rests at offset -92 and row 3 at
    // 96 - 92 = 4.
    const CGFloat margin = std::max<CGFloat>(0, (bounds().size.height - m_rowHeight) / 2);
    setContentInset({ margin, 0, margin, 0 });
    setContentSize({ bounds().size.width, m_rows * m_rowHeight });
}

CGPoint UIPickerViewColumn::offsetForRow(long row) const
{
    return { 0, row * m_rowHeight - contentInset().top };
}

long UIPickerViewColumn::centredRow() const
{
    if (m_rows == 0 || m_rowHeight <= 0)
        return -1;
    // With that margin, offset 10 gives 102 / 32, rounded to row 3. The clamp covers bouncing past
    // either end.
    const long row = static_cast<long>(std::lround((contentOffset().y + contentInset().top) / m_rowHeight));
    return std::clamp(row, 0L, m_rows - 1);
}

void UIPickerViewColumn::scrollToRow(long row, bool animated)
{
    // Cleared before the move, so a turn made by code is not reported as the user's.
    m_userTurned = false;
    setContentOffset(offsetForRow(row), animated);
}

std::shared_ptr<UIView> UIPickerViewColumn::viewForRow(long row) const
{
    auto it = m_rowViews.find(row);
    return it == m_rowViews.end() ? nullptr : it->second;
}

void UIPickerViewColumn::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    tile();
}

void UIPickerViewColumn::contentOffsetDidChange()
{
    tile();
}

void UIPickerViewColumn::tile()
{
    // Making and adding views can lead back here through layout or scrolling; the flag stops a
    // nested pass from altering the map during the loops.
    if (m_tiling || m_rowHeight <= 0)
        return;
    m_tiling = true;
    const CGRect visible = bounds();
    const long first = std::max(0L, static_cast<long>(std::floor(visible.minY() / m_rowHeight)));
    // For visible bounds from -92 to 124 and rows of 32, rows 0 to 3 are shown. With no rows, last
    // is -1 and the loop below does nothing.
    const long last = std::min(m_rows - 1, static_cast<long>(std::ceil(visible.maxY() / m_rowHeight)) - 1);
    for (auto it = m_rowViews.begin(); it != m_rowViews.end();) {
        if (it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        // Rows out of sight are pooled before new ones are made, so their views can be used again
        // in this same pass.
        m_pool.push_back(std::move(it->second));
        it = m_rowViews.erase(it);
    }
    for (long row = first; row <= last; ++row) {
        const CGRect frame = CGRectMake(0, row * m_rowHeight, visible.width(), m_rowHeight);
        if (auto existing = viewForRow(row)) {
            existing->setFrame(frame);
            continue;
        }
        std::shared_ptr<UIView> reusable = m_pool.empty() ? nullptr : m_pool.back();
        auto view = m_picker->makeRowView(row, m_component, reusable);
        if (!view)
            continue;
        // The view leaves the pool only if the picker really used it; otherwise it stays on offer
        // for the next row.
        if (view == reusable)
            m_pool.pop_back();
        // Touches belong to the wheel.
        view->setUserInteractionEnabled(false);
        view->setFrame(frame);
        addSubview(view);
        m_rowViews.emplace(row, view);
    }
    m_tiling = false;
}

CGPoint UIPickerViewColumn::targetContentOffsetForProposedContentOffset(CGPoint proposed, CGPoint)
{
    if (m_rows == 0 || m_rowHeight <= 0)
        return proposed;
    // Moves the proposed stop to the nearest row, so a fling comes to rest with a row on the
    // centre line.
    const long row = std::clamp(static_cast<long>(std::lround((proposed.y + contentInset().top) / m_rowHeight)), 0L, m_rows - 1);
    return { proposed.x, offsetForRow(row).y };
}

void UIPickerViewColumn::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    m_userTurned = true;
    UIScrollView::touchesBegan(touches, event);
}

void UIPickerViewColumn::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    // Runs first, so the checks below see whether the base class has started a motion; if so, this
    // was not a tap on a resting wheel.
    UIScrollView::touchesEnded(touches, event);
    if (isDragging() || isDecelerating() || isScrollAnimating() || touches.empty() || m_rowHeight <= 0)
        return;
    // A tap on another row turns the wheel to it.
    const long row = static_cast<long>(std::floor(touches.front()->locationInView(this).y / m_rowHeight));
    if (row < 0 || row >= m_rows || row == centredRow())
        return;
    // Not scrollToRow, which would clear m_userTurned and leave the tap unreported.
    setContentOffset(offsetForRow(row), true);
    // Set again because a settle during the base class call may have cleared it.
    m_userTurned = true;
}

void UIPickerViewColumn::didEndDragging(bool willDecelerate)
{
    // If the wheel rolls on, didEndDecelerating settles it later.
    if (!willDecelerate)
        settle();
}

void UIPickerViewColumn::didEndDecelerating()
{
    settle();
}

void UIPickerViewColumn::didEndScrollingAnimation()
{
    settle();
}

void UIPickerViewColumn::settle()
{
    if (!m_userTurned)
        return;
    // Cleared before the report, so one turn is told once and the delegate may start a new motion
    // from its callback.
    m_userTurned = false;
    const long row = centredRow();
    if (row >= 0)
        m_picker->columnDidSettle(m_component, row);
}
