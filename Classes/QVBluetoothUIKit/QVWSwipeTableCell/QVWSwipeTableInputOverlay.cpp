/*
 * Closing the swipe is a side effect of hit testing: the touch handlers are empty, so the decision
 * falls here, and the view returned then settles who receives the touch.
 */
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableInputOverlay.h"

#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableCell.h"
#include "dispatch/RunLoop.h"
#include "graphics/UIColor.h"

QVWSwipeTableInputOverlay::QVWSwipeTableInputOverlay(const CGRect& frame)
    : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
}

std::shared_ptr<UIView> QVWSwipeTableInputOverlay::hitTest(CGPoint point, UIEvent* event)
{
    if (!event)
        return nullptr;
    auto cell = m_currentCell.lock();
    if (!cell) {
        // The superview is walking its subviews right now: leave once that walk is over.
        std::weak_ptr<UIView> weakSelf = weakFrom<UIView>(this);
        RunLoop::main().post([weakSelf] {
            if (auto self = weakSelf.lock())
                self->removeFromSuperview();
        });
        return nullptr;
    }
    const CGPoint inCell = convertPointToView(point, cell.get());
    if (cell->isHidden() || CGRectContainsPoint(cell->bounds(), inCell))
        return nullptr;
    auto delegate = cell->delegate();
    // With no delegate the swipe closes. A delegate that answers false keeps it open, yet the
    // overlay still takes the touch unless touchOnDismissSwipe is set, so the table stays out of
    // reach.
    if (!delegate || delegate->swipeTableCellShouldHideSwipeOnTap(*cell, inCell))
        cell->hideSwipeAnimated(true);
    return cell->touchOnDismissSwipe() ? nullptr : sharedFrom<UIView>(this);
}
