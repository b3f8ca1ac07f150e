#pragma once

#include "NSIndexPath.h"
#include "UIReusePool.h"
#include "UIScrollView.h"
#include "UITableViewCell.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UITableViewRowGeometry.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

class ClassInfo;
class UIColor;
class UITableViewRowActionStrip;
class UITableViewRowMover;
class UITableViewSwipeActions;

enum class UITableViewStyle { Plain = 0, Grouped = 1 };
enum class UITableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class UITableViewRowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5, Middle = 6, Automatic = 100 };
enum class UITableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };

// A vertical list of sections of rows. Only the rows inside the bounds have cells; cells that
// scroll out go back to a pool by reuse identifier, and the data source dequeues them for the
// rows that scroll in. Heights come from the delegate where it answers, else from the table's
// properties. Plain tables keep a section's header at the top while its rows pass under it.
// Collaborators hold the row geometry, the swipe actions and moving rows by their grips.
class UITableView : public UIScrollView {
public:
    using CellFactory = UIReusePool<UITableViewCell>::Factory;

    static constexpr CGFloat kDefaultRowHeight = 44;

    static std::shared_ptr<UITableView> make(const CGRect& frame = CGRectZero, UITableViewStyle style = UITableViewStyle::Plain)
    {
        return std::make_shared<UITableView>(frame, style);
    }
    explicit UITableView(const CGRect& frame = CGRectZero, UITableViewStyle style = UITableViewStyle::Plain);
    ~UITableView() override;

    UITableViewStyle style() const { return m_style; }
    std::shared_ptr<UITableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource);
    std::shared_ptr<UITableViewDelegate> delegate() const { return m_tableDelegate.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate);

    // --- Metrics and look ---
    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat height);
    CGFloat sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(CGFloat height);
    CGFloat sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(CGFloat height);
    UITableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style);
    UIEdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(UIEdgeInsets inset);
    // Above the first section and below the last; their heights are their frames'.
    const std::shared_ptr<UIView>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<UIView> view);
    const std::shared_ptr<UIView>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<UIView> view);
    // Fills the bounds behind everything and does not scroll.
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView> view);

    // --- Cells ---
    template<typename T>
    void registerClass(const std::string& identifier)
    {
        static_assert(std::is_base_of_v<UITableViewCell, T>, "table cells");
        registerCellFactory(identifier, [](const std::string& reuseIdentifier) -> std::shared_ptr<UITableViewCell> {
            if constexpr (std::is_constructible_v<T, UITableViewCellStyle, std::optional<std::string>>) {
                return std::make_shared<T>(UITableViewCellStyle::Default, reuseIdentifier);
            } else {
                auto cell = std::make_shared<T>();
                cell->setReuseIdentifier(reuseIdentifier);
                return cell;
            }
        });
    }
    // A class looked up by name; nothing is registered for a class that is not a cell.
    void registerClass(const ClassInfo* cellClass, const std::string& identifier);
    void registerCellFactory(const std::string& identifier, CellFactory factory);
    // A pooled cell (after its prepareForReuse), else a new one of the registered class, else none.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // As above, but never none: an unregistered identifier gives a default-style cell.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier, const NSIndexPath& indexPath);

    // --- Data ---
    // Asks the data source again for everything; clears the selection.
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void moveRowAtIndexPath(const NSIndexPath& from, const NSIndexPath& to);
    void reloadSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    void insertSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    void deleteSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    // Changes between these two are applied together at the end.
    void beginUpdates();
    void endUpdates();
    long numberOfSections() const { return m_geometry.numberOfSections(); }
    long numberOfRowsInSection(long section) const;

    // --- Geometry (content coordinates) ---
    CGRect rectForSection(long section) const;
    CGRect rectForHeaderInSection(long section) const;
    CGRect rectForFooterInSection(long section) const;
    CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath) const;
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point) const;
    std::vector<NSIndexPath> indexPathsForRowsInRect(const CGRect& rect) const;
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell& cell) const;
    // Only rows that have a cell now (visible ones).
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath) const;
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
    std::vector<NSIndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<UIView> headerViewForSection(long section) const;
    std::shared_ptr<UIView> footerViewForSection(long section) const;
    void scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position, bool animated);

    // --- Selection and editing ---
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows);
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows);
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows);
    bool allowsMultipleSelectionDuringEditing() const { return m_allowsMultipleSelectionDuringEditing; }
    void setAllowsMultipleSelectionDuringEditing(bool allows);
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { setEditing(editing, false); }
    // Entering or leaving editing clears the selection.
    void setEditing(bool editing, bool animated);
    // Selecting from code tells the delegate nothing; in single selection it replaces the selection.
    void selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated, UITableViewScrollPosition position);
    void deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated);
    std::optional<NSIndexPath> indexPathForSelectedRow() const;
    // Nothing (not an empty list) when no row is selected.
    std::optional<std::vector<NSIndexPath>> indexPathsForSelectedRows() const;

    // --- Row actions: a row swiped left uncovers the delegate's buttons ---
    // The uncovered buttons, or null while no row shows them.
    const std::shared_ptr<UITableViewRowActionStrip>& rowActionStrip() const;
    // Slides the row back over its buttons.
    void hideRowActions();

    void layoutSubviews() override;
    void willMoveToWindow(UIWindow* window) override;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    void contentOffsetDidChange() override;

private:
    // It reads the visible cells and the geometry, and rebuilds after a drop that moves nothing.
    friend class UITableViewRowMover;

    void rebuild();
    void scheduleRebuild();
    void computeGeometry();
    CGFloat headerHeightForSection(long section);
    CGFloat footerHeightForSection(long section);
    void tile();
    void tileCells(const CGRect& visible);
    void tileHeadersAndFooters(const CGRect& visible);
    void recycleCell(const NSIndexPath& indexPath, const std::shared_ptr<UITableViewCell>& cell);
    void recycleEverything();
    std::shared_ptr<UITableViewCell> makeCell(const NSIndexPath& indexPath);
    void configureCell(UITableViewCell& cell, const NSIndexPath& indexPath);
    std::shared_ptr<UIView> makeHeaderFooter(long section, bool header);
    CGRect stickyHeaderFrame(long section) const;
    bool showsEditControlForRow(const NSIndexPath& indexPath);
    bool selectionAllowedNow() const;
    bool multipleSelectionNow() const;
    void tapRow(const NSIndexPath& indexPath);
    void setRowSelected(const NSIndexPath& indexPath, bool selected, bool animated);
    void clearSelection(bool notify);
    void shiftSelection(long section, long fromRow, long delta);
    void shiftSelectedSections(long fromSection, long delta);
    // The row's place, moved aside while it shows its actions.
    CGRect cellFrame(const NSIndexPath& indexPath) const;
    void configureEditing(UITableViewCell& cell, const NSIndexPath& indexPath);

    UITableViewStyle m_style;
    std::weak_ptr<UITableViewDataSource> m_dataSource;
    std::weak_ptr<UITableViewDelegate> m_tableDelegate;
    CGFloat m_rowHeight { kDefaultRowHeight };
    CGFloat m_sectionHeaderHeight;
    CGFloat m_sectionFooterHeight;
    UITableViewCellSeparatorStyle m_separatorStyle { UITableViewCellSeparatorStyle::SingleLine };
    UIEdgeInsets m_separatorInset { 0, UITableViewCell::kMargin, 0, 0 };
    std::shared_ptr<UIView> m_tableHeaderView;
    std::shared_ptr<UIView> m_tableFooterView;
    std::shared_ptr<UIView> m_backgroundView;

    UIReusePool<UITableViewCell> m_reusePool;
    UITableViewRowGeometry m_geometry;
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> m_visibleCells;
    std::map<long, std::shared_ptr<UIView>> m_headerViews;
    std::map<long, std::shared_ptr<UIView>> m_footerViews;
    std::set<NSIndexPath> m_selectedRows;
    std::optional<NSIndexPath> m_pressedRow;
    std::shared_ptr<UITableViewSwipeActions> m_swipeActions;
    std::shared_ptr<UITableViewRowMover> m_rowMover;

    bool m_loaded { false };
    bool m_needsRebuild { true };
    int m_updateDepth { 0 };
    bool m_tiling { false };
    CGFloat m_laidOutWidth { -1 };
    bool m_allowsSelection { true };
    bool m_allowsMultipleSelection { false };
    bool m_allowsSelectionDuringEditing { false };
    bool m_allowsMultipleSelectionDuringEditing { false };
    bool m_editing { false };
};
