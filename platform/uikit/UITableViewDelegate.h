#pragma once

#include "NSIndexPath.h"
#include "UIScrollViewDelegate.h"
#include "UITableViewCell.h"

#include <memory>
#include <optional>
#include <vector>

class UITableView;
class UITableViewRowAction;
class UIView;

// Every method is optional. Where a table behaves differently when a method is absent, the
// default answers std::nullopt (or no view) and the table falls back to its own properties.
class UITableViewDelegate : public UIScrollViewDelegate {
public:
    virtual std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView&, const NSIndexPath&) { return std::nullopt; }
    virtual std::optional<CGFloat> tableViewHeightForHeaderInSection(UITableView&, long) { return std::nullopt; }
    virtual std::optional<CGFloat> tableViewHeightForFooterInSection(UITableView&, long) { return std::nullopt; }
    virtual std::shared_ptr<UIView> tableViewViewForHeaderInSection(UITableView&, long) { return nullptr; }
    virtual std::shared_ptr<UIView> tableViewViewForFooterInSection(UITableView&, long) { return nullptr; }
    virtual void tableViewWillDisplayCellForRowAtIndexPath(UITableView&, UITableViewCell&, const NSIndexPath&) { }
    virtual void tableViewDidEndDisplayingCellForRowAtIndexPath(UITableView&, UITableViewCell&, const NSIndexPath&) { }
    virtual bool tableViewShouldHighlightRowAtIndexPath(UITableView&, const NSIndexPath&) { return true; }
    virtual void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath&) { }
    virtual void tableViewDidDeselectRowAtIndexPath(UITableView&, const NSIndexPath&) { }
    // Delete for rows that can be edited when absent.
    virtual std::optional<UITableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(UITableView&, const NSIndexPath&) { return std::nullopt; }
    // Where a row dragged from the first place to the proposed one lands; the proposed place when
    // absent.
    virtual std::optional<NSIndexPath> tableViewTargetIndexPathForMoveFromRowAtIndexPathToProposedIndexPath(UITableView&, const NSIndexPath&,
        const NSIndexPath&)
    {
        return std::nullopt;
    }
    virtual bool tableViewShouldIndentWhileEditingRowAtIndexPath(UITableView&, const NSIndexPath&) { return true; }
    // The buttons a left swipe uncovers on a row that can be edited; none when absent or empty.
    virtual std::optional<std::vector<std::shared_ptr<UITableViewRowAction>>> tableViewEditActionsForRowAtIndexPath(UITableView&, const NSIndexPath&)
    {
        return std::nullopt;
    }
};
