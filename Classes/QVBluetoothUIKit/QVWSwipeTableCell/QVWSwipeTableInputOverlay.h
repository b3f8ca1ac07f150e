#pragma once

#include "uikit/UIView.h"

#include <memory>

class QVWSwipeTableCell;

// Laid over a table while one of its cells is swiped open: a touch outside that cell closes
// the swipe, and reaches the table only when the cell lets it.
class QVWSwipeTableInputOverlay : public UIView {
public:
    static std::shared_ptr<QVWSwipeTableInputOverlay> make(const CGRect& frame) { return std::make_shared<QVWSwipeTableInputOverlay>(frame); }
    explicit QVWSwipeTableInputOverlay(const CGRect& frame = CGRectZero);

    std::shared_ptr<QVWSwipeTableCell> currentCell() const { return m_currentCell.lock(); }
    void setCurrentCell(const std::shared_ptr<QVWSwipeTableCell>& cell) { m_currentCell = cell; }

    std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event) override;
    // A touch the overlay keeps ends here: the table under it never sees it.
    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { }

private:
    std::weak_ptr<QVWSwipeTableCell> m_currentCell;
};
