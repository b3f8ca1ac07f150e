#pragma once

#include "NSIndexPath.h"
#include "UIView.h"

#include <memory>
#include <vector>

class UIButton;
class UITableViewRowAction;

// The buttons a swiped row uncovers at its right end, the first action rightmost. A tap on a
// button runs its action's handler with the row.
class UITableViewRowActionStrip : public UIView {
public:
    static constexpr CGFloat kButtonPadding = 15;

    UITableViewRowActionStrip(NSIndexPath row, std::vector<std::shared_ptr<UITableViewRowAction>> actions, CGFloat height);

    const NSIndexPath& row() const { return m_row; }
    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return m_buttons; }
    CGFloat totalWidth() const { return m_totalWidth; }

private:
    NSIndexPath m_row;
    std::vector<std::shared_ptr<UITableViewRowAction>> m_actions;
    std::vector<std::shared_ptr<UIButton>> m_buttons;
    CGFloat m_totalWidth { 0 };
};
