#pragma once

#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeExpansionSettings.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeSettings.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTypes.h"
#include "uikit/UIView.h"

#include <memory>
#include <vector>

class QVWSwipeTableCell;
class UIButton;
class UIColor;

// One side's strip of buttons. Buttons are kept in on-screen order from left to right, so the
// caller's first button (the edge button) sits at the cell's outer edge on either side. The
// strip lays its buttons out while it opens, can grow one button over the whole strip, and
// fires a button's callback and the cell's delegate on a tap.
class QVWSwipeButtonsView : public UIView {
public:
    // Beyond the strip's outer edge the expansion colour reaches this far, so a bounce shows no gap.
    static constexpr CGFloat kExpansionOverhang = 100;

    static std::shared_ptr<QVWSwipeButtonsView> make(const std::vector<std::shared_ptr<UIView>>& buttons, QVWSwipeDirection direction,
        const QVWSwipeSettings& settings, CGFloat safeInset);
    QVWSwipeButtonsView();
    ~QVWSwipeButtonsView() override;

    const std::vector<std::shared_ptr<UIView>>& buttons() const { return m_buttons; }
    const std::shared_ptr<UIView>& container() const { return m_container; }
    bool fromLeft() const { return m_fromLeft; }
    QVWSwipeDirection direction() const { return m_direction; }
    CGFloat buttonsDistance() const { return m_buttonsDistance; }
    CGFloat safeInset() const { return m_safeInset; }
    std::shared_ptr<QVWSwipeTableCell> cell() const { return m_cell.lock(); }
    void setCell(const std::shared_ptr<QVWSwipeTableCell>& cell) { m_cell = cell; }
    // The expanded button's own colour while it wears the expansion colour.
    const std::shared_ptr<UIColor>& backgroundColorCopy() const { return m_backgroundColorCopy; }
    void setBackgroundColorCopy(std::shared_ptr<UIColor> color) { m_backgroundColorCopy = std::move(color); }
    const std::shared_ptr<UIView>& expansionBackground() const { return m_expansionBackground; }
    std::shared_ptr<UIView> getExpandedButton() const { return m_expandedButton; }

    void resetButtons();
    void setSafeInset(CGFloat inset, bool extendEdgeButton, bool isRTL);
    // Keeps a button's content clear of the unsafe area it was widened into.
    void adjustContentEdge(UIView& view, CGFloat edgeDelta);
    void layoutExpansion(CGFloat offset);
    void layoutSubviews() override;
    // From the button to 100 points past the strip's outer edge.
    CGRect expansionBackgroundRect(const UIView& button) const;
    void expandToOffset(CGFloat offset, const QVWSwipeExpansionSettings& settings);
    void endExpansionAnimated(bool animated);
    // True when the swipe is to close.
    bool handleClick(const std::shared_ptr<UIView>& button, bool fromExpansion);
    void mgButtonClicked(UIButton* sender);

    // t from 0 (closed) to 1 (open).
    void transition(QVWSwipeTransition mode, CGFloat t);
    void transtitionFloatBorder(CGFloat t);
    void transitionStatic(CGFloat t);
    void transitionDrag(CGFloat t);
    void transitionClip(CGFloat t);
    void transition3D(CGFloat t);

private:
    void build(const std::vector<std::shared_ptr<UIView>>& buttons, QVWSwipeDirection direction, const QVWSwipeSettings& settings, CGFloat safeInset);
    std::shared_ptr<UIView> edgeButton() const;
    // The caller's index of the button at a position of buttons().
    long callerIndex(std::size_t position) const;
    // The cell's expansion settings of this side's animation length; 0 without a cell.
    double expansionAnimationDuration() const;
    // The x of each button from where it sits in the open strip and the share t.
    template<typename Place>
    void placeButtons(Place place);

    std::vector<std::shared_ptr<UIView>> m_buttons;
    std::shared_ptr<UIView> m_container;
    bool m_fromLeft { true };
    QVWSwipeDirection m_direction { QVWSwipeDirection::LeftToRight };
    CGFloat m_buttonsDistance { 0 };
    CGFloat m_safeInset { 0 };
    std::shared_ptr<UIView> m_expandedButton;
    std::shared_ptr<UIView> m_expansionBackground;
    std::shared_ptr<UIView> m_expandedButtonAnimated;
    std::shared_ptr<UIView> m_expansionBackgroundAnimated;
    CGRect m_expandedButtonBoundsCopy;
    QVWSwipeExpansionLayout m_expansionLayout { QVWSwipeExpansionLayout::Edge };
    CGFloat m_expansionOffset { 0 };
    std::weak_ptr<QVWSwipeTableCell> m_cell;
    std::shared_ptr<UIColor> m_backgroundColorCopy;
};
