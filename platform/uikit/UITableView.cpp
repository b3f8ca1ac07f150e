#include "UITableView.h"

#include "UILabel.h"
#include "UIPanGestureRecognizer.h"
#include "UITableViewCellReorderControl.h"
#include "UITableViewRowAction.h"
#include "UITableViewRowActionStrip.h"
#include "UITouch.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "runtime/ClassRegistry.h"
#include "uikit/SetIfChanged.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CGFloat kPlainSectionHeaderHeight = 28;
constexpr CGFloat kGroupedSectionHeaderHeight = 18;

} // namespace

UITableView::UITableView(const CGRect& frame, UITableViewStyle style)
    : UIScrollView(frame)
    , m_style(style)
    , m_sectionHeaderHeight(style == UITableViewStyle::Plain ? kPlainSectionHeaderHeight : kGroupedSectionHeaderHeight)
    , m_sectionFooterHeight(style == UITableViewStyle::Plain ? kPlainSectionHeaderHeight : kGroupedSectionHeaderHeight)
{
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
    if (m_tableHeaderView == view)
        return;
    if (m_tableHeaderView)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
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
        m_backgroundView->setFrame(bounds());
        insertSubview(m_backgroundView, 0);
    }
}

// --- Cells ---

void UITableView::registerClass(const ClassInfo* cellClass, const std::string& identifier)
{
    if (!cellClass)
        return;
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
    if (auto cell = dequeueReusableCellWithIdentifier(identifier))
        return cell;
    return UITableViewCell::make(UITableViewCellStyle::Default, identifier);
}

// --- Data ---

void UITableView::scheduleRebuild()
{
    m_needsRebuild = true;
    if (m_loaded && m_updateDepth == 0)
        setNeedsLayout();
}

void UITableView::reloadData()
{
    clearSelection(false);
    m_pressedRow.reset();
    rebuild();
}

void UITableView::rebuild()
{
    if (m_updateDepth > 0) {
        m_needsRebuild = true;
        return;
    }
    m_loaded = true;
    m_needsRebuild = false;
    // Rows may have changed under uncovered buttons.
    hideRowActions();
    recycleEverything();
    computeGeometry();
    tile();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>&, UITableViewRowAnimation)
{
    rebuild();
}

void UITableView::reloadSections(const std::vector<long>&, UITableViewRowAnimation)
{
    rebuild();
}

void UITableView::shiftSelection(long section, long fromRow, long delta)
{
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
        if (path.section >= fromSection)
            path.section += delta;
        shifted.insert(path);
    }
    m_selectedRows = std::move(shifted);
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation)
{
    std::vector<NSIndexPath> sorted = indexPaths;
    std::sort(sorted.begin(), sorted.end());
    for (const NSIndexPath& path : sorted)
        shiftSelection(path.section, path.row, 1);
    rebuild();
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation)
{
    std::vector<NSIndexPath> sorted = indexPaths;
    std::sort(sorted.rbegin(), sorted.rend());
    for (const NSIndexPath& path : sorted) {
        m_selectedRows.erase(path);
        shiftSelection(path.section, path.row + 1, -1);
    }
    rebuild();
}

void UITableView::moveRowAtIndexPath(const NSIndexPath& from, const NSIndexPath& to)
{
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
    std::sort(sorted.begin(), sorted.end());
    for (long section : sorted)
        shiftSelectedSections(section, 1);
    rebuild();
}

void UITableView::deleteSections(const std::vector<long>& sections, UITableViewRowAnimation)
{
    std::vector<long> sorted = sections;
    std::sort(sorted.rbegin(), sorted.rend());
    for (long section : sorted) {
        std::erase_if(m_selectedRows, [section](const NSIndexPath& path) { return path.section == section; });
        shiftSelectedSections(section + 1, -1);
    }
    rebuild();
}

void UITableView::beginUpdates()
{
    ++m_updateDepth;
}

void UITableView::endUpdates()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0 && m_needsRebuild)
        rebuild();
}

long UITableView::numberOfRowsInSection(long section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_sections[section].rows;
}

CGFloat UITableView::headerHeightForSection(long section)
{
    auto delegate = m_tableDelegate.lock();
    if (delegate) {
        if (auto height = delegate->tableViewHeightForHeaderInSection(*this, section))
            return std::max<CGFloat>(0, *height);
    }
    if (auto dataSource = m_dataSource.lock(); dataSource && dataSource->tableViewTitleForHeaderInSection(*this, section))
        return m_sectionHeaderHeight;
    if (delegate) {
        if (auto view = delegate->tableViewViewForHeaderInSection(*this, section))
            return view->frame().size.height > 0 ? view->frame().size.height : m_sectionHeaderHeight;
    }
    return m_style == UITableViewStyle::Grouped ? m_sectionHeaderHeight : 0;
}

CGFloat UITableView::footerHeightForSection(long section)
{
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
    m_sections.clear();
    auto dataSource = m_dataSource.lock();
    auto delegate = m_tableDelegate.lock();
    CGFloat y = m_tableHeaderView ? m_tableHeaderView->frame().size.height : 0;
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame(CGRectMake(0, 0, bounds().size.width, y));
    const long sectionCount = dataSource ? std::max(0L, dataSource->numberOfSectionsInTableView(*this)) : 0;
    m_sections.resize(sectionCount);
    // Whether the delegate answers heights at all is learnt from the first row it is asked about.
    std::optional<bool> delegateHeights = delegate ? std::nullopt : std::optional<bool>(false);
    for (long s = 0; s < sectionCount; ++s) {
        Section& section = m_sections[s];
        section.top = y;
        section.rows = std::max(0L, dataSource->tableViewNumberOfRowsInSection(*this, s));
        section.rowHeight = std::max<CGFloat>(0, m_rowHeight);
        section.headerHeight = headerHeightForSection(s);
        CGFloat rowsHeight = section.rowHeight * section.rows;
        if (section.rows > 0 && delegateHeights.value_or(true)) {
            std::vector<CGFloat> offsets;
            offsets.reserve(section.rows + 1);
            CGFloat offset = 0;
            for (long r = 0; r < section.rows; ++r) {
                std::optional<CGFloat> height = delegate->tableViewHeightForRowAtIndexPath(*this, NSIndexPath::indexPathForRow(r, s));
                if (!delegateHeights) {
                    delegateHeights = height.has_value();
                    if (!height)
                        break;
                }
                offsets.push_back(offset);
                offset += std::max<CGFloat>(0, height.value_or(m_rowHeight));
            }
            if (*delegateHeights) {
                offsets.push_back(offset);
                section.rowOffsets = std::move(offsets);
                rowsHeight = offset;
            }
        }
        section.footerHeight = footerHeightForSection(s);
        section.height = section.headerHeight + rowsHeight + section.footerHeight;
        y += section.height;
    }
    if (m_tableFooterView) {
        const CGFloat height = m_tableFooterView->frame().size.height;
        m_tableFooterView->setFrame(CGRectMake(0, y, bounds().size.width, height));
        y += height;
    }
    m_laidOutWidth = bounds().size.width;
    setContentSize({ bounds().size.width, y });
}

// --- Geometry ---

CGRect UITableView::rectForSection(long section) const
{
    if (section < 0 || section >= numberOfSections())
        return CGRectZero;
    const Section& s = m_sections[section];
    return CGRectMake(0, s.top, bounds().size.width, s.height);
}

CGRect UITableView::rectForHeaderInSection(long section) const
{
    if (section < 0 || section >= numberOfSections())
        return CGRectZero;
    const Section& s = m_sections[section];
    return CGRectMake(0, s.top, bounds().size.width, s.headerHeight);
}

CGRect UITableView::rectForFooterInSection(long section) const
{
    if (section < 0 || section >= numberOfSections())
        return CGRectZero;
    const Section& s = m_sections[section];
    return CGRectMake(0, s.top + s.height - s.footerHeight, bounds().size.width, s.footerHeight);
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= numberOfSections())
        return CGRectZero;
    const Section& s = m_sections[indexPath.section];
    if (indexPath.row < 0 || indexPath.row >= s.rows)
        return CGRectZero;
    const CGFloat top = s.rowTop(indexPath.row);
    return CGRectMake(0, top, bounds().size.width, s.rowBottom(indexPath.row) - top);
}

long UITableView::sectionAtY(CGFloat y) const
{
    // The last section starting at or above y.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), y, [](CGFloat value, const Section& s) { return value < s.top; });
    if (it == m_sections.begin())
        return 0;
    return static_cast<long>(std::distance(m_sections.begin(), it)) - 1;
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) const
{
    if (point.x < 0 || point.x >= bounds().size.width || m_sections.empty())
        return std::nullopt;
    const long s = sectionAtY(point.y);
    const Section& section = m_sections[s];
    if (section.rows == 0 || point.y < section.rowsTop() || point.y >= section.rowBottom(section.rows - 1))
        return std::nullopt;
    const CGFloat local = point.y - section.rowsTop();
    long row;
    if (section.rowOffsets.empty()) {
        if (section.rowHeight <= 0)
            return std::nullopt;
        row = static_cast<long>(local / section.rowHeight);
    } else {
        auto it = std::upper_bound(section.rowOffsets.begin(), section.rowOffsets.end(), local);
        row = static_cast<long>(std::distance(section.rowOffsets.begin(), it)) - 1;
    }
    if (row < 0 || row >= section.rows)
        return std::nullopt;
    return NSIndexPath::indexPathForRow(row, s);
}

std::vector<NSIndexPath> UITableView::indexPathsForRowsInRect(const CGRect& rect) const
{
    std::vector<NSIndexPath> paths;
    if (m_sections.empty() || rect.isEmpty())
        return paths;
    for (long s = sectionAtY(rect.minY()); s < numberOfSections(); ++s) {
        const Section& section = m_sections[s];
        if (section.top >= rect.maxY())
            break;
        if (section.rows == 0)
            continue;
        long row = 0;
        const CGFloat local = rect.minY() - section.rowsTop();
        if (local > 0) {
            if (section.rowOffsets.empty())
                row = section.rowHeight > 0 ? static_cast<long>(local / section.rowHeight) : section.rows;
            else
                row = static_cast<long>(std::distance(section.rowOffsets.begin(),
                          std::upper_bound(section.rowOffsets.begin(), section.rowOffsets.end(), local))) - 1;
        }
        for (row = std::max(0L, row); row < section.rows; ++row) {
            const CGFloat top = section.rowTop(row);
            if (top >= rect.maxY())
                break;
            if (section.rowBottom(row) > rect.minY() && section.rowBottom(row) > top)
                paths.push_back(NSIndexPath::indexPathForRow(row, s));
        }
    }
    return paths;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) const
{
    for (const auto& [indexPath, visible] : m_visibleCells)
        if (visible.get() == &cell)
            return indexPath;
    return std::nullopt;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) const
{
    auto it = m_visibleCells.find(indexPath);
    return it == m_visibleCells.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const
{
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    cells.reserve(m_visibleCells.size());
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
    if (m_needsRebuild)
        rebuild();
    const CGRect rect = rectForRowAtIndexPath(indexPath);
    if (indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return;
    const UIEdgeInsets inset = adjustedContentInset();
    const CGFloat height = bounds().size.height;
    // A plain table's header stays over the top of its section.
    const CGFloat headerCover = m_style == UITableViewStyle::Plain ? m_sections[indexPath.section].headerHeight : 0;
    CGPoint offset = contentOffset();
    switch (position) {
    case UITableViewScrollPosition::None:
        scrollRectToVisible(rect, animated);
        return;
    case UITableViewScrollPosition::Top:
        offset.y = rect.minY() - inset.top - headerCover;
        break;
    case UITableViewScrollPosition::Middle:
        offset.y = rect.midY() - (height - inset.top - inset.bottom) / 2 - inset.top;
        break;
    case UITableViewScrollPosition::Bottom:
        offset.y = rect.maxY() - height + inset.bottom;
        break;
    }
    const CGPoint minimum = minimumContentOffset();
    const CGPoint maximum = maximumContentOffset();
    offset.y = std::clamp(offset.y, minimum.y, maximum.y);
    setContentOffset(offset, animated);
}

// --- Tiling ---

void UITableView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    if (m_needsRebuild || !m_loaded) {
        rebuild();
        return;
    }
    if (bounds().size.width != m_laidOutWidth)
        computeGeometry();
    tile();
}

void UITableView::contentOffsetDidChange()
{
    if (m_loaded)
        tile();
}

void UITableView::tile()
{
    // Cells made here may scroll or lay out the table again.
    if (m_tiling)
        return;
    m_tiling = true;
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
        if (wanted.empty() || it->first < wanted.front() || wanted.back() < it->first) {
            auto cell = it->second;
            NSIndexPath path = it->first;
            it = m_visibleCells.erase(it);
            recycleCell(path, cell);
        } else {
            ++it;
        }
    }
    const std::size_t looseViews = m_backgroundView ? 1 : 0;
    for (const NSIndexPath& path : wanted) {
        auto it = m_visibleCells.find(path);
        if (it != m_visibleCells.end()) {
            it->second->setFrame(cellFrame(path));
            continue;
        }
        auto cell = makeCell(path);
        configureCell(*cell, path);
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
    cell.setFrame(cellFrame(indexPath));
    cell.setSeparatorInset(m_separatorInset);
    cell.setSeparatorHidden(m_separatorStyle == UITableViewCellSeparatorStyle::None);
    configureEditing(cell, indexPath);
    cell.setEditing(m_editing, false);
    cell.setHighlighted(false, false);
    cell.setSelected(m_selectedRows.contains(indexPath), false);
}

void UITableView::recycleCell(const NSIndexPath& indexPath, const std::shared_ptr<UITableViewCell>& cell)
{
    cell->removeFromSuperview();
    if (auto delegate = m_tableDelegate.lock())
        delegate->tableViewDidEndDisplayingCellForRowAtIndexPath(*this, *cell, indexPath);
    if (cell->reuseIdentifier())
        m_reusePool.recycle(*cell->reuseIdentifier(), cell);
}

void UITableView::recycleEverything()
{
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
    container->setBackgroundColor(m_style == UITableViewStyle::Plain ? UIColor::colorWithWhite(0.97, 1) : UIColor::clearColor());
    auto label = UILabel::make();
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(m_style == UITableViewStyle::Plain ? 15 : 13));
    label->setTextColor(m_style == UITableViewStyle::Plain ? UIColor::blackColor() : UIColor::grayColor());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    container->addSubview(label);
    return container;
}

CGRect UITableView::stickyHeaderFrame(long section) const
{
    const Section& s = m_sections[section];
    CGRect frame = CGRectMake(0, s.top, bounds().size.width, s.headerHeight);
    if (m_style != UITableViewStyle::Plain)
        return frame;
    const CGFloat pinned = contentOffset().y + adjustedContentInset().top;
    const CGFloat lowest = s.top + s.height - s.footerHeight - s.headerHeight;
    frame.origin.y = std::max(s.top, std::min(pinned, lowest));
    return frame;
}

void UITableView::tileHeadersAndFooters(const CGRect& visible)
{
    std::map<long, std::shared_ptr<UIView>> headers;
    std::map<long, std::shared_ptr<UIView>> footers;
    for (long s = m_sections.empty() ? 0 : sectionAtY(visible.minY()); s < numberOfSections(); ++s) {
        const Section& section = m_sections[s];
        if (section.top >= visible.maxY())
            break;
        if (section.top + section.height <= visible.minY())
            continue;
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
            if (view->superview() != this)
                addSubview(view);
            else if (header && m_style == UITableViewStyle::Plain)
                bringSubviewToFront(view.get());
            next.emplace(s, view);
        };
        place(m_headerViews, headers, true, stickyHeaderFrame(s));
        place(m_footerViews, footers, false, rectForFooterInSection(s));
    }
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
    if (!allows && !m_editing)
        clearSelection(false);
}

void UITableView::setAllowsMultipleSelection(bool allows)
{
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
    const auto cells = m_visibleCells;
    if (m_editing)
        for (const auto& [path, cell] : cells)
            cell->setShowsEditControl(showsEditControlForRow(path));
}

bool UITableView::showsEditControlForRow(const NSIndexPath& indexPath)
{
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
    m_editing = editing;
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
    return m_editing ? (m_allowsSelectionDuringEditing || m_allowsMultipleSelectionDuringEditing) : m_allowsSelection;
}

bool UITableView::multipleSelectionNow() const
{
    return m_editing ? m_allowsMultipleSelectionDuringEditing : m_allowsMultipleSelection;
}

void UITableView::setRowSelected(const NSIndexPath& indexPath, bool selected, bool animated)
{
    if (selected)
        m_selectedRows.insert(indexPath);
    else
        m_selectedRows.erase(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(selected, animated);
}

void UITableView::clearSelection(bool notify)
{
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
    setRowSelected(*indexPath, true, animated);
    if (position != UITableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated)
{
    if (m_selectedRows.contains(indexPath))
        setRowSelected(indexPath, false, animated);
}

std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const
{
    if (m_selectedRows.empty())
        return std::nullopt;
    return *m_selectedRows.begin();
}

std::optional<std::vector<NSIndexPath>> UITableView::indexPathsForSelectedRows() const
{
    if (m_selectedRows.empty())
        return std::nullopt;
    return std::vector<NSIndexPath>(m_selectedRows.begin(), m_selectedRows.end());
}

void UITableView::tapRow(const NSIndexPath& indexPath)
{
    auto delegate = m_tableDelegate.lock();
    if (multipleSelectionNow() && m_selectedRows.contains(indexPath)) {
        setRowSelected(indexPath, false, true);
        if (delegate)
            delegate->tableViewDidDeselectRowAtIndexPath(*this, indexPath);
        return;
    }
    if (!multipleSelectionNow()) {
        const std::set<NSIndexPath> others = m_selectedRows;
        for (const NSIndexPath& path : others) {
            if (path == indexPath)
                continue;
            setRowSelected(path, false, false);
            if (delegate)
                delegate->tableViewDidDeselectRowAtIndexPath(*this, path);
        }
    }
    setRowSelected(indexPath, true, false);
    if (delegate)
        delegate->tableViewDidSelectRowAtIndexPath(*this, indexPath);
}

// --- Touches ---

void UITableView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    const bool wasMoving = isDecelerating() || isScrollAnimating();
    UIScrollView::touchesBegan(touches, event);
    m_pressedRow.reset();
    // A touch beside uncovered buttons only covers them again.
    if (m_rowActionStrip) {
        hideRowActions();
        return;
    }
    if (wasMoving || touches.size() != 1 || !selectionAllowedNow())
        return;
    auto path = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (!path)
        return;
    auto delegate = m_tableDelegate.lock();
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
    const NSIndexPath pressed = *m_pressedRow;
    m_pressedRow.reset();
    if (auto cell = cellForRowAtIndexPath(pressed))
        cell->setHighlighted(false, false);
    auto path = touches.empty() ? std::nullopt : indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (path == pressed && selectionAllowedNow())
        tapRow(pressed);
}

void UITableView::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    UIScrollView::touchesCancelled(touches, event);
    if (!m_pressedRow)
        return;
    if (auto cell = cellForRowAtIndexPath(*m_pressedRow))
        cell->setHighlighted(false, false);
    m_pressedRow.reset();
}

// --- Row actions ---

CGRect UITableView::cellFrame(const NSIndexPath& indexPath) const
{
    CGRect frame = rectForRowAtIndexPath(indexPath);
    if (m_rowActionStrip && m_rowActionStrip->row() == indexPath)
        frame.origin.x += m_swipeOffset;
    return frame;
}

void UITableView::willMoveToWindow(UIWindow* window)
{
    UIScrollView::willMoveToWindow(window);
    if (window && !m_rowSwipe) {
        m_rowSwipe = UIPanGestureRecognizer::initWithTarget(sharedFrom(this), &UITableView::handleRowSwipe);
        addGestureRecognizer(m_rowSwipe);
        m_rowDrag = UIPanGestureRecognizer::initWithTarget(sharedFrom(this), &UITableView::handleRowDrag);
        addGestureRecognizer(m_rowDrag);
    }
}

std::vector<std::shared_ptr<UITableViewRowAction>> UITableView::rowActions(const NSIndexPath& indexPath)
{
    auto dataSource = m_dataSource.lock();
    auto delegate = m_tableDelegate.lock();
    if (!dataSource || !delegate || !dataSource->tableViewCanEditRowAtIndexPath(*this, indexPath))
        return {};
    return delegate->tableViewEditActionsForRowAtIndexPath(*this, indexPath).value_or(std::vector<std::shared_ptr<UITableViewRowAction>> {});
}

std::optional<NSIndexPath> UITableView::rowToSwipe(UIPanGestureRecognizer& pan)
{
    if (m_editing)
        return std::nullopt;
    const CGPoint moved = pan.translationInView(this);
    if (moved.x >= 0 || std::abs(moved.x) <= std::abs(moved.y))
        return std::nullopt;
    const CGPoint now = pan.locationInView(this);
    auto row = indexPathForRowAtPoint(CGPointMake(now.x - moved.x, now.y - moved.y));
    if (!row || rowActions(*row).empty())
        return std::nullopt;
    return row;
}

bool UITableView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    if (m_rowSwipe && &recognizer == m_rowSwipe.get())
        return rowToSwipe(*m_rowSwipe).has_value();
    if (m_rowDrag && &recognizer == m_rowDrag.get())
        return rowToDrag(*m_rowDrag).has_value();
    // A drag that starts on a grip moves the row, not the content.
    if (auto scroll = panGestureRecognizer(); &recognizer == scroll.get() && rowToDrag(*scroll))
        return false;
    // A sideways swipe on a row with actions is the row's, not the scroll's.
    if (auto scroll = panGestureRecognizer(); m_rowSwipe && &recognizer == scroll.get() && !scrollsHorizontally() && rowToSwipe(*scroll))
        return false;
    return UIScrollView::gestureRecognizerShouldBegin(recognizer);
}

void UITableView::handleRowSwipe(UIPanGestureRecognizer* pan)
{
    if (!pan)
        return;
    switch (pan->state()) {
    case UIGestureRecognizerState::Began: {
        hideRowActions();
        auto row = rowToSwipe(*pan);
        if (!row)
            return;
        m_rowActionStrip = std::make_shared<UITableViewRowActionStrip>(*row, rowActions(*row), rectForRowAtIndexPath(*row).height());
        const CGRect rowRect = rectForRowAtIndexPath(*row);
        const CGFloat width = m_rowActionStrip->totalWidth();
        m_rowActionStrip->setFrame(CGRectMake(rowRect.maxX() - width, rowRect.minY(), width, rowRect.height()));
        auto cell = cellForRowAtIndexPath(*row);
        if (cell)
            insertSubviewBelowSubview(m_rowActionStrip, cell.get());
        else
            addSubview(m_rowActionStrip);
        setSwipeOffset(pan->translationInView(this).x);
        break;
    }
    case UIGestureRecognizerState::Changed:
        if (m_rowActionStrip)
            setSwipeOffset(pan->translationInView(this).x);
        break;
    case UIGestureRecognizerState::Ended:
        if (!m_rowActionStrip)
            return;
        // Past half the buttons it stays open, else it slides back.
        if (m_swipeOffset < -m_rowActionStrip->totalWidth() / 2)
            setSwipeOffset(-m_rowActionStrip->totalWidth());
        else
            hideRowActions();
        break;
    default:
        hideRowActions();
        break;
    }
}

void UITableView::setSwipeOffset(CGFloat offset)
{
    if (!m_rowActionStrip)
        return;
    m_swipeOffset = std::clamp(offset, -m_rowActionStrip->totalWidth(), CGFloat(0));
    if (auto cell = cellForRowAtIndexPath(m_rowActionStrip->row()))
        cell->setFrame(cellFrame(m_rowActionStrip->row()));
}

void UITableView::hideRowActions()
{
    if (!m_rowActionStrip)
        return;
    auto strip = std::move(m_rowActionStrip);
    m_swipeOffset = 0;
    strip->removeFromSuperview();
    if (auto cell = cellForRowAtIndexPath(strip->row()))
        cell->setFrame(rectForRowAtIndexPath(strip->row()));
}

// --- Moving rows by their grips ---

void UITableView::configureEditing(UITableViewCell& cell, const NSIndexPath& indexPath)
{
    cell.setShowsEditControl(m_editing && showsEditControlForRow(indexPath));
    auto dataSource = m_dataSource.lock();
    cell.setShowsReorderControl(m_editing && dataSource && dataSource->tableViewCanMoveRowAtIndexPath(*this, indexPath));
    auto delegate = m_tableDelegate.lock();
    cell.setShouldIndentWhileEditing(!delegate || delegate->tableViewShouldIndentWhileEditingRowAtIndexPath(*this, indexPath));
}

std::optional<NSIndexPath> UITableView::rowToDrag(UIPanGestureRecognizer& pan)
{
    if (!m_editing)
        return std::nullopt;
    const CGPoint moved = pan.translationInView(this);
    const CGPoint now = pan.locationInView(this);
    const CGPoint start = CGPointMake(now.x - moved.x, now.y - moved.y);
    for (const auto& [path, cell] : m_visibleCells) {
        const auto& grip = cell->reorderControl();
        if (grip && CGRectContainsPoint(grip->convertRectToView(grip->bounds(), this), start))
            return path;
    }
    return std::nullopt;
}

NSIndexPath UITableView::proposedDropPlace(const NSIndexPath& from, CGPoint point) const
{
    if (auto row = indexPathForRowAtPoint(point))
        return *row;
    // Above a section's rows: its first place; below them (or on its footer): its last place,
    // which for another section is after its last row.
    const long section = std::clamp(sectionAtY(point.y), 0L, std::max(0L, numberOfSections() - 1));
    if (!m_sections.empty() && point.y < m_sections[section].rowsTop())
        return { section, 0 };
    return { section, std::max(0L, numberOfRowsInSection(section) - (section == from.section ? 1 : 0)) };
}

void UITableView::handleRowDrag(UIPanGestureRecognizer* pan)
{
    if (!pan)
        return;
    switch (pan->state()) {
    case UIGestureRecognizerState::Began:
        m_draggedRow = rowToDrag(*pan);
        if (m_draggedRow)
            if (auto cell = cellForRowAtIndexPath(*m_draggedRow))
                bringSubviewToFront(cell.get());
        [[fallthrough]];
    case UIGestureRecognizerState::Changed:
        if (m_draggedRow) {
            if (auto cell = cellForRowAtIndexPath(*m_draggedRow)) {
                CGRect frame = rectForRowAtIndexPath(*m_draggedRow);
                frame.origin.y += pan->translationInView(this).y;
                cell->setFrame(frame);
            }
        }
        break;
    case UIGestureRecognizerState::Ended: {
        if (!m_draggedRow)
            return;
        const NSIndexPath from = *m_draggedRow;
        m_draggedRow.reset();
        NSIndexPath to = proposedDropPlace(from, pan->locationInView(this));
        if (auto delegate = m_tableDelegate.lock())
            to = delegate->tableViewTargetIndexPathForMoveFromRowAtIndexPathToProposedIndexPath(*this, from, to).value_or(to);
        auto dataSource = m_dataSource.lock();
        if (to == from || !dataSource) {
            rebuild();
            return;
        }
        dataSource->tableViewMoveRowAtIndexPathToIndexPath(*this, from, to);
        moveRowAtIndexPath(from, to);
        break;
    }
    default:
        if (m_draggedRow) {
            m_draggedRow.reset();
            rebuild();
        }
        break;
    }
}
