/*
 * Draws the grip as a stack of bars, made once in the constructor and only moved by layout.
 */
#include "UITableViewCellReorderControl.h"

#include "graphics/UIColor.h"

namespace {

constexpr int kBars = 3;
constexpr CGFloat kBarWidth = 18;
constexpr CGFloat kBarHeight = 2;
constexpr CGFloat kBarGap = 5;

} // namespace

UITableViewCellReorderControl::UITableViewCellReorderControl(const CGRect& frame)
    : UIView(frame)
{
    for (int bar = 0; bar < kBars; ++bar) {
        auto view = UIView::make();
        view->setBackgroundColor(UIColor::colorWithRed(0.68, 0.68, 0.7, 1));
        addSubview(view);
        m_bars.push_back(std::move(view));
    }
}

void UITableViewCellReorderControl::layoutSubviews()
{
    const CGRect rect = bounds();
    // The stack is 3 * 2 + 2 * 5 = 16 high, so in a 44 high control the bars start at 14, 21 and
    // 28.
    const CGFloat top = rect.midY() - (kBars * kBarHeight + (kBars - 1) * kBarGap) / 2;
    for (int bar = 0; bar < kBars; ++bar)
        m_bars[bar]->setFrame(CGRectMake(rect.midX() - kBarWidth / 2, top + bar * (kBarHeight + kBarGap), kBarWidth, kBarHeight));
}
