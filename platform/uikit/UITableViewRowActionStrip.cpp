/*
 * Builds one button per action, measures each, then lays them out from right to left once the
 * total width is known. The strip keeps the actions alive, while each button's block holds its
 * action weakly together with a copy of the row.
 */
#include "UITableViewRowActionStrip.h"

#include "UIButton.h"
#include "UILabel.h"
#include "UITableViewRowAction.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"

UITableViewRowActionStrip::UITableViewRowActionStrip(NSIndexPath row, std::vector<std::shared_ptr<UITableViewRowAction>> actions, CGFloat height)
    : m_row(row)
    , m_actions(std::move(actions))
{
    std::vector<CGFloat> widths;
    for (const auto& action : m_actions) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setTitle(action->title(), UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        button->setBackgroundColor(action->backgroundColor());
        // A fitted width of 40 becomes 40 + 2 * 15 = 70.
        const CGFloat width = button->sizeThatFits(CGSizeMake(1000, height)).width + 2 * kButtonPadding;
        widths.push_back(width);
        m_totalWidth += width;
        // A handler may take the strip away, so the block holds nothing of it.
        std::weak_ptr<UITableViewRowAction> weakAction = action;
        button->addAction(
            [row, weakAction](UIControl&) {
                // The locked pointer keeps the action alive while its handler runs, even if the
                // handler drops the strip.
                if (auto action = weakAction.lock(); action && action->handler())
                    action->handler()(*action, row);
            },
            UIControlEventTouchUpInside);
        m_buttons.push_back(button);
    }
    // The first action sits at the right edge.
    CGFloat right = m_totalWidth;
    // With widths 70 and 90 the total is 160: the first button starts at 90, the second at 0.
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        right -= widths[index];
        m_buttons[index]->setFrame(CGRectMake(right, 0, widths[index], height));
        addSubview(m_buttons[index]);
    }
    setClipsToBounds(true);
}
