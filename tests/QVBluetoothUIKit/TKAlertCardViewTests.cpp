#include "QVBluetoothUIKit/TKAlert/TKAlertCardView.h"
#include "graphics/UIColor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void collectFrames(const UIView& view, std::vector<CGRect>& frames)
{
    for (const auto& subview : view.subviews()) {
        frames.push_back(subview->frame());
        collectFrames(*subview, frames);
    }
}

} // namespace

// The layout system may lay the card out again at any time: a second pass must find every
// view where the first left it, whether the card was stretched, squeezed or neither.
TEST(TKAlertCardView, LayingOutAgainMovesNothing)
{
    struct Case {
        const char* name;
        CGFloat bodyHeight;
        int buttons;
    };
    const Case cases[] = {
        { "shorter than the least height", 10, 0 },
        { "a row of two", 80, 2 },
        { "a column of three", 80, 3 },
        { "taller than allowed", 2000, 3 },
    };
    for (const auto& c : cases) {
        auto card = TKAlertCardView::make();
        card->setTitle(std::string("Title"));
        card->setBodyView(UIView::make({ 0, 0, TKAlertCardView::kBodyWidth, c.bodyHeight }));
        card->setBodyInset({ 15, 35, 35, 35 });
        card->setButtons(std::vector<TKAlertCardView::Button>(c.buttons, { "OK", UIColor::blackColor() }));
        card->setFrame({ CGPointZero, card->sizeThatFits({ 375, 661 }) });
        card->layoutIfNeeded();
        std::vector<CGRect> first;
        collectFrames(*card, first);

        card->setNeedsLayout();
        card->layoutIfNeeded();
        std::vector<CGRect> second;
        collectFrames(*card, second);
        EXPECT_EQ(first, second) << c.name;
    }
}
