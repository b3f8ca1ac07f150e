/*
 * Centres a mark image in the control and sizes its view again on each layout.
 */
#include "UITableViewCellEditControl.h"

#include "UIImageView.h"
#include "graphics/UIImage.h"

#include <algorithm>

namespace {
constexpr CGFloat kMarkSize = 22;
}

UITableViewCellEditControl::UITableViewCellEditControl(const CGRect& frame)
    : UIControl(frame)
    , m_imageView(UIImageView::make())
{
    // The cell decides on a tap; the control only shows the state.
    setUserInteractionEnabled(false);
    m_imageView->setContentMode(UIViewContentMode::Center);
    addSubview(m_imageView);
}

void UITableViewCellEditControl::layoutSubviews()
{
    const CGRect rect = bounds();
    CGFloat side = std::min({ kMarkSize, rect.width(), rect.height() });
    // A larger image overrides the limit, even past the bounds: a 30 by 24 image in a 38 by 44
    // control gives a square of 30 at (4, 7).
    if (const auto& image = m_imageView->image())
        side = std::max({ side, image->size().width, image->size().height });
    m_imageView->setFrame(CGRectMake(rect.midX() - side / 2, rect.midY() - side / 2, side, side));
}
