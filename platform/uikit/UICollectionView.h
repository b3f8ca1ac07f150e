/*
 * Declares a scroll view that joins a layout, a data source, a delegate and a pool of reusable
 * views. registerClass() turns a type into a factory stored under a string key, and the dequeue
 * methods look views up by the same key when the data source needs one. Const item queries answer
 * from the views now on screen or the counts already taken, while the non-const ones may prepare
 * the layout first. The private part splits the work into prepare(), which brings counts and
 * layout up to date, and tile(), which matches views to them.
 */
#pragma once

#include "NSIndexPath.h"
#include "UICollectionReusableView.h"
#include "UICollectionViewCell.h"
#include "UICollectionViewDataSource.h"
#include "UICollectionViewDelegate.h"
#include "UICollectionViewLayout.h"
#include "UIReusePool.h"
#include "UIScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

using UICollectionViewScrollPosition = unsigned;
// One bit each, so a vertical and a horizontal position can be combined: Top with Left is 1 + 8 =
// 9. None has no bits and asks scrollToItemAtIndexPath() to do no more than make the item visible.
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionNone = 0;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionTop = 1 << 0;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionCenteredVertically = 1 << 1;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionBottom = 1 << 2;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionLeft = 1 << 3;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionCenteredHorizontally = 1 << 4;
inline constexpr UICollectionViewScrollPosition UICollectionViewScrollPositionRight = 1 << 5;

// Items in sections, placed by a layout object. Only the elements the layout puts inside the
// bounds have views; views that leave go back to pools by reuse identifier. The layout is
// prepared again after it is invalidated and on each scroll step it asks to be.
class UICollectionView : public UIScrollView {
public:
    using CellFactory = UIReusePool<UICollectionReusableView>::Factory;

    static std::shared_ptr<UICollectionView> make(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout)
    {
        return std::make_shared<UICollectionView>(frame, std::move(layout));
    }
    UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout);
    ~UICollectionView() override;

    const std::shared_ptr<UICollectionViewLayout>& collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout);
    // Gives null once the data source has been destroyed, since the view does not keep it alive.
    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource);
    // Flow layout delegates are found here too.
    std::shared_ptr<UICollectionViewDelegate> delegate() const { return m_collectionDelegate.lock(); }
    void setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate);
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view);

    // --- Views ---
    template<typename T>
    void registerClass(const std::string& identifier)
    {
        // Stops a wrong type at compile time; at run time the cast in the dequeue method would
        // quietly give a plain cell.
        static_assert(std::is_base_of_v<UICollectionViewCell, T>, "collection cells");
        registerFactory(cellKey(identifier), factoryFor<T>());
    }
    template<typename T>
    void registerClass(const std::string& kind, const std::string& identifier)
    {
        static_assert(std::is_base_of_v<UICollectionReusableView, T>, "reusable views");
        registerFactory(supplementaryKey(kind, identifier), factoryFor<T>());
    }
    // Never none: an unregistered identifier gives a plain cell (or view).
    std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier, const NSIndexPath& indexPath);
    std::shared_ptr<UICollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind, const std::string& identifier,
        const NSIndexPath& indexPath);

    // --- Data ---
    void reloadData();
    // Reads the counts of the last prepare(), so it is 0 before the first one.
    long numberOfSections() const { return static_cast<long>(m_itemCounts.size()); }
    long numberOfItemsInSection(long section) const;

    // --- Items (content coordinates) ---
    std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point);
    // Finds the cell by address among the visible ones, so a recycled cell gives none.
    std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell& cell) const;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& indexPath) const;
    // Ordered by index path, as the map is, and not by subview order.
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;
    std::vector<NSIndexPath> indexPathsForVisibleItems() const;
    std::vector<std::shared_ptr<UICollectionReusableView>> visibleSupplementaryViewsOfKind(const std::string& kind) const;
    std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath);
    void scrollToItemAtIndexPath(const NSIndexPath& indexPath, UICollectionViewScrollPosition position, bool animated);

    // --- Selection ---
    bool allowsSelection() const { return m_allowsSelection; }
    // Checked when a touch begins, so it stops taps but not selection from code, and it leaves the
    // present selection alone.
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    // Turning this off does not trim a selection of several items; the next selection does.
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    // From code: the delegate hears nothing.
    void selectItemAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated, UICollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const NSIndexPath& indexPath, bool animated);
    // A copy in index path order, not in the order of selection, and it includes items that are
    // off screen.
    std::vector<NSIndexPath> indexPathsForSelectedItems() const { return { m_selectedItems.begin(), m_selectedItems.end() }; }

    // From the layout's invalidateLayout.
    void layoutDidInvalidate();

    void layoutSubviews() override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    // Runs as the offset changes, so views come and go during the scroll without waiting for a
    // layout pass.
    void contentOffsetDidChange() override;
    CGPoint targetContentOffsetForProposedContentOffset(CGPoint proposed, CGPoint velocity) override;

private:
    using SupplementaryKey = std::pair<std::string, NSIndexPath>;

    // The factory captures nothing and builds a T with no arguments, so T needs a default
    // constructor. It stamps the identifier on the view so that it can find its way back to the
    // pool.
    template<typename T>
    static CellFactory factoryFor()
    {
        return [](const std::string& identifier) -> std::shared_ptr<UICollectionReusableView> {
            auto view = std::make_shared<T>();
            view->setReuseIdentifier(identifier);
            return view;
        };
    }
    static std::string cellKey(const std::string& identifier) { return "cell\n" + identifier; }
    // The newline keeps the two parts apart, so "ab" with "c" gives a different key from "a" with
    // "bc". Registering, dequeuing and recycling must build the key in this same way or views
    // would not be found again.
    static std::string supplementaryKey(const std::string& kind, const std::string& identifier) { return kind + "\n" + identifier; }
    void registerFactory(const std::string& key, CellFactory factory);
    std::shared_ptr<UICollectionReusableView> dequeue(const std::string& key, const std::string& identifier);

    void prepare();
    void tile();
    void recycle(const std::string& poolKey, const std::shared_ptr<UICollectionReusableView>& view);
    void recycleCell(const NSIndexPath& indexPath, const std::shared_ptr<UICollectionViewCell>& cell);
    void recycleEverything();
    // The single place that adds or removes one selected item, keeping the set and the visible
    // cell in step. It tells the delegate nothing; tapItem() does that.
    void setItemSelected(const NSIndexPath& indexPath, bool selected);
    void tapItem(const NSIndexPath& indexPath);

    std::shared_ptr<UICollectionViewLayout> m_layout;
    // Weak, as is the delegate, so an owner that holds this view and also serves as its source
    // forms no cycle.
    std::weak_ptr<UICollectionViewDataSource> m_dataSource;
    std::weak_ptr<UICollectionViewDelegate> m_collectionDelegate;
    std::shared_ptr<UIView> m_backgroundView;
    UIReusePool<UICollectionReusableView> m_reusePool;
    // One entry per section: 3, 0, 5 means three sections, the middle one empty.
    std::vector<long> m_itemCounts;
    // A view is listed in these two maps while it is on screen; tile() and recycleEverything()
    // take it out before pooling it.
    std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> m_visibleCells;
    std::map<SupplementaryKey, std::shared_ptr<UICollectionReusableView>> m_visibleSupplementaries;
    std::set<NSIndexPath> m_selectedItems;
    // Set from a touch's start until it ends or is cancelled, and absent if the delegate refused
    // the highlight.
    std::optional<NSIndexPath> m_pressedItem;
    // The bounds size at the last prepare(), which layoutSubviews() compares with the present one.
    CGSize m_preparedSize;
    // Both flags start true so that the first layout pass counts the items and prepares the
    // layout. A reload also includes a prepare, while a prepare alone keeps the counts.
    bool m_needsReload { true };
    bool m_needsPrepare { true };
    // True while tile() runs, to turn away nested calls.
    bool m_tiling { false };
    bool m_allowsSelection { true };
    bool m_allowsMultipleSelection { false };
};
