#pragma once

#include "NSIndexPath.h"
#include "runtime/NSObject.h"
#include "graphics/CGGeometry.h"

#include <memory>
#include <optional>
#include <vector>

class UIPanGestureRecognizer;
class UITableView;
class UITableViewRowAction;
class UITableViewRowActionStrip;

// The row actions of a table: a row swiped left slides aside and uncovers the buttons the
// delegate gives it; let go past half of them they stay open, else the row slides back.
class UITableViewSwipeActions : public NSObject {
public:
    // The table owns its swipe actions.
    explicit UITableViewSwipeActions(UITableView& table) : m_table(table) { }

    // Adds the swipe's recognizer to the table, once.
    void attach();
    const std::shared_ptr<UIPanGestureRecognizer>& recognizer() const { return m_recognizer; }
    // The row a left swipe that has moved so far would uncover, if it has actions.
    std::optional<NSIndexPath> rowToSwipe(UIPanGestureRecognizer& pan) const;

    // The uncovered buttons, or null while no row shows them.
    const std::shared_ptr<UITableViewRowActionStrip>& strip() const { return m_strip; }
    // How far the row stands aside from its place: 0 for every row but the swiped one.
    CGFloat offsetOfRow(const NSIndexPath& indexPath) const;
    // Slides the row back over its buttons.
    void hide();

private:
    void handleSwipe(UIPanGestureRecognizer* pan);
    void setOffset(CGFloat offset);
    std::vector<std::shared_ptr<UITableViewRowAction>> rowActions(const NSIndexPath& indexPath) const;

    UITableView& m_table;
    std::shared_ptr<UIPanGestureRecognizer> m_recognizer;
    std::shared_ptr<UITableViewRowActionStrip> m_strip;
    CGFloat m_offset { 0 };
};
