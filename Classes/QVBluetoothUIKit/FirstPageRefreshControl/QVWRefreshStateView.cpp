/*
 * Lays out an icon and a label inside a wrapper view whose width follows from the two, so that
 * centring the wrapper centres the pair. The constructor only builds the view tree, and the
 * constraints wait for the first updateConstraints pass. A subclass passes its sizes and text
 * colour to the constructor, then may load frames with setPlayOnceImage and run them with
 * replayIcon.
 */
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshStateView.h"

#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "Masonry/UIView+MASAdditions.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

QVWRefreshStateView::QVWRefreshStateView(const CGRect& frame, CGFloat wrapperHeight, CGFloat iconSide, std::string_view textColorHex)
    : UIView(frame)
    , m_wrapperView(UIView::make())
    , m_iconView(UIImageView::make())
    , m_textLabel(UILabel::make())
    , m_wrapperHeight(wrapperHeight)
    , m_iconSide(iconSide)
{
    setBackgroundColor(UIColor::whiteColor());
    m_wrapperView->setBackgroundColor(UIColor::clearColor());
    m_textLabel->setFont(UIFont::systemFontOfSize(kFontSize));
    m_textLabel->setTextAlignment(NSTextAlignment::Center);
    m_textLabel->setTextColor(colorWithHex(textColorHex));
    addSubview(m_wrapperView);
    m_wrapperView->addSubview(m_iconView);
    m_wrapperView->addSubview(m_textLabel);
}

void QVWRefreshStateView::updateConstraints()
{
    // UIKit may call this many times, while mas_makeConstraints adds new constraints on each call,
    // so the flag prevents duplicates from piling up.
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        mas_makeConstraints(m_wrapperView, [this](MASConstraintMaker& make) {
            // The wrapper gets no width of its own: the icon is pinned to its left edge and the
            // label to its right. With a 35 point icon and a 60 point text it becomes 35 + 3 + 60
            // = 98 wide.
            make.centerX().equalTo(this);
            make.bottom().equalTo(this);
            make.height().equalTo(m_wrapperHeight);
        });
        mas_makeConstraints(m_iconView, [this](MASConstraintMaker& make) {
            make.left().equalTo(m_wrapperView);
            make.centerY().equalTo(m_wrapperView);
            make.size().equalTo(CGSizeMake(m_iconSide, m_iconSide));
        });
        mas_makeConstraints(m_textLabel, [this](MASConstraintMaker& make) {
            make.left().equalTo(mas_right(m_iconView)).offset(kIconTextSpacing);
            make.right().equalTo(m_wrapperView);
            make.centerY().equalTo(m_wrapperView);
        });
    }
    UIView::updateConstraints();
}

void QVWRefreshStateView::setPlayOnceImage(const std::shared_ptr<UIImage>& animatedImage)
{
    if (!animatedImage)
        return;
    m_iconView->setAnimationImages(animatedImage->images());
    m_iconView->setAnimationDuration(animatedImage->duration());
    m_iconView->setAnimationRepeatCount(1);
    // An image view shows its plain image whenever it isn't animating, hence the last frame here.
    // A still image has no frames, and back() on an empty list would be undefined.
    m_iconView->setImage(animatedImage->images().empty() ? animatedImage : animatedImage->images().back());
}

void QVWRefreshStateView::replayIcon()
{
    // Ends a pass still in progress, so that the next line begins a new one.
    m_iconView->stopAnimating();
    m_iconView->startAnimating();
}
