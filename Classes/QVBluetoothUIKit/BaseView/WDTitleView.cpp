/*
 * Lays out a navigation title by hand: labels are sized to their text and centred on the enclosing
 * bar, then the arrow and side icons are placed around them. Setters store a value, pass it to its
 * view and, where it can affect positions, ask for layout. The show-more state is one flag,
 * flipped by the button or by code; only the button's path reaches the weakly held delegate.
 * Create the view with initWithFrame, which connects the button.
 */
#include "QVBluetoothUIKit/BaseView/WDTitleView.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/FoundationExtension/UIView+TappedBlcok.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "SDWebImage/UIImageView+WebCache.h"
#include "foundation/NSURL.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UITapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CGFloat kTitleLabelFontSize = 16;
constexpr CGFloat kSubtitleFontSize = 9;
constexpr CGFloat kLineGap = 5;
constexpr CGFloat kMoreArrowGap = 5;
constexpr CGFloat kIconGap = 4;

// One tap recognizer per view: a later block replaces the earlier one instead of adding a
// recognizer beside it.
void setSingleTapBlock(UIView& view, QVWViewBlock block)
{
    bool hasTap = std::any_of(view.gestureRecognizers().begin(), view.gestureRecognizers().end(),
        [](const auto& recognizer) { return std::dynamic_pointer_cast<UITapGestureRecognizer>(recognizer) != nullptr; });
    // The first block installs the recognizer; later ones, null included, only replace the block
    // stored under the key.
    if (hasTap)
        setBlockForKey(view, &CCSingleTapBlockKey, std::move(block));
    else
        whenTapped(view, std::move(block));
}

void loadImage(UIImageView& view, const std::optional<std::string>& url)
{
    sd_setImageWithURL(view, url ? NSURL::URLWithString(*url) : std::nullopt, std::shared_ptr<UIImage>());
}

CGPoint centreOf(CGRect rect)
{
    return CGPointMake(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
}

} // namespace

WDTitleView::WDTitleView(const CGRect& frame)
    : UIView(frame)
    , m_titleColor(UIColor::blackColor())
{
    m_titleLabel = UILabel::make();
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(kTitleLabelFontSize));
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setTextColor(m_titleColor);

    m_subtitleLabel = UILabel::make();
    m_subtitleLabel->setFont(UIFont::systemFontOfSize(kSubtitleFontSize));
    m_subtitleLabel->setTextAlignment(NSTextAlignment::Center);
    m_subtitleLabel->setTextColor(m_titleColor);

    m_iconImageView = UIImageView::initWithImage(qv_bluetoothUIImage("GSE_choose2"));
    m_iconImageView->setContentMode(UIViewContentMode::Center);
    m_iconImageView->setHidden(true);

    m_button = UIButton::buttonWithType(UIButtonType::Custom);
    m_button->setBackgroundColor(UIColor::clearColor());
    m_button->setHidden(true);

    m_leftImageView = UIImageView::make();
    m_leftImageView->setContentMode(UIViewContentMode::ScaleAspectFit);
    m_rightImageView = UIImageView::make();
    m_rightImageView->setContentMode(UIViewContentMode::ScaleAspectFit);

    // Later subviews lie on top: a visible button takes the taps over the labels and arrow, while
    // the side icons stay above it.
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>> {
             m_titleLabel, m_subtitleLabel, m_iconImageView, m_button, m_leftImageView, m_rightImageView })
        addSubview(view);
}

std::shared_ptr<WDTitleView> WDTitleView::initWithFrame(const CGRect& frame)
{
    auto view = std::make_shared<WDTitleView>(frame);
    // Connected here because the target is a shared_ptr to the view, which does not exist yet
    // inside the constructor.
    view->m_button->addTarget(view, &WDTitleView::_changeShowingStatus, UIControlEventTouchUpInside);
    return view;
}

void WDTitleView::setTitle(std::optional<std::string> title)
{
    if (!setIfChanged(m_title, std::move(title)))
        return;
    m_titleLabel->setText(m_title);
    // The new text changes the label's width, and with it the places of the arrow and the side
    // icons.
    setNeedsLayout();
}

void WDTitleView::setSubTitle(std::optional<std::string> subTitle)
{
    if (!setIfChanged(m_subTitle, std::move(subTitle)))
        return;
    m_subtitleLabel->setText(m_subTitle);
    setNeedsLayout();
}

void WDTitleView::setTitleColor(std::shared_ptr<UIColor> color)
{
    if (!setIfChanged(m_titleColor, std::move(color)))
        return;
    // Colour does not affect size, so no layout is requested.
    m_titleLabel->setTextColor(m_titleColor);
    m_subtitleLabel->setTextColor(m_titleColor);
}

void WDTitleView::setLeftImageURL(std::optional<std::string> url)
{
    if (!setIfChanged(m_leftImageURL, std::move(url)))
        return;
    loadImage(*m_leftImageView, m_leftImageURL);
    setNeedsLayout();
}

void WDTitleView::setRightImageURL(std::optional<std::string> url)
{
    if (!setIfChanged(m_rightImageURL, std::move(url)))
        return;
    loadImage(*m_rightImageView, m_rightImageURL);
    setNeedsLayout();
}

void WDTitleView::setLeftImageViewClickBlock(ClickBlock block)
{
    m_leftImageViewClickBlock = block;
    setSingleTapBlock(*m_leftImageView, std::move(block));
}

void WDTitleView::setRightImageViewClickBlock(ClickBlock block)
{
    m_rightImageViewClickBlock = block;
    setSingleTapBlock(*m_rightImageView, std::move(block));
}

void WDTitleView::setTitleLabelClickBlock(ClickBlock block)
{
    m_titleLabelClickBlock = block;
    // Each label needs a recognizer of its own; the block is copied here and moved only in the
    // last call.
    setSingleTapBlock(*m_titleLabel, block);
    setSingleTapBlock(*m_subtitleLabel, std::move(block));
}

void WDTitleView::reset()
{
    // Title, subtitle, colour and the arrow's state are left as they are.
    setLeftImageURL("");
    setRightImageURL("");
    setLeftImageViewClickBlock(nullptr);
    setRightImageViewClickBlock(nullptr);
    setTitleLabelClickBlock(nullptr);
}

void WDTitleView::setShowMoreIocn(bool show)
{
    if (!setIfChanged(m_showMoreIocn, show))
        return;
    // Only visibility changes; m_isShowingMore keeps its value while the arrow is hidden.
    m_iconImageView->setHidden(!show);
    m_button->setHidden(!show);
}

void WDTitleView::setContentAlpha(CGFloat alpha)
{
    // The side icons are not in this list and keep their own alpha.
    for (UIView* view : { static_cast<UIView*>(m_titleLabel.get()), static_cast<UIView*>(m_subtitleLabel.get()),
             static_cast<UIView*>(m_iconImageView.get()), static_cast<UIView*>(m_button.get()) })
        view->setAlpha(alpha);
}

void WDTitleView::changeShowingStatus()
{
    changeShowingStatusCallDelegate(false);
}

void WDTitleView::_changeShowingStatus(UIButton*)
{
    changeShowingStatusCallDelegate(true);
}

void WDTitleView::changeShowingStatusCallDelegate(bool callDelegate)
{
    // Flipped before the delegate is called, so isShowingMore() already gives the new state inside
    // the callback.
    m_isShowingMore = !m_isShowingMore;
    if (callDelegate) {
        if (auto delegate = m_delegate.lock()) {
            if (m_isShowingMore)
                delegate->titleViewDidTapShowMoreButton(*this);
            else
                delegate->titleViewDidTapHideMoreButton(*this);
        }
    }
    auto arrow = m_iconImageView;
    // An absolute angle, so repeated taps never add up. It is read after the callback, so a
    // further flip made by the delegate is respected.
    CGFloat angle = m_isShowingMore ? M_PI : 0;
    UIView::animateWithDuration(kArrowTurnDuration, 0, UIViewAnimationOptionCurveEaseOut,
        [arrow, angle] { arrow->setTransform(CGAffineTransformMakeRotation(angle)); }, nullptr);
}

void WDTitleView::layoutSubviews()
{
    UIView::layoutSubviews();
    for (UILabel* label : { m_titleLabel.get(), m_subtitleLabel.get() }) {
        // Sizes come first, since every position below is worked out from them.
        label->sizeToFit();
        label->setFrame({ CGPointZero, label->frame().size });
    }
    if (!superview())
        return;

    UINavigationBar* bar = nullptr;
    for (UIView* ancestor = superview(); ancestor && !bar; ancestor = ancestor->superview())
        bar = dynamic_cast<UINavigationBar*>(ancestor);
    // The bar's centre is converted into this view's coordinates, so the content looks centred in
    // the bar even when the view sits off to one side.
    CGPoint centre = bar ? convertPointFromView(centreOf(bar->bounds()), bar) : convertPointFromView(CGPointZero, nullptr);

    CGFloat subtitleHeight = m_subtitleLabel->frame().size.height;
    if (m_subTitle.value_or("").empty())
        m_titleLabel->setCenter(centre);
    else
        m_titleLabel->setCenter(CGPointMake(centre.x, centre.y - (subtitleHeight + kLineGap) / 2));
    // With a subtitle 11 points high, the title's centre goes (11 + 5) / 2 = 8 above the middle
    // and the subtitle's 5 + 5.5 = 10.5 below it.
    m_subtitleLabel->setCenter(CGPointMake(centre.x, centre.y + kLineGap + subtitleHeight / 2));

    m_button->setFrame(bounds());

    CGFloat widest = std::max(m_titleLabel->frame().size.width, m_subtitleLabel->frame().size.width);
    CGSize arrowSize = m_iconImageView->image() ? m_iconImageView->image()->size() : CGSizeZero;
    // The frame of a turned view is its bounds through the turn; set the untransformed box.
    m_iconImageView->setBounds({ CGPointZero, arrowSize });
    // Measured from the wider label: for a text 100 wide and an arrow 10 wide, the arrow's centre
    // is 50 + 5 + 5 = 60 right of the middle, leaving a gap of 5. Its top edge lies on the centre
    // line.
    m_iconImageView->setCenter(CGPointMake(centre.x + widest / 2 + kMoreArrowGap + arrowSize.width / 2, centre.y + arrowSize.height / 2));

    // Read only now, after the title has been centred, because the side icons hang on its final
    // frame.
    CGRect title = m_titleLabel->frame();
    if (m_leftImageURL) {
        // For a title starting at x = 100, the icon starts at 100 - 18 - 4 = 78 and ends 4 points
        // before it. The y of 0 is provisional; the next line aligns the icon with the title's
        // middle.
        m_leftImageView->setFrame(CGRectMake(title.origin.x - kIconSide - kIconGap, 0, kIconSide, kIconSide));
        m_leftImageView->setCenter(CGPointMake(m_leftImageView->center().x, m_titleLabel->center().y));
    }
    if (m_rightImageURL) {
        // Mirrors the left side: a title from 100 to 180 puts this icon at 184.
        m_rightImageView->setFrame(CGRectMake(title.origin.x + title.size.width + kIconGap, 0, kIconSide, kIconSide));
        m_rightImageView->setCenter(CGPointMake(m_rightImageView->center().x, m_titleLabel->center().y));
    }
}
