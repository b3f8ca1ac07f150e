/*
 * Shows a data source's items by asking the layout which elements lie in the bounds and keeping
 * views for those alone. Setters and invalidation mostly raise flags; prepare() lowers them by
 * counting the items, preparing the layout and taking its content size. tile() then compares the
 * layout's answer with the two maps of visible views, recycles what left and asks the data source
 * for what came in. It has to follow prepare(), because it drops cells that lie outside the
 * counted items. Touches remember a pressed item, and lifting on that same item turns into a
 * selection change and delegate calls.
 */
#include "UICollectionView.h"

#include "UITouch.h"

#include <algorithm>

// A null layout is replaced by a plain one and setCollectionViewLayout() refuses null, so the
// other methods use m_layout without a check.
UICollectionView::UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout)
    : UIScrollView(frame)
    , m_layout(layout ? std::move(layout) : std::make_shared<UICollectionViewLayout>())
{
    m_layout->setCollectionView(this);
}

UICollectionView::~UICollectionView()
{
    // The layout is shared and can outlive this view or be attached to another one by now. Its
    // back pointer is cleared only while it still names this view, so another view's link is left
    // alone.
    if (m_layout && m_layout->collectionView() == this)
        m_layout->setCollectionView(nullptr);
}

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout)
{
    // Setting the same layout again does nothing, so the visible views stay and nothing is
    // prepared again.
    if (!layout || layout == m_layout)
        return;
    if (m_layout->collectionView() == this)
        m_layout->setCollectionView(nullptr);
    m_layout = std::move(layout);
    m_layout->setCollectionView(this);
    // With the visible maps emptied, the next tile() asks the data source for each cell again
    // instead of moving the old ones. The selection is kept, since the items are the same.
    recycleEverything();
    layoutDidInvalidate();
}

void UICollectionView::setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource)
{
    m_dataSource = dataSource;
    // Nothing is read from the source yet. The next prepare() counts it, whether a layout pass or
    // an item query gets there first.
    m_needsReload = true;
    setNeedsLayout();
}

void UICollectionView::setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate)
{
    m_collectionDelegate = delegate;
    // The same object also serves as the scroll view's delegate, so scrolling callbacks reach it
    // through the base class.
    UIScrollView::setDelegate(delegate);
    // Flow layouts read sizes from the delegate.
    layoutDidInvalidate();
}

void UICollectionView::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        m_backgroundView->setFrame(bounds());
        // Index 0 puts it behind the other subviews, and tile() inserts cells from index 1 while
        // it exists.
        insertSubview(m_backgroundView, 0);
    }
}

// --- Views ---

void UICollectionView::registerFactory(const std::string& key, CellFactory factory)
{
    m_reusePool.registerFactory(key, std::move(factory));
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeue(const std::string& key, const std::string& identifier)
{
    return m_reusePool.dequeue(key, identifier);
}

// A pending reload or prepare means the layout's attributes may belong to old data, so the cell
// then comes unsized. tile() applies the attributes once more before it inserts the cell.
std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier, const NSIndexPath& indexPath)
{
    // The cast also gives null for a view that is not a cell, which then takes the same path as an
    // empty result.
    auto cell = std::dynamic_pointer_cast<UICollectionViewCell>(dequeue(cellKey(identifier), identifier));
    if (!cell) {
        cell = UICollectionViewCell::make();
        // The identifier is what recycleCell() later builds the pool key from; without it the cell
        // would not be pooled.
        cell->setReuseIdentifier(identifier);
    }
    // The cell comes sized for its place, so the data source lays its content out in it.
    if (!m_needsReload && !m_needsPrepare)
        if (auto attributes = m_layout->layoutAttributesForItemAtIndexPath(indexPath))
            cell->takeLayoutAttributes(*attributes);
    return cell;
}

// The index path is not used: tile() places the view after the data source has returned it.
std::shared_ptr<UICollectionReusableView> UICollectionView::dequeueReusableSupplementaryViewOfKind(const std::string& kind,
    const std::string& identifier, const NSIndexPath&)
{
    if (auto view = dequeue(supplementaryKey(kind, identifier), identifier))
        return view;
    auto view = std::make_shared<UICollectionReusableView>();
    view->setReuseIdentifier(identifier);
    return view;
}

// --- Data and layout ---

void UICollectionView::reloadData()
{
    m_needsReload = true;
    // Index paths may name other items after a reload, so the selection and the pressed item are
    // dropped.
    m_selectedItems.clear();
    m_pressedItem.reset();
    // Old views go to the pool before tile() runs, so it finds nothing visible and can reuse them
    // for the new items. Unlike invalidation, the work is done here at once, and the new counts
    // can be read on return.
    recycleEverything();
    prepare();
    tile();
}

long UICollectionView::numberOfItemsInSection(long section) const
{
    // Checks against the counts from the last prepare(), not the live source. With counts of 3 and
    // 5, section 1 gives 5 and section 2 gives 0.
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_itemCounts[section];
}

void UICollectionView::layoutDidInvalidate()
{
    // Just marks the layout, so several invalidations before the next layout pass cost one
    // prepare().
    m_needsPrepare = true;
    setNeedsLayout();
}

void UICollectionView::prepare()
{
    if (m_needsReload) {
        // Lowered before the source is asked, so a query by the source that leads back to
        // prepare() does not start a second count.
        m_needsReload = false;
        m_itemCounts.clear();
        if (auto dataSource = m_dataSource.lock()) {
            // A negative count is taken as 0, for sections here and for items below. Without a
            // data source there are no sections.
            const long sections = std::max(0L, dataSource->numberOfSectionsInCollectionView(*this));
            m_itemCounts.reserve(sections);
            for (long s = 0; s < sections; ++s)
                m_itemCounts.push_back(std::max(0L, dataSource->collectionViewNumberOfItemsInSection(*this, s)));
        }
    }
    // Lowered before the layout is called, so an invalidation made during prepareLayout() raises
    // it again and is not lost. The content size is read last because it depends on the prepared
    // layout.
    m_needsPrepare = false;
    m_preparedSize = bounds().size;
    m_layout->prepareLayout();
    setContentSize(m_layout->collectionViewContentSize());
}

void UICollectionView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    // A changed size counts only if the layout agrees. Scroll steps are asked about in
    // contentOffsetDidChange(), which makes no size test.
    if (m_needsReload || m_needsPrepare || (bounds().size != m_preparedSize && m_layout->shouldInvalidateLayoutForBoundsChange(bounds())))
        prepare();
    tile();
}

void UICollectionView::contentOffsetDidChange()
{
    // A pending reload is left to the layout pass, and an offset change made while tiling must not
    // prepare the layout under the running pass.
    if (m_needsReload || m_tiling)
        return;
    if (m_needsPrepare || m_layout->shouldInvalidateLayoutForBoundsChange(bounds()))
        prepare();
    tile();
}

CGPoint UICollectionView::targetContentOffsetForProposedContentOffset(CGPoint proposed, CGPoint velocity)
{
    return m_layout->targetContentOffsetForProposedContentOffset(proposed, velocity);
}

void UICollectionView::tile()
{
    // Data source and delegate calls below can cause a scroll or layout that leads back here. A
    // nested pass would change the visible maps while this one walks them.
    if (m_tiling)
        return;
    m_tiling = true;
    const CGRect visible = bounds();
    if (m_backgroundView)
        m_backgroundView->setFrame(visible);
    // Locked once, so both objects stay alive until the pass ends.
    auto dataSource = m_dataSource.lock();
    auto delegate = m_collectionDelegate.lock();
    // Keyed by path, so if the layout lists an item twice the later attributes win.
    std::map<NSIndexPath, std::shared_ptr<UICollectionViewLayoutAttributes>> cells;
    std::map<SupplementaryKey, std::shared_ptr<UICollectionViewLayoutAttributes>> supplementaries;
    for (const auto& attributes : m_layout->layoutAttributesForElementsInRect(visible)) {
        if (!attributes)
            continue;
        const NSIndexPath& path = attributes->indexPath();
        if (attributes->representedElementCategory() == UICollectionElementCategory::Cell) {
            // Layouts may list items the data source no longer has.
            if (path.row >= 0 && path.row < numberOfItemsInSection(path.section))
                cells[path] = attributes;
        } else if (attributes->representedElementCategory() == UICollectionElementCategory::SupplementaryView && attributes->representedElementKind()) {
            // Elements of other categories, and supplementary ones without a kind, are left out
            // and get no view.
            supplementaries[{ *attributes->representedElementKind(), path }] = attributes;
        }
    }

    // Leaving views are recycled before new ones are requested, so the pool can hand them back in
    // the same pass. When rows 0 to 4 become rows 1 to 5, row 0's cell can serve row 5 if the
    // identifier matches.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (cells.contains(it->first)) {
            ++it;
            continue;
        }
        // The cell and its path are copied out because erase destroys the map entry holding them.
        // Erasing first also means the delegate no longer finds the cell among the visible ones.
        auto cell = it->second;
        const NSIndexPath path = it->first;
        it = m_visibleCells.erase(it);
        recycleCell(path, cell);
    }
    for (auto it = m_visibleSupplementaries.begin(); it != m_visibleSupplementaries.end();) {
        if (supplementaries.contains(it->first)) {
            ++it;
            continue;
        }
        auto view = it->second;
        const std::string kind = it->first.first;
        it = m_visibleSupplementaries.erase(it);
        view->removeFromSuperview();
        if (view->reuseIdentifier())
            recycle(supplementaryKey(kind, *view->reuseIdentifier()), view);
    }

    // New cells go in just above the background view, and so below the supplementary views, which
    // are added on top. The z position from the attributes can still change what is drawn in
    // front.
    const std::size_t firstContentIndex = m_backgroundView ? 1 : 0;
    for (const auto& [path, attributes] : cells) {
        auto it = m_visibleCells.find(path);
        if (it != m_visibleCells.end()) {
            // A cell that stays is moved but not requested again, so its content remains as the
            // data source left it.
            it->second->takeLayoutAttributes(*attributes);
            continue;
        }
        std::shared_ptr<UICollectionViewCell> cell = dataSource ? dataSource->collectionViewCellForItemAtIndexPath(*this, path) : nullptr;
        // A data source that gives no cell gets an empty one rather than a hole.
        if (!cell)
            cell = UICollectionViewCell::make();
        cell->takeLayoutAttributes(*attributes);
        // Set both ways, because a reused cell may still carry the selection of its former item.
        cell->setSelected(m_selectedItems.contains(path));
        // Recorded before the delegate is told, so cellForItemAtIndexPath() already finds the cell
        // during that call.
        m_visibleCells.emplace(path, cell);
        insertSubview(cell, firstContentIndex);
        if (delegate)
            delegate->collectionViewWillDisplayCellForItemAtIndexPath(*this, *cell, path);
    }
    for (const auto& [key, attributes] : supplementaries) {
        auto it = m_visibleSupplementaries.find(key);
        if (it != m_visibleSupplementaries.end()) {
            it->second->takeLayoutAttributes(*attributes);
            continue;
        }
        auto view = dataSource ? dataSource->collectionViewViewForSupplementaryElementOfKindAtIndexPath(*this, key.first, key.second) : nullptr;
        // Unlike a cell, a missing supplementary view is left out. It is not recorded, so the
        // source is asked again on the next pass.
        if (!view)
            continue;
        view->takeLayoutAttributes(*attributes);
        m_visibleSupplementaries.emplace(key, view);
        addSubview(view);
    }
    m_tiling = false;
}

void UICollectionView::recycle(const std::string& poolKey, const std::shared_ptr<UICollectionReusableView>& view)
{
    m_reusePool.recycle(poolKey, view);
}

// The delegate hears of the cell before it enters the pool, where it becomes free for another
// item. A cell without an identifier is not pooled and goes away with its last owner.
void UICollectionView::recycleCell(const NSIndexPath& indexPath, const std::shared_ptr<UICollectionViewCell>& cell)
{
    cell->removeFromSuperview();
    if (auto delegate = m_collectionDelegate.lock())
        delegate->collectionViewDidEndDisplayingCellForItemAtIndexPath(*this, *cell, indexPath);
    if (cell->reuseIdentifier())
        recycle(cellKey(*cell->reuseIdentifier()), cell);
}

void UICollectionView::recycleEverything()
{
    // The maps are moved out first so that delegate calls in the loop see no visible cells and
    // cannot disturb the iteration. The clear() is needed because a moved-from map is not
    // guaranteed to be empty.
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (const auto& [path, cell] : cells)
        recycleCell(path, cell);
    auto supplementaries = std::move(m_visibleSupplementaries);
    m_visibleSupplementaries.clear();
    for (const auto& [key, view] : supplementaries) {
        view->removeFromSuperview();
        if (view->reuseIdentifier())
            recycle(supplementaryKey(key.first, *view->reuseIdentifier()), view);
    }
}

// --- Items ---

std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point)
{
    if (m_needsReload || m_needsPrepare)
        prepare();
    std::shared_ptr<UICollectionViewLayoutAttributes> best;
    // Asks for a 1 by 1 rectangle centred on the point: (10, 20) gives one starting at (9.5,
    // 19.5). Its hits can miss the point itself, hence the exact test below.
    for (const auto& attributes : m_layout->layoutAttributesForElementsInRect(CGRectMake(point.x - 0.5, point.y - 0.5, 1, 1))) {
        if (!attributes || attributes->representedElementCategory() != UICollectionElementCategory::Cell || attributes->isHidden())
            continue;
        if (!CGRectContainsPoint(attributes->frame(), point))
            continue;
        // The highest z index wins, and on a tie the element the layout lists later.
        if (!best || attributes->zIndex() >= best->zIndex())
            best = attributes;
    }
    if (!best)
        return std::nullopt;
    return best->indexPath();
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell) const
{
    for (const auto& [path, visible] : m_visibleCells)
        if (visible.get() == &cell)
            return path;
    return std::nullopt;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const NSIndexPath& indexPath) const
{
    // An item outside the tiled area has no cell, so null does not mean that the item is missing.
    auto it = m_visibleCells.find(indexPath);
    return it == m_visibleCells.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const
{
    std::vector<std::shared_ptr<UICollectionViewCell>> cells;
    for (const auto& [path, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() const
{
    std::vector<NSIndexPath> paths;
    for (const auto& [path, cell] : m_visibleCells)
        paths.push_back(path);
    return paths;
}

std::vector<std::shared_ptr<UICollectionReusableView>> UICollectionView::visibleSupplementaryViewsOfKind(const std::string& kind) const
{
    std::vector<std::shared_ptr<UICollectionReusableView>> views;
    for (const auto& [key, view] : m_visibleSupplementaries)
        if (key.first == kind)
            views.push_back(view);
    return views;
}

std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionView::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath)
{
    if (m_needsReload || m_needsPrepare)
        prepare();
    return m_layout->layoutAttributesForItemAtIndexPath(indexPath);
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& indexPath, UICollectionViewScrollPosition position, bool animated)
{
    auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes)
        return;
    const CGRect frame = attributes->frame();
    const UIEdgeInsets inset = adjustedContentInset();
    const CGSize size = bounds().size;
    // Starts from the current offset, so an axis without a flag does not move.
    CGPoint offset = contentOffset();
    // The first matching flag on an axis wins, so Top with Bottom acts as Top. Take an item from y
    // 500 to 600, a height of 600 and insets of 20 and 80. Top gives 480, centred gives 550 - 250
    // - 20 = 280, and Bottom gives 600 - 600 + 80 = 80.
    if (position & UICollectionViewScrollPositionTop)
        offset.y = frame.minY() - inset.top;
    else if (position & UICollectionViewScrollPositionCenteredVertically)
        offset.y = frame.midY() - (size.height - inset.top - inset.bottom) / 2 - inset.top;
    else if (position & UICollectionViewScrollPositionBottom)
        offset.y = frame.maxY() - size.height + inset.bottom;
    if (position & UICollectionViewScrollPositionLeft)
        offset.x = frame.minX() - inset.left;
    else if (position & UICollectionViewScrollPositionCenteredHorizontally)
        offset.x = frame.midX() - (size.width - inset.left - inset.right) / 2 - inset.left;
    else if (position & UICollectionViewScrollPositionRight)
        offset.x = frame.maxX() - size.width + inset.right;
    if (position == UICollectionViewScrollPositionNone) {
        scrollRectToVisible(frame, animated);
        return;
    }
    const CGPoint minimum = minimumContentOffset();
    const CGPoint maximum = maximumContentOffset();
    // Clamping keeps the scroll in range, so an item near either end may not reach the place asked
    // for. With a maximum of 700, a wanted 950 becomes 700.
    setContentOffset({ std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y) }, animated);
}

// --- Selection ---

void UICollectionView::setItemSelected(const NSIndexPath& indexPath, bool selected)
{
    // The set is the record of the selection. A cell off screen needs no update, since tile()
    // reads the set when the item comes into view.
    if (selected)
        m_selectedItems.insert(indexPath);
    else
        m_selectedItems.erase(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(selected);
}

void UICollectionView::selectItemAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated, UICollectionViewScrollPosition position)
{
    if (!m_allowsMultipleSelection || !indexPath) {
        // Iterates over a copy because setItemSelected() erases from the set itself.
        const std::set<NSIndexPath> selected = m_selectedItems;
        for (const NSIndexPath& path : selected)
            setItemSelected(path, false);
    }
    // By now single selection has been cleared, so an index path out of range leaves nothing
    // selected in that mode.
    if (!indexPath || indexPath->row < 0 || indexPath->row >= numberOfItemsInSection(indexPath->section))
        return;
    setItemSelected(*indexPath, true);
    if (position != UICollectionViewScrollPositionNone)
        scrollToItemAtIndexPath(*indexPath, position, animated);
}

void UICollectionView::deselectItemAtIndexPath(const NSIndexPath& indexPath, bool)
{
    setItemSelected(indexPath, false);
}

void UICollectionView::tapItem(const NSIndexPath& indexPath)
{
    auto delegate = m_collectionDelegate.lock();
    // In multiple selection a second tap deselects, and the delegate is told without being asked
    // first.
    if (m_allowsMultipleSelection && m_selectedItems.contains(indexPath)) {
        setItemSelected(indexPath, false);
        if (delegate)
            delegate->collectionViewDidDeselectItemAtIndexPath(*this, indexPath);
        return;
    }
    // Asked before anything changes, so a refusal leaves the old selection in place.
    if (delegate && !delegate->collectionViewShouldSelectItemAtIndexPath(*this, indexPath))
        return;
    if (!m_allowsMultipleSelection) {
        const std::set<NSIndexPath> others = m_selectedItems;
        for (const NSIndexPath& path : others) {
            // The tapped item is not deselected first. Tapping the selected item again therefore
            // reports just another selection.
            if (path == indexPath)
                continue;
            setItemSelected(path, false);
            if (delegate)
                delegate->collectionViewDidDeselectItemAtIndexPath(*this, path);
        }
    }
    setItemSelected(indexPath, true);
    if (delegate)
        delegate->collectionViewDidSelectItemAtIndexPath(*this, indexPath);
}

void UICollectionView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    // Read before the base class handles the touch, which may stop the movement. A touch that
    // lands on moving content presses no item.
    const bool wasMoving = isDecelerating() || isScrollAnimating();
    UIScrollView::touchesBegan(touches, event);
    m_pressedItem.reset();
    if (wasMoving || touches.size() != 1 || !m_allowsSelection)
        return;
    auto path = indexPathForItemAtPoint(touches.front()->locationInView(this));
    if (!path)
        return;
    auto delegate = m_collectionDelegate.lock();
    if (delegate && !delegate->collectionViewShouldHighlightItemAtIndexPath(*this, *path))
        return;
    m_pressedItem = path;
    if (auto cell = cellForItemAtIndexPath(*path))
        cell->setHighlighted(true);
}

void UICollectionView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    UIScrollView::touchesEnded(touches, event);
    if (!m_pressedItem)
        return;
    // Copied and reset before the delegate can be called, so no pressed item is left behind while
    // tapItem() runs.
    const NSIndexPath pressed = *m_pressedItem;
    m_pressedItem.reset();
    if (auto cell = cellForItemAtIndexPath(pressed))
        cell->setHighlighted(false);
    // The finger must lift over the item it pressed. A point over no item gives none, which does
    // not equal the pressed path.
    if (!touches.empty() && indexPathForItemAtPoint(touches.front()->locationInView(this)) == pressed)
        tapItem(pressed);
}

void UICollectionView::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    UIScrollView::touchesCancelled(touches, event);
    if (!m_pressedItem)
        return;
    if (auto cell = cellForItemAtIndexPath(*m_pressedItem))
        cell->setHighlighted(false);
    m_pressedItem.reset();
}
