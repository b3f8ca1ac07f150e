/*
 * Slides a row aside under a left pan and places a strip of its action buttons beneath it. The
 * beginning of a pan closes an open strip, checks the direction and the row, and builds a new
 * strip; changes go through setOffset(), and the end either opens the row fully or calls hide().
 * m_strip and m_offset belong together: the offset has meaning for the strip's row alone.
 */
#include "UITableViewSwipeActions.h"

#include "UIPanGestureRecognizer.h"
#include "UITableView.h"
#include "UITableViewRowAction.h"
#include "UITableViewRowActionStrip.h"

#include <algorithm>
#include <cmath>

void UITableViewSwipeActions::attach()
{
    if (m_recognizer)
        return;
    m_recognizer = UIPanGestureRecognizer::initWithTarget(sharedFrom(this), &UITableViewSwipeActions::handleSwipe);
    m_table.addGestureRecognizer(m_recognizer);
}

std::vector<std::shared_ptr<UITableViewRowAction>> UITableViewSwipeActions::rowActions(const NSIndexPath& indexPath) const
{
    auto dataSource = m_table.dataSource();
    auto delegate = m_table.delegate();
    // The actions need both a data source that lets the row be edited and a delegate that supplies
    // them.
    if (!dataSource || !delegate || !dataSource->tableViewCanEditRowAtIndexPath(m_table, indexPath))
        return {};
    return delegate->tableViewEditActionsForRowAtIndexPath(m_table, indexPath).value_or(std::vector<std::shared_ptr<UITableViewRowAction>> {});
}

std::optional<NSIndexPath> UITableViewSwipeActions::rowToSwipe(UIPanGestureRecognizer& pan) const
{
    if (m_table.isEditing())
        return std::nullopt;
    const CGPoint moved = pan.translationInView(&m_table);
    // The pan must go left and more sideways than up or down: (-12, 5) passes, while (-5, 12) is
    // left to scrolling.
    if (moved.x >= 0 || std::abs(moved.x) <= std::abs(moved.y))
        return std::nullopt;
    const CGPoint now = pan.locationInView(&m_table);
    // Looks up the row under the place where the finger went down, not where it is now.
    auto row = m_table.indexPathForRowAtPoint(CGPointMake(now.x - moved.x, now.y - moved.y));
    if (!row || rowActions(*row).empty())
        return std::nullopt;
    return row;
}

CGFloat UITableViewSwipeActions::offsetOfRow(const NSIndexPath& indexPath) const
{
    return m_strip && m_strip->row() == indexPath ? m_offset : 0;
}

void UITableViewSwipeActions::handleSwipe(UIPanGestureRecognizer* pan)
{
    if (!pan)
        return;
    switch (pan->state()) {
    case UIGestureRecognizerState::Began: {
        // Runs before the checks, so a new pan closes an open row even when it is no swipe itself.
        hide();
        auto row = rowToSwipe(*pan);
        if (!row)
            return;
        m_strip = std::make_shared<UITableViewRowActionStrip>(*row, rowActions(*row), m_table.rectForRowAtIndexPath(*row).height());
        const CGRect rowRect = m_table.rectForRowAtIndexPath(*row);
        const CGFloat width = m_strip->totalWidth();
        // Right-aligned in the row: in a row 320 wide, a strip of 160 starts at x 160.
        m_strip->setFrame(CGRectMake(rowRect.maxX() - width, rowRect.minY(), width, rowRect.height()));
        auto cell = m_table.cellForRowAtIndexPath(*row);
        // Below the cell, so the buttons stay covered until the cell slides off them.
        if (cell)
            m_table.insertSubviewBelowSubview(m_strip, cell.get());
        else
            m_table.addSubview(m_strip);
        setOffset(pan->translationInView(&m_table).x);
        break;
    }
    case UIGestureRecognizerState::Changed:
        if (m_strip)
            setOffset(pan->translationInView(&m_table).x);
        break;
    case UIGestureRecognizerState::Ended:
        // With buttons 160 wide in all, letting go at -81 opens the row fully, and at -80 closes
        // it.
        if (!m_strip)
            return;
        // Past half the buttons it stays open, else it slides back.
        if (m_offset < -m_strip->totalWidth() / 2)
            setOffset(-m_strip->totalWidth());
        else
            hide();
        break;
    default:
        hide();
        break;
    }
}

void UITableViewSwipeActions::setOffset(CGFloat offset)
{
    if (!m_strip)
        return;
    // For a total of 160, a pan of -200 stops at -160 and one of 30 to the right stops at 0.
    m_offset = std::clamp(offset, -m_strip->totalWidth(), CGFloat(0));
    const NSIndexPath row = m_strip->row();
    if (auto cell = m_table.cellForRowAtIndexPath(row)) {
        CGRect frame = m_table.rectForRowAtIndexPath(row);
        frame.origin.x += m_offset;
        cell->setFrame(frame);
    }
}

void UITableViewSwipeActions::hide()
{
    if (!m_strip)
        return;
    // Moving the strip out empties m_strip first, so strip() and offsetOfRow() already report a
    // closed row while the view is removed. The local pointer keeps the strip alive for its row()
    // below.
    auto strip = std::move(m_strip);
    m_offset = 0;
    strip->removeFromSuperview();
    if (auto cell = m_table.cellForRowAtIndexPath(strip->row()))
        cell->setFrame(m_table.rectForRowAtIndexPath(strip->row()));
}
