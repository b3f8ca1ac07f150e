/*
 * Shows sections of rows while keeping cells only for the rows inside the bounds. Changes to data
 * or metrics mark the table for a rebuild, which recycles the cells, measures the sections again
 * and tiles; scrolling only tiles. The geometry, the visible cells and the selected rows are all
 * keyed by index path, so edits must renumber the selection before the rebuild reads it. A touch
 * records a pressed row when it lands and becomes a tap if it lifts on the same row, while
 * separate helpers handle swipe buttons and row dragging.
 */
#include "UITableView.h"

#include "UILabel.h"
#include "UIPanGestureRecognizer.h"
#include "UITableViewRowMover.h"
#include "UITableViewSwipeActions.h"
#include "UITouch.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "runtime/ClassRegistry.h"
#include "uikit/SetIfChanged.h"

#include <algorithm>
#include <cmath>

namespace {

// Each of these is the default for footers as well as headers of its style.
constexpr CGFloat kPlainSectionHeaderHeight = 28;
constexpr CGFloat kGroupedSectionHeaderHeight = 18;

} // namespace

UITableView::UITableView(const CGRect& frame, UITableViewStyle style)
    : UIScrollView(frame)
    , m_style(style)
    , m_sectionHeaderHeight(style == UITableViewStyle::Plain ? kPlainSectionHeaderHeight : kGroupedSectionHeaderHeight)
    , m_sectionFooterHeight(style == UITableViewStyle::Plain ? kPlainSectionHeaderHeight : kGroupedSectionHeaderHeight)
    , m_swipeActions(std::make_shared<UITableViewSwipeActions>(*this))
    , m_rowMover(std::make_shared<UITableViewRowMover>(*this))
{
    // Lets a table shorter than its bounds still be pulled and spring back.
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == UITableViewStyle::Plain ? UIColor::whiteColor() : UIColor::colorWithRed(0.94, 0.94, 0.96, 1));
}

UITableView::~UITableView() = default;

void UITableView::setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource)
{
    m_dataSource = dataSource;
    scheduleRebuild();
}

void UITableView::setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate)
{
    m_tableDelegate = delegate;
    // The delegate is kept twice: here for rows and sections, in the base class for scroll events.
    // Both have to be set together or one kind of event goes astray.
    UIScrollView::setDelegate(delegate);
    scheduleRebuild();
}

// --- Metrics and look ---

void UITableView::setRowHeight(CGFloat height)
{
    if (setIfChanged(m_rowHeight, height))
        scheduleRebuild();
}

void UITableView::setSectionHeaderHeight(CGFloat height)
{
    if (setIfChanged(m_sectionHeaderHeight, height))
        scheduleRebuild();
}

void UITableView::setSectionFooterHeight(CGFloat height)
{
    if (setIfChanged(m_sectionFooterHeight, height))
        scheduleRebuild();
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // Walks a copy, because a cell's setter may run code that tiles the table and changes
    // m_visibleCells under the loop.
    const auto cells = m_visibleCells;
    for (const auto& [indexPath, cell] : cells)
        cell->setSeparatorHidden(style == UITableViewCellSeparatorStyle::None);
}

void UITableView::setSeparatorInset(UIEdgeInsets inset)
{
    m_separatorInset = inset;
    const auto cells = m_visibleCells;
    for (const auto& [indexPath, cell] : cells)
        cell->setSeparatorInset(inset);
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view)
{
    // Setting the same view again does nothing, even if its height has changed since it was
    // measured.
    if (m_tableHeaderView == view)
        return;
    if (m_tableHeaderView)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    // Added at once, but placed and measured only when computeGeometry runs in the rebuild.
    if (m_tableHeaderView)
        addSubview(m_tableHeaderView);
    scheduleRebuild();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view)
{
    if (m_tableFooterView == view)
        return;
    if (m_tableFooterView)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(view);
    if (m_tableFooterView)
        addSubview(m_tableFooterView);
    scheduleRebuild();
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (m_backgroundView == view)
        return;
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        // Starts at the visible bounds, and tile moves it along with them, so it seems to stand
        // still behind the scrolling rows. Index 0 keeps it below the cells.
        m_backgroundView->setFrame(bounds());
        insertSubview(m_backgroundView, 0);
    }
}

// --- Cells ---

void UITableView::registerClass(const ClassInfo* cellClass, const std::string& identifier)
{
    if (!cellClass)
        return;
    // The factory keeps the bare class pointer, so the class info has to outlive the registration.
    // A class that doesn't make a table cell yields null.
    registerCellFactory(identifier, [cellClass](const std::string& reuseIdentifier) -> std::shared_ptr<UITableViewCell> {
        auto cell = std::dynamic_pointer_cast<UITableViewCell>(cellClass->make());
        if (cell)
            cell->setReuseIdentifier(reuseIdentifier);
        return cell;
    });
}

void UITableView::registerCellFactory(const std::string& identifier, CellFactory factory)
{
    m_reusePool.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    return m_reusePool.dequeue(identifier, identifier);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier, const NSIndexPath&)
{
    // Unlike the overload without an index path, this one falls back to a default cell when the
    // pool gives none. The cell carries the identifier, so it can be recycled under it later.
    if (auto cell = dequeueReusableCellWithIdentifier(identifier))
        return cell;
    return UITableViewCell::make(UITableViewCellStyle::Default, identifier);
}

// --- Data ---

void UITableView::scheduleRebuild()
{
    // Marks the geometry as stale without measuring now, so several setters in a row cost one
    // rebuild. Before the first load no layout needs asking for, as layoutSubviews rebuilds an
    // unloaded table anyway; inside an update, endUpdates does the rebuild.
    m_needsRebuild = true;
    if (m_loaded && m_updateDepth == 0)
        setNeedsLayout();
}

void UITableView::reloadData()
{
    // The old index paths may name other rows after a reload, so the selection is dropped without
    // telling the delegate. Forgetting the pressed row keeps a finger still down from tapping
    // whatever row now lies under it.
    clearSelection(false);
    m_pressedRow.reset();
    rebuild();
}

void UITableView::rebuild()
{
    // Inside beginUpdates the data may be half changed, so only the need for a rebuild is
    // recorded.
    if (m_updateDepth > 0) {
        m_needsRebuild = true;
        return;
    }
    m_loaded = true;
    // Cleared before the work starts, so that a change scheduled by data source or delegate code
    // on the way stays marked for the next layout.
    m_needsRebuild = false;
    // Rows may have changed under uncovered buttons.
    hideRowActions();
    // Cells go first because they are keyed by the old index paths; the sections must be measured
    // before tile can ask which rows are visible.
    recycleEverything();
    computeGeometry();
    tile();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>&, UITableViewRowAnimation)
{
    // Rebuilds the whole table rather than the named rows. Unlike reloadData, the selection
    // survives, since the rows keep their index paths.
    rebuild();
}

void UITableView::reloadSections(const std::vector<long>&, UITableViewRowAnimation)
{
    rebuild();
}

void UITableView::shiftSelection(long section, long fromRow, long delta)
{
    // Builds a new set because the elements of a std::set can't be changed in place. With rows 2
    // and 5 selected, a shift by 1 from row 3 gives rows 2 and 6.
    std::set<NSIndexPath> shifted;
    for (NSIndexPath path : m_selectedRows) {
        if (path.section == section && path.row >= fromRow)
            path.row += delta;
        shifted.insert(path);
    }
    m_selectedRows = std::move(shifted);
}

void UITableView::shiftSelectedSections(long fromSection, long delta)
{
    std::set<NSIndexPath> shifted;
    for (NSIndexPath path : m_selectedRows) {
        // Works like shiftSelection one level up: rows keep their row number and only the section
        // part moves.
        if (path.section >= fromSection)
            path.section += delta;
        shifted.insert(path);
    }
    m_selectedRows = std::move(shifted);
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation)
{
    std::vector<NSIndexPath> sorted = indexPaths;
    // Ascending order, because each path names the row's place after the insertion. With row 2
    // selected, inserting 1 and 3 moves it to 3 and then to 4, its place in the new data.
    std::sort(sorted.begin(), sorted.end());
    for (const NSIndexPath& path : sorted)
        shiftSelection(path.section, path.row, 1);
    rebuild();
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation)
{
    std::vector<NSIndexPath> sorted = indexPaths;
    // Descending order, because the paths name places before the deletion, and removing a high row
    // leaves the lower ones numbered as they were. With row 5 selected, deleting 1 and 3 moves it
    // to 4 and then to 3.
    std::sort(sorted.rbegin(), sorted.rend());
    for (const NSIndexPath& path : sorted) {
        // Erased before the shift, which would otherwise put the next selected row on the same
        // path and lose it.
        m_selectedRows.erase(path);
        shiftSelection(path.section, path.row + 1, -1);
    }
    rebuild();
}

void UITableView::moveRowAtIndexPath(const NSIndexPath& from, const NSIndexPath& to)
{
    // Treats the move as a removal followed by an insertion, so the destination counts without the
    // moved row. Moving row 1 to 3 with row 2 selected brings that selection to 1. The moved row's
    // own selection is lifted out first so the shifts can't touch it.
    const bool wasSelected = m_selectedRows.erase(from) > 0;
    shiftSelection(from.section, from.row + 1, -1);
    shiftSelection(to.section, to.row, 1);
    if (wasSelected)
        m_selectedRows.insert(to);
    rebuild();
}

void UITableView::insertSections(const std::vector<long>& sections, UITableViewRowAnimation)
{
    std::vector<long> sorted = sections;
    // Ascending for the same reason as inserted rows: the numbers are places in the new data.
    std::sort(sorted.begin(), sorted.end());
    for (long section : sorted)
        shiftSelectedSections(section, 1);
    rebuild();
}

void UITableView::deleteSections(const std::vector<long>& sections, UITableViewRowAnimation)
{
    std::vector<long> sorted = sections;
    // Highest first, as with rows. Deleting sections 0 and 2 takes a selection in section 3 to 2
    // and then to 1.
    std::sort(sorted.rbegin(), sorted.rend());
    for (long section : sorted) {
        // Selected rows of a deleted section have no new place, so they go before later sections
        // move onto its number.
        std::erase_if(m_selectedRows, [section](const NSIndexPath& path) { return path.section == section; });
        shiftSelectedSections(section + 1, -1);
    }
    rebuild();
}

void UITableView::beginUpdates()
{
    // Updates may nest, hence a depth and not a flag. In between, edits shift the selection at
    // once, call by call, while their rebuild waits for the outermost end.
    ++m_updateDepth;
}

void UITableView::endUpdates()
{
    // An end without a beginning is ignored, which keeps the depth from dropping below zero.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0 && m_needsRebuild)
        rebuild();
}

long UITableView::numberOfRowsInSection(long section) const
{
    // Answers from the last measurement, not from the data source, so during an update it still
    // gives the old count.
    return m_geometry.numberOfRowsInSection(section);
}

CGFloat UITableView::headerHeightForSection(long section)
{
    // The first answer wins: the delegate's height, the default height if there is a title, the
    // height of the delegate's view, then the style's default. A negative height from the delegate
    // counts as 0.
    auto delegate = m_tableDelegate.lock();
    if (delegate) {
        if (auto height = delegate->tableViewHeightForHeaderInSection(*this, section))
            return std::max<CGFloat>(0, *height);
    }
    if (auto dataSource = m_dataSource.lock(); dataSource && dataSource->tableViewTitleForHeaderInSection(*this, section))
        return m_sectionHeaderHeight;
    if (delegate) {
        // Asks for the view merely to measure it; makeHeaderFooter asks again when the header
        // comes on screen. A view without a height gets the default one.
        if (auto view = delegate->tableViewViewForHeaderInSection(*this, section))
            return view->frame().size.height > 0 ? view->frame().size.height : m_sectionHeaderHeight;
    }
    // A plain section without a header gets height 0, which tileHeadersAndFooters takes as no view
    // at all.
    return m_style == UITableViewStyle::Grouped ? m_sectionHeaderHeight : 0;
}

CGFloat UITableView::footerHeightForSection(long section)
{
    // Follows the same order as headerHeightForSection, with the footer's questions and default.
    auto delegate = m_tableDelegate.lock();
    if (delegate) {
        if (auto height = delegate->tableViewHeightForFooterInSection(*this, section))
            return std::max<CGFloat>(0, *height);
    }
    if (auto dataSource = m_dataSource.lock(); dataSource && dataSource->tableViewTitleForFooterInSection(*this, section))
        return m_sectionFooterHeight;
    if (delegate) {
        if (auto view = delegate->tableViewViewForFooterInSection(*this, section))
            return view->frame().size.height > 0 ? view->frame().size.height : m_sectionFooterHeight;
    }
    return m_style == UITableViewStyle::Grouped ? m_sectionFooterHeight : 0;
}

void UITableView::computeGeometry()
{
    auto dataSource = m_dataSource.lock();
    auto delegate = m_tableDelegate.lock();
    // Running top edge: the header view, each section and the footer view add their height to it
    // in turn, and it ends up as the content height.
    CGFloat y = m_tableHeaderView ? m_tableHeaderView->frame().size.height : 0;
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame(CGRectMake(0, 0, bounds().size.width, y));
    // No data source, or a negative count, gives an empty table. Without sections the loop never
    // runs, so the data source is dereferenced only when it exists.
    const long sectionCount = dataSource ? std::max(0L, dataSource->numberOfSectionsInTableView(*this)) : 0;
    m_geometry.reset(sectionCount);
    // Whether the delegate answers heights at all is learnt from the first row it is asked about.
    std::optional<bool> delegateHeights = delegate ? std::nullopt : std::optional<bool>(false);
    for (long s = 0; s < sectionCount; ++s) {
        UITableViewRowGeometry::Section& section = m_geometry[s];
        section.top = y;
        section.rows = std::max(0L, dataSource->tableViewNumberOfRowsInSection(*this, s));
        section.rowHeight = std::max<CGFloat>(0, m_rowHeight);
        section.headerHeight = headerHeightForSection(s);
        CGFloat rowsHeight = section.rowHeight * section.rows;
        // An undecided delegate counts as yes, so it gets asked about a first row. Without a
        // delegate the value is already false, which keeps the null pointer below from being used.
        if (section.rows > 0 && delegateHeights.value_or(true)) {
            std::vector<CGFloat> offsets;
            offsets.reserve(section.rows + 1);
            CGFloat offset = 0;
            for (long r = 0; r < section.rows; ++r) {
                std::optional<CGFloat> height = delegate->tableViewHeightForRowAtIndexPath(*this, NSIndexPath::indexPathForRow(r, s));
                if (!delegateHeights) {
                    // The first answer decides for the whole table. If it is empty, no further
                    // rows are asked about, and every section keeps one uniform row height, which
                    // spares a call per row.
                    delegateHeights = height.has_value();
                    if (!height)
                        break;
                }
                offsets.push_back(offset);
                // Once the delegate is known to answer, a row it gives no height for takes the
                // table's row height.
                offset += std::max<CGFloat>(0, height.value_or(m_rowHeight));
            }
            // There is at least one row here, so the loop has set the value before it is read.
            if (*delegateHeights) {
                // One entry more than there are rows: the last is the end of the final row.
                // Heights of 44 and 60 give 0, 44 and 104.
                offsets.push_back(offset);
                section.rowOffsets = std::move(offsets);
                rowsHeight = offset;
            }
        }
        section.footerHeight = footerHeightForSection(s);
        // A header of 28, three rows of 44 and no footer make 160, so the next section starts 160
        // lower.
        section.height = section.headerHeight + rowsHeight + section.footerHeight;
        y += section.height;
    }
    if (m_tableFooterView) {
        const CGFloat height = m_tableFooterView->frame().size.height;
        m_tableFooterView->setFrame(CGRectMake(0, y, bounds().size.width, height));
        y += height;
    }
    // Remembered so that layoutSubviews can tell when a new width calls for measuring again.
    m_laidOutWidth = bounds().size.width;
    // As wide as the bounds, so the content has no extra width to scroll sideways.
    setContentSize({ bounds().size.width, y });
}

// --- Geometry ---

CGRect UITableView::rectForSection(long section) const
{
    // The stored geometry is vertical only; the current width is supplied with each question here
    // and in the rectangle methods below.
    return m_geometry.rectForSection(section, bounds().size.width);
}

CGRect UITableView::rectForHeaderInSection(long section) const
{
    return m_geometry.rectForHeaderInSection(section, bounds().size.width);
}

CGRect UITableView::rectForFooterInSection(long section) const
{
    return m_geometry.rectForFooterInSection(section, bounds().size.width);
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath) const
{
    return m_geometry.rectForRowAtIndexPath(indexPath, bounds().size.width);
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) const
{
    return m_geometry.indexPathForRowAtPoint(point, bounds().size.width);
}

std::vector<NSIndexPath> UITableView::indexPathsForRowsInRect(const CGRect& rect) const
{
    return m_geometry.indexPathsForRowsInRect(rect);
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) const
{
    // Searches the visible cells by identity, so a cell that has scrolled away or been recycled
    // has no index path.
    for (const auto& [indexPath, visible] : m_visibleCells)
        if (visible.get() == &cell)
            return indexPath;
    return std::nullopt;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) const
{
    // Looks up and never creates: a row outside the tiled area gives null, and callers have to
    // allow for that.
    auto it = m_visibleCells.find(indexPath);
    return it == m_visibleCells.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const
{
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    cells.reserve(m_visibleCells.size());
    // The map is ordered by index path, so the cells come out from top to bottom.
    for (const auto& [indexPath, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const
{
    std::vector<NSIndexPath> paths;
    paths.reserve(m_visibleCells.size());
    for (const auto& [indexPath, cell] : m_visibleCells)
        paths.push_back(indexPath);
    return paths;
}

std::shared_ptr<UIView> UITableView::headerViewForSection(long section) const
{
    auto it = m_headerViews.find(section);
    return it == m_headerViews.end() ? nullptr : it->second;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(long section) const
{
    auto it = m_footerViews.find(section);
    return it == m_footerViews.end() ? nullptr : it->second;
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position, bool animated)
{
    // Brings the geometry up to date before measuring. Inside an update the rebuild only stays
    // marked, and the old geometry is used.
    if (m_needsRebuild)
        rebuild();
    const CGRect rect = rectForRowAtIndexPath(indexPath);
    // A path outside the table is ignored rather than moved to the nearest row.
    if (indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return;
    const UIEdgeInsets inset = adjustedContentInset();
    const CGFloat height = bounds().size.height;
    // A plain table's header stays over the top of its section.
    const CGFloat headerCover = m_style == UITableViewStyle::Plain ? m_geometry[indexPath.section].headerHeight : 0;
    CGPoint offset = contentOffset();
    switch (position) {
    case UITableViewScrollPosition::None:
        // Moves as little as needed, and not at all if the row is already in view.
        scrollRectToVisible(rect, animated);
        return;
    case UITableViewScrollPosition::Top:
        // A row at 500 under an inset of 20 and a header of 28 gives 452, which puts it just below
        // the header.
        offset.y = rect.minY() - inset.top - headerCover;
        break;
    case UITableViewScrollPosition::Middle:
        // Centres the row in the area the insets leave free. For a height of 600, insets of 50 and
        // 30 and a middle at 1000: 1000 - 260 - 50 = 690, which shows 740 to 1260.
        offset.y = rect.midY() - (height - inset.top - inset.bottom) / 2 - inset.top;
        break;
    case UITableViewScrollPosition::Bottom:
        // For a row ending at 1000, a height of 600 and a bottom inset of 30 this gives 430, so
        // the free area ends at 430 + 600 - 30 = 1000.
        offset.y = rect.maxY() - height + inset.bottom;
        break;
    }
    const CGPoint minimum = minimumContentOffset();
    const CGPoint maximum = maximumContentOffset();
    // Rows near either end can't reach the asked position without leaving the resting range.
    // std::clamp needs the minimum to be no greater than the maximum.
    offset.y = std::clamp(offset.y, minimum.y, maximum.y);
    setContentOffset(offset, animated);
}

// --- Tiling ---

void UITableView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    if (m_needsRebuild || !m_loaded) {
        // The rebuild tiles as its last step, so there is nothing left to do after it.
        rebuild();
        return;
    }
    // Rows depend on the width, and the delegate may give other heights for a new one. The cells
    // are kept, and tile puts them in their new places.
    if (bounds().size.width != m_laidOutWidth)
        computeGeometry();
    tile();
}

void UITableView::contentOffsetDidChange()
{
    // Before the first load there is no geometry to tile from; layoutSubviews will do the first
    // build.
    if (m_loaded)
        tile();
}

void UITableView::tile()
{
    // Cells made here may scroll or lay out the table again.
    if (m_tiling)
        return;
    m_tiling = true;
    // A copy, so cells and sections are picked for one window even if code run on the way scrolls
    // the table.
    const CGRect visible = bounds();
    if (m_backgroundView)
        m_backgroundView->setFrame(visible);
    tileCells(visible);
    tileHeadersAndFooters(visible);
    m_tiling = false;
}

void UITableView::tileCells(const CGRect& visible)
{
    const std::vector<NSIndexPath> wanted = indexPathsForRowsInRect(visible);
    // Rows come in order, so the wanted ones are one run of index paths.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        // Comparing with the first and last wanted path is enough and saves searching the list for
        // each cell.
        if (wanted.empty() || it->first < wanted.front() || wanted.back() < it->first) {
            // Cell and path are copied out because erase destroys the entry, while recycleCell
            // needs both.
            auto cell = it->second;
            NSIndexPath path = it->first;
            it = m_visibleCells.erase(it);
            recycleCell(path, cell);
        } else {
            ++it;
        }
    }
    // Position for new cells: just above the background view if there is one, otherwise at the
    // very back. Either way they land below headers, footers and other views on top.
    const std::size_t looseViews = m_backgroundView ? 1 : 0;
    for (const NSIndexPath& path : wanted) {
        auto it = m_visibleCells.find(path);
        if (it != m_visibleCells.end()) {
            // Placed anew on every pass, since the geometry or the row's sideways swipe offset may
            // have changed.
            it->second->setFrame(cellFrame(path));
            continue;
        }
        auto cell = makeCell(path);
        configureCell(*cell, path);
        // Recorded and inserted before the delegate hears of it, so a lookup by index path in the
        // callback finds this cell.
        m_visibleCells.emplace(path, cell);
        insertSubview(cell, looseViews);
        if (auto delegate = m_tableDelegate.lock())
            delegate->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, path);
    }
}

std::shared_ptr<UITableViewCell> UITableView::makeCell(const NSIndexPath& indexPath)
{
    auto dataSource = m_dataSource.lock();
    std::shared_ptr<UITableViewCell> cell = dataSource ? dataSource->tableViewCellForRowAtIndexPath(*this, indexPath) : nullptr;
    // A data source that gives no cell gets an empty row rather than a hole.
    if (!cell)
        cell = UITableViewCell::make();
    return cell;
}

void UITableView::configureCell(UITableViewCell& cell, const NSIndexPath& indexPath)
{
    // A reused cell still carries the state of its last row, so everything the table controls is
    // set again. Nothing is animated, as the cell is only now coming into view.
    cell.setFrame(cellFrame(indexPath));
    cell.setSeparatorInset(m_separatorInset);
    cell.setSeparatorHidden(m_separatorStyle == UITableViewCellSeparatorStyle::None);
    // Decides which edit controls the row has before setEditing switches the cell to the editing
    // state.
    configureEditing(cell, indexPath);
    cell.setEditing(m_editing, false);
    cell.setHighlighted(false, false);
    // The selection lives in m_selectedRows, not in the cells, which is how it survives scrolling
    // away and back.
    cell.setSelected(m_selectedRows.contains(indexPath), false);
}

void UITableView::recycleCell(const NSIndexPath& indexPath, const std::shared_ptr<UITableViewCell>& cell)
{
    cell->removeFromSuperview();
    // The delegate hears of the end before the cell enters the pool, so the cell can't have been
    // handed to another row by then.
    if (auto delegate = m_tableDelegate.lock())
        delegate->tableViewDidEndDisplayingCellForRowAtIndexPath(*this, *cell, indexPath);
    // A cell without an identifier can't be asked for again, so the table lets go of it.
    if (cell->reuseIdentifier())
        m_reusePool.recycle(*cell->reuseIdentifier(), cell);
}

void UITableView::recycleEverything()
{
    // Emptied before the cells are recycled, so delegate code called on the way finds no visible
    // cells instead of half of them. The clear is needed because a moved-from map has no
    // guaranteed content.
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (const auto& [path, cell] : cells)
        recycleCell(path, cell);
    for (const auto& [section, view] : m_headerViews)
        view->removeFromSuperview();
    for (const auto& [section, view] : m_footerViews)
        view->removeFromSuperview();
    m_headerViews.clear();
    m_footerViews.clear();
}

std::shared_ptr<UIView> UITableView::makeHeaderFooter(long section, bool header)
{
    // The delegate's view comes first, then a label made from the data source's title. Null means
    // the section has neither, and the space measured for it stays empty.
    auto delegate = m_tableDelegate.lock();
    std::shared_ptr<UIView> view;
    if (delegate)
        view = header ? delegate->tableViewViewForHeaderInSection(*this, section) : delegate->tableViewViewForFooterInSection(*this, section);
    if (view)
        return view;
    auto dataSource = m_dataSource.lock();
    std::optional<std::string> title;
    if (dataSource)
        title = header ? dataSource->tableViewTitleForHeaderInSection(*this, section) : dataSource->tableViewTitleForFooterInSection(*this, section);
    if (!title)
        return nullptr;
    auto container = UIView::make();
    // Plain headers are filled because rows pass beneath them while they are pinned; grouped ones
    // let the table's background through.
    container->setBackgroundColor(m_style == UITableViewStyle::Plain ? UIColor::colorWithWhite(0.97, 1) : UIColor::clearColor());
    auto label = UILabel::make();
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(m_style == UITableViewStyle::Plain ? 15 : 13));
    label->setTextColor(m_style == UITableViewStyle::Plain ? UIColor::blackColor() : UIColor::grayColor());
    // Flexible both ways, so the label follows the container when tiling gives it a size.
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    container->addSubview(label);
    return container;
}

CGRect UITableView::stickyHeaderFrame(long section) const
{
    const UITableViewRowGeometry::Section& s = m_geometry[section];
    CGRect frame = CGRectMake(0, s.top, bounds().size.width, s.headerHeight);
    if (m_style != UITableViewStyle::Plain)
        return frame;
    // The content position at the top of the area left free by the insets.
    const CGFloat pinned = contentOffset().y + adjustedContentInset().top;
    // The last place where the header still fits above the footer; beyond it the header leaves
    // with its section.
    const CGFloat lowest = s.top + s.height - s.footerHeight - s.headerHeight;
    // With a section from 100, 328 high, a header of 28, no footer and no inset, lowest is 400.
    // Offset 50 leaves the header at 100, offset 250 pins it at 250, and offset 420 holds it at
    // 400.
    frame.origin.y = std::max(s.top, std::min(pinned, lowest));
    return frame;
}

void UITableView::tileHeadersAndFooters(const CGRect& visible)
{
    std::map<long, std::shared_ptr<UIView>> headers;
    std::map<long, std::shared_ptr<UIView>> footers;
    // Starts at the section at the top edge instead of the first one, so long tables don't walk
    // through everything above. An empty geometry isn't asked.
    for (long s = m_geometry.empty() ? 0 : m_geometry.sectionAtY(visible.minY()); s < numberOfSections(); ++s) {
        const UITableViewRowGeometry::Section& section = m_geometry[s];
        // Sections lie in order from top to bottom, so none after this one can be visible.
        if (section.top >= visible.maxY())
            break;
        if (section.top + section.height <= visible.minY())
            continue;
        // Carries a view over from the current map to the next one, or makes it if it is new.
        // Whatever is left in the current map afterwards has gone off screen.
        auto place = [&](std::map<long, std::shared_ptr<UIView>>& current, std::map<long, std::shared_ptr<UIView>>& next, bool header,
                         const CGRect& frame) {
            if (frame.size.height <= 0)
                return;
            auto it = current.find(s);
            std::shared_ptr<UIView> view = it != current.end() ? it->second : makeHeaderFooter(s, header);
            if (!view)
                return;
            if (it != current.end())
                current.erase(it);
            view->setFrame(frame);
            // A new view goes on top when added. A plain header already present is raised again so
            // that it covers the rows it is pinned over.
            if (view->superview() != this)
                addSubview(view);
            else if (header && m_style == UITableViewStyle::Plain)
                bringSubviewToFront(view.get());
            next.emplace(s, view);
        };
        place(m_headerViews, headers, true, stickyHeaderFrame(s));
        place(m_footerViews, footers, false, rectForFooterInSection(s));
    }
    // Only views that no visible section claimed are still in the old maps.
    for (const auto& [section, view] : m_headerViews)
        view->removeFromSuperview();
    for (const auto& [section, view] : m_footerViews)
        view->removeFromSuperview();
    m_headerViews = std::move(headers);
    m_footerViews = std::move(footers);
}

// --- Selection and editing ---

void UITableView::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
    // While editing, m_allowsSelection isn't in force, so a selection made in that mode is left
    // alone.
    if (!allows && !m_editing)
        clearSelection(false);
}

void UITableView::setAllowsMultipleSelection(bool allows)
{
    // Rows already selected stay so when this is turned off; the next tap in single mode deselects
    // the others.
    m_allowsMultipleSelection = allows;
}

void UITableView::setAllowsSelectionDuringEditing(bool allows)
{
    m_allowsSelectionDuringEditing = allows;
}

void UITableView::setAllowsMultipleSelectionDuringEditing(bool allows)
{
    if (!setIfChanged(m_allowsMultipleSelectionDuringEditing, allows))
        return;
    // Only cells on screen in editing mode need the change now; others get their control in
    // configureCell. The copy protects the loop from cell or delegate code that tiles.
    const auto cells = m_visibleCells;
    if (m_editing)
        for (const auto& [path, cell] : cells)
            cell->setShowsEditControl(showsEditControlForRow(path));
}

bool UITableView::showsEditControlForRow(const NSIndexPath& indexPath)
{
    // The data source can rule a row out altogether. With multiple selection each remaining row
    // has a control; otherwise the delegate's style decides, and no answer counts as Delete.
    auto dataSource = m_dataSource.lock();
    if (dataSource && !dataSource->tableViewCanEditRowAtIndexPath(*this, indexPath))
        return false;
    if (m_allowsMultipleSelectionDuringEditing)
        return true;
    auto delegate = m_tableDelegate.lock();
    std::optional<UITableViewCellEditingStyle> style = delegate ? delegate->tableViewEditingStyleForRowAtIndexPath(*this, indexPath) : std::nullopt;
    return style.value_or(UITableViewCellEditingStyle::Delete) != UITableViewCellEditingStyle::None;
}

void UITableView::setEditing(bool editing, bool animated)
{
    if (editing == m_editing)
        return;
    hideRowActions();
    // Set before the cells are touched, because configureEditing reads it to choose their
    // controls.
    m_editing = editing;
    // The two modes have selection rules of their own, so a selection isn't carried from one to
    // the other. The delegate isn't told.
    clearSelection(false);
    // Cells run their own code here, which may lay the table out again.
    const auto cells = m_visibleCells;
    for (const auto& [path, cell] : cells) {
        configureEditing(*cell, path);
        cell->setEditing(editing, animated);
    }
}

bool UITableView::selectionAllowedNow() const
{
    // In editing mode, allowing multiple selection is enough by itself to allow selection.
    return m_editing ? (m_allowsSelectionDuringEditing || m_allowsMultipleSelectionDuringEditing) : m_allowsSelection;
}

bool UITableView::multipleSelectionNow() const
{
    return m_editing ? m_allowsMultipleSelectionDuringEditing : m_allowsMultipleSelection;
}

void UITableView::setRowSelected(const NSIndexPath& indexPath, bool selected, bool animated)
{
    // The set is updated even for rows off screen; the cell is told only if there is one now.
    if (selected)
        m_selectedRows.insert(indexPath);
    else
        m_selectedRows.erase(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(selected, animated);
}

void UITableView::clearSelection(bool notify)
{
    // A copy, because setRowSelected erases from m_selectedRows while the loop runs.
    const std::set<NSIndexPath> selected = m_selectedRows;
    auto delegate = notify ? m_tableDelegate.lock() : nullptr;
    for (const NSIndexPath& path : selected) {
        setRowSelected(path, false, false);
        if (delegate)
            delegate->tableViewDidDeselectRowAtIndexPath(*this, path);
    }
}

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated, UITableViewScrollPosition position)
{
    // No index path means select nothing, so everything is deselected.
    if (!indexPath) {
        clearSelection(false);
        return;
    }
    if (m_needsRebuild)
        rebuild();
    if (indexPath->section < 0 || indexPath->section >= numberOfSections() || indexPath->row < 0
        || indexPath->row >= numberOfRowsInSection(indexPath->section))
        return;
    if (!multipleSelectionNow())
        clearSelection(false);
    // Selection made from code isn't reported to the delegate; only tapRow sends did-select.
    setRowSelected(*indexPath, true, animated);
    // Here None means no scrolling at all, unlike in scrollToRowAtIndexPath, where it scrolls just
    // far enough to show the row.
    if (position != UITableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated)
{
    // A row that isn't selected is left alone, and the delegate hears nothing in either case.
    if (m_selectedRows.contains(indexPath))
        setRowSelected(indexPath, false, animated);
}

std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const
{
    if (m_selectedRows.empty())
        return std::nullopt;
    // With several rows selected this is the topmost, not the latest, as the set is ordered by
    // index path.
    return *m_selectedRows.begin();
}

std::optional<std::vector<NSIndexPath>> UITableView::indexPathsForSelectedRows() const
{
    // No selection gives an empty optional, never an empty list.
    if (m_selectedRows.empty())
        return std::nullopt;
    return std::vector<NSIndexPath>(m_selectedRows.begin(), m_selectedRows.end());
}

void UITableView::tapRow(const NSIndexPath& indexPath)
{
    auto delegate = m_tableDelegate.lock();
    // With multiple selection a second tap takes the row out again.
    if (multipleSelectionNow() && m_selectedRows.contains(indexPath)) {
        setRowSelected(indexPath, false, true);
        if (delegate)
            delegate->tableViewDidDeselectRowAtIndexPath(*this, indexPath);
        return;
    }
    if (!multipleSelectionNow()) {
        const std::set<NSIndexPath> others = m_selectedRows;
        for (const NSIndexPath& path : others) {
            // Tapping the selected row again in single mode keeps it selected: no deselect is
            // reported for it, but did-select is sent once more.
            if (path == indexPath)
                continue;
            setRowSelected(path, false, false);
            if (delegate)
                delegate->tableViewDidDeselectRowAtIndexPath(*this, path);
        }
    }
    // Comes after the others are deselected, so the delegate hears the deselections first and two
    // rows are never selected at once in this step.
    setRowSelected(indexPath, true, false);
    if (delegate)
        delegate->tableViewDidSelectRowAtIndexPath(*this, indexPath);
}

// --- Touches ---

void UITableView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    // Read before the base class handles the touch, which may change the motion. A touch that
    // lands on moving content catches it and must not press a row.
    const bool wasMoving = isDecelerating() || isScrollAnimating();
    UIScrollView::touchesBegan(touches, event);
    m_pressedRow.reset();
    // A touch beside uncovered buttons only covers them again.
    if (rowActionStrip()) {
        hideRowActions();
        return;
    }
    if (wasMoving || touches.size() != 1 || !selectionAllowedNow())
        return;
    auto path = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (!path)
        return;
    auto delegate = m_tableDelegate.lock();
    // A row the delegate won't highlight can't be selected by touch either, because m_pressedRow
    // stays empty and the lift does nothing.
    if (delegate && !delegate->tableViewShouldHighlightRowAtIndexPath(*this, *path))
        return;
    m_pressedRow = path;
    if (auto cell = cellForRowAtIndexPath(*path))
        cell->setHighlighted(true, false);
}

void UITableView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    UIScrollView::touchesEnded(touches, event);
    if (!m_pressedRow)
        return;
    // Copied and cleared before cell and delegate code runs, so nothing started from there sees a
    // press that is already over.
    const NSIndexPath pressed = *m_pressedRow;
    m_pressedRow.reset();
    if (auto cell = cellForRowAtIndexPath(pressed))
        cell->setHighlighted(false, false);
    auto path = touches.empty() ? std::nullopt : indexPathForRowAtPoint(touches.front()->locationInView(this));
    // The finger must lift on the row it pressed; a lift outside any row gives an empty path,
    // which never matches. Permission is checked again as it may have changed during the touch.
    if (path == pressed && selectionAllowedNow())
        tapRow(pressed);
}

void UITableView::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    UIScrollView::touchesCancelled(touches, event);
    if (!m_pressedRow)
        return;
    // A cancelled touch, such as one a gesture has taken over, removes the highlight and selects
    // nothing.
    if (auto cell = cellForRowAtIndexPath(*m_pressedRow))
        cell->setHighlighted(false, false);
    m_pressedRow.reset();
}

// --- Row actions and moving rows ---

CGRect UITableView::cellFrame(const NSIndexPath& indexPath) const
{
    CGRect frame = rectForRowAtIndexPath(indexPath);
    // Adds the row's sideways swipe offset, so tiling during a swipe keeps the row where the
    // finger has moved it.
    frame.origin.x += m_swipeActions->offsetOfRow(indexPath);
    return frame;
}

void UITableView::willMoveToWindow(UIWindow* window)
{
    UIScrollView::willMoveToWindow(window);
    // The window is null when the table leaves one. Attaching happens on each move into a window,
    // so both helpers have to cope with being attached more than once.
    if (window) {
        m_swipeActions->attach();
        m_rowMover->attach();
    }
}

bool UITableView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    // The helpers' recognizers may still be null, hence the checks before comparing. Each may
    // begin only if its helper finds a row to act on; the table's own pan then gives way to both,
    // and the base class decides the rest.
    const auto& swipe = m_swipeActions->recognizer();
    const auto& drag = m_rowMover->recognizer();
    if (swipe && &recognizer == swipe.get())
        return m_swipeActions->rowToSwipe(*swipe).has_value();
    if (drag && &recognizer == drag.get())
        return m_rowMover->rowToDrag(*drag).has_value();
    // A drag that starts on a grip moves the row, not the content.
    if (auto scroll = panGestureRecognizer(); &recognizer == scroll.get() && m_rowMover->rowToDrag(*scroll))
        return false;
    // A sideways swipe on a row with actions is the row's, not the scroll's.
    if (auto scroll = panGestureRecognizer(); swipe && &recognizer == scroll.get() && !scrollsHorizontally() && m_swipeActions->rowToSwipe(*scroll))
        return false;
    return UIScrollView::gestureRecognizerShouldBegin(recognizer);
}

const std::shared_ptr<UITableViewRowActionStrip>& UITableView::rowActionStrip() const
{
    // Converts to false while no row has its buttons uncovered, which touchesBegan relies on.
    return m_swipeActions->strip();
}

void UITableView::hideRowActions()
{
    m_swipeActions->hide();
}

void UITableView::configureEditing(UITableViewCell& cell, const NSIndexPath& indexPath)
{
    // Outside editing the controls are off and the data source and delegate aren't asked about
    // them.
    cell.setShowsEditControl(m_editing && showsEditControlForRow(indexPath));
    auto dataSource = m_dataSource.lock();
    // Moving needs a data source that agrees; without one there is no grip.
    cell.setShowsReorderControl(m_editing && dataSource && dataSource->tableViewCanMoveRowAtIndexPath(*this, indexPath));
    auto delegate = m_tableDelegate.lock();
    // Rows indent unless a delegate says otherwise. This is asked even when not editing, so the
    // cell knows before editing starts.
    cell.setShouldIndentWhileEditing(!delegate || delegate->tableViewShouldIndentWhileEditingRowAtIndexPath(*this, indexPath));
}
