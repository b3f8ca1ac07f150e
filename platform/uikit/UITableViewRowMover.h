#pragma once

#include "NSIndexPath.h"
#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <memory>
#include <optional>

class UIPanGestureRecognizer;
class UITableView;

// Moving rows of an editing table by their grips: the dragged cell follows the finger, and on
// release the delegate may change the proposed place before the data source moves the row.
class UITableViewRowMover : public NSObject {
public:
    // The table owns its mover.
    explicit UITableViewRowMover(UITableView& table) : m_table(table) { }

    // Adds the drag's recognizer to the table, once.
    void attach();
    const std::shared_ptr<UIPanGestureRecognizer>& recognizer() const { return m_recognizer; }
    // The row whose grip the pan started on, while the table edits.
    std::optional<NSIndexPath> rowToDrag(UIPanGestureRecognizer& pan) const;

private:
    void handleDrag(UIPanGestureRecognizer* pan);
    // Where a row dragged from its place and dropped at that point is proposed to go.
    NSIndexPath proposedDropPlace(const NSIndexPath& from, CGPoint point) const;

    UITableView& m_table;
    std::shared_ptr<UIPanGestureRecognizer> m_recognizer;
    std::optional<NSIndexPath> m_draggedRow;
};
