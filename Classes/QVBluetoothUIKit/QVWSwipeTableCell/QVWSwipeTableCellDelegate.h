#pragma once

#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeExpansionSettings.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeSettings.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTypes.h"
#include "graphics/CGGeometry.h"

#include <memory>
#include <optional>
#include <vector>

class QVWSwipeTableCell;
class UIView;

// What a host decides about its swipe cells. Every method is optional: the defaults are what
// a host without the method gets (buttons from the cell's arrays, every side with buttons may
// open, a tap closes the swipe).
class QVWSwipeTableCellDelegate {
public:
    virtual ~QVWSwipeTableCellDelegate() = default;

    // Whether a pan from the point (cell coordinates) may open that side; preferred over the next.
    virtual std::optional<bool> swipeTableCellCanSwipeFromPoint(QVWSwipeTableCell&, QVWSwipeDirection, CGPoint) { return std::nullopt; }
    virtual std::optional<bool> swipeTableCellCanSwipe(QVWSwipeTableCell&, QVWSwipeDirection) { return std::nullopt; }
    // A side's buttons, asked whenever that side has none; the settings may be changed here.
    virtual std::optional<std::vector<std::shared_ptr<UIView>>> swipeTableCellSwipeButtonsForDirection(QVWSwipeTableCell&, QVWSwipeDirection,
        QVWSwipeSettings&, QVWSwipeExpansionSettings&)
    {
        return std::nullopt;
    }
    virtual void swipeTableCellWillBeginSwiping(QVWSwipeTableCell&) { }
    virtual void swipeTableCellWillEndSwiping(QVWSwipeTableCell&) { }
    virtual void swipeTableCellDidChangeSwipeState(QVWSwipeTableCell&, QVWSwipeState, bool /*gestureIsActive*/) { }
    // A strip button was tapped or fired by an expansion; true closes the swipe.
    virtual bool swipeTableCellTappedButtonAtIndex(QVWSwipeTableCell&, long /*index*/, QVWSwipeDirection, bool /*fromExpansion*/) { return false; }
    // A tap on the open cell, or anywhere else in its table; false keeps the swipe open.
    virtual bool swipeTableCellShouldHideSwipeOnTap(QVWSwipeTableCell&, CGPoint) { return true; }
};
