/*
 * Turns a pan on a cell's grip into a row move. The pan's start picks the row, each change shifts
 * its cell, and the release works out a place, lets the delegate alter it, and passes the move to
 * the data source and then the table. m_draggedRow is the state between these steps: while it is
 * empty, the pan moves nothing.
 */
#include "UITableViewRowMover.h"

#include "UIPanGestureRecognizer.h"
#include "UITableView.h"
#include "UITableViewCellReorderControl.h"

#include <algorithm>

void UITableViewRowMover::attach()
{
    if (m_recognizer)
        return;
    m_recognizer = UIPanGestureRecognizer::initWithTarget(sharedFrom(this), &UITableViewRowMover::handleDrag);
    m_table.addGestureRecognizer(m_recognizer);
}

std::optional<NSIndexPath> UITableViewRowMover::rowToDrag(UIPanGestureRecognizer& pan) const
{
    if (!m_table.isEditing())
        return std::nullopt;
    const CGPoint moved = pan.translationInView(&m_table);
    const CGPoint now = pan.locationInView(&m_table);
    // The finger has already travelled when the pan begins, so the travel is taken off: now at y
    // 120 after moving 20 means it started at 100.
    const CGPoint start = CGPointMake(now.x - moved.x, now.y - moved.y);
    for (const auto& [path, cell] : m_table.m_visibleCells) {
        const auto& grip = cell->reorderControl();
        if (grip && CGRectContainsPoint(grip->convertRectToView(grip->bounds(), &m_table), start))
            return path;
    }
    return std::nullopt;
}

NSIndexPath UITableViewRowMover::proposedDropPlace(const NSIndexPath& from, CGPoint point) const
{
    if (auto row = m_table.indexPathForRowAtPoint(point))
        return *row;
    // Above a section's rows: its first place; below them (or on its footer): its last place,
    // which for another section is after its last row.
    const auto& geometry = m_table.m_geometry;
    const long section = std::clamp(geometry.sectionAtY(point.y), 0L, std::max(0L, geometry.numberOfSections() - 1));
    if (!geometry.empty() && point.y < geometry[section].rowsTop())
        return { section, 0 };
    // In its own section the row leaves a gap, so the last place is one less: with 5 rows it is 4
    // there, but 5 for a row coming from another section. The lower bound of 0 covers a section
    // without rows.
    return { section, std::max(0L, geometry.numberOfRowsInSection(section) - (section == from.section ? 1 : 0)) };
}

void UITableViewRowMover::handleDrag(UIPanGestureRecognizer* pan)
{
    if (!pan)
        return;
    switch (pan->state()) {
    case UIGestureRecognizerState::Began:
        m_draggedRow = rowToDrag(*pan);
        if (m_draggedRow)
            if (auto cell = m_table.cellForRowAtIndexPath(*m_draggedRow))
                m_table.bringSubviewToFront(cell.get());
        // Falls through so that the cell takes up the distance moved before the pan was
        // recognized.
        [[fallthrough]];
    case UIGestureRecognizerState::Changed:
        if (m_draggedRow) {
            if (auto cell = m_table.cellForRowAtIndexPath(*m_draggedRow)) {
                // Starts from the row's resting place each time, because the translation counts
                // from the start of the pan and would add up if applied to the current frame.
                CGRect frame = m_table.rectForRowAtIndexPath(*m_draggedRow);
                frame.origin.y += pan->translationInView(&m_table).y;
                cell->setFrame(frame);
            }
        }
        break;
    case UIGestureRecognizerState::Ended: {
        if (!m_draggedRow)
            return;
        const NSIndexPath from = *m_draggedRow;
        // Cleared before the delegate and data source are called, so the drag is already over for
        // anything they set off.
        m_draggedRow.reset();
        NSIndexPath to = proposedDropPlace(from, pan->locationInView(&m_table));
        if (auto delegate = m_table.delegate())
            to = delegate->tableViewTargetIndexPathForMoveFromRowAtIndexPathToProposedIndexPath(m_table, from, to).value_or(to);
        auto dataSource = m_table.dataSource();
        if (to == from || !dataSource) {
            m_table.rebuild();
            return;
        }
        // The data source goes first, so its rows are in the new order when the table moves its
        // own.
        dataSource->tableViewMoveRowAtIndexPathToIndexPath(m_table, from, to);
        m_table.moveRowAtIndexPath(from, to);
        break;
    }
    // A pan that ends any other way, such as by being cancelled, changes no data; the rebuild
    // drops the shifted frame.
    default:
        if (m_draggedRow) {
            m_draggedRow.reset();
            m_table.rebuild();
        }
        break;
    }
}
