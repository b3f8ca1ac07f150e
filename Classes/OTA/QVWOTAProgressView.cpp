/*
 * Draws the round progress display of an upgrade: a percentage in the middle, a faint full ring,
 * and a bright ring over it that is stroked as far as the progress. setProgress keeps the number,
 * the ring and the stored value in step. layoutSubviews rebuilds the ring's path from the current
 * size and restores the stroke from the stored value. At the end animateFinish uncovers a white
 * disc with a check mark, which has been in place but transparent from the start; it needs a
 * finished layout, because it takes its size from the disc.
 */
#include "OTA/QVWOTAProgressView.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSAttributedString+QVAdditions.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/NSMutableAttributedString.h"
#include "graphics/UIBezierPath.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/CABasicAnimation.h"
#include "uikit/CAMediaTimingFunction.h"
#include "uikit/CAShapeLayer.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

#include <algorithm>
#include <string>

namespace {

// Center keeps the image at its own size; the default mode would stretch it to the view.
std::shared_ptr<UIImageView> centredImageView(const std::string& imageName)
{
    auto imageView = UIImageView::make();
    imageView->setImage(qv_bluetoothUIImage(imageName));
    imageView->setContentMode(UIViewContentMode::Center);
    return imageView;
}

// Sets no path, so nothing is drawn until layoutSubviews supplies one. The clear fill leaves just
// the line, where a shape layer would otherwise fill the circle with black.
std::shared_ptr<CAShapeLayer> circleLayer(CGFloat alpha)
{
    auto circle = CAShapeLayer::layer();
    circle->setStrokeColor(UIColor::whiteColor()->colorWithAlphaComponent(alpha)->CGColor());
    circle->setFillColor(UIColor::clearColor()->CGColor());
    circle->setLineWidth(QVWOTAProgressView::kLineWidth);
    return circle;
}

} // namespace

QVWOTAProgressView::QVWOTAProgressView(const CGRect& frame)
    : UIView(frame)
{
    commonInit();
}

void QVWOTAProgressView::commonInit()
{
    initializePrivateViews();
    addSubview(m_backgroundImageView);
    addSubview(m_outsideCircleImageView);
    addSubview(m_insideCircleImageView);
    addSubview(m_persentageLabel);
    addSubview(m_finishContainerView);
    m_finishContainerView->addSubview(m_checkMarkImageView);
    // The rings are plain layers added after the subviews, so they draw above the images. The
    // half-transparent one goes in first, to lie under the bright one.
    layer()->addSublayer(m_backgroundCircle);
    layer()->addSublayer(m_frontCircle);
    // setProgress ignores a value equal to the stored one. Starting from -1 lets the call with 0
    // through, so that "0%" is written and the ring is emptied.
    m_progress = -1;
    setProgress(0);
}

void QVWOTAProgressView::initializePrivateViews()
{
    if (!m_persentageLabel) {
        m_persentageLabel = UILabel::make();
        m_persentageLabel->setTextColor(UIColor::whiteColor());
        m_persentageLabel->setTextAlignment(NSTextAlignment::Center);
        m_persentageLabel->setFont(UIFont::systemFontOfSize(30));
    }
    if (!m_outsideCircleImageView)
        m_outsideCircleImageView = centredImageView("OTA_Circle_outside");
    if (!m_insideCircleImageView)
        m_insideCircleImageView = centredImageView("OTA_Circle_inside");
    if (!m_backgroundImageView)
        m_backgroundImageView = centredImageView("OTA_Circle_back");
    if (!m_finishContainerView) {
        m_finishContainerView = UIView::make();
        m_finishContainerView->setBackgroundColor(UIColor::whiteColor());
        // Keeps the disc and its check mark invisible until animateFinish.
        m_finishContainerView->setAlpha(0);
    }
    if (!m_checkMarkImageView)
        m_checkMarkImageView = centredImageView("OTA_ic_done");
    if (!m_backgroundCircle)
        m_backgroundCircle = circleLayer(0.5);
    if (!m_frontCircle) {
        m_frontCircle = circleLayer(1);
        m_frontCircle->setLineCap(kCALineCapRound);
        m_frontCircle->setLineJoin(kCALineJoinRound);
    }
}

void QVWOTAProgressView::updateConstraints()
{
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        mas_makeConstraints(m_persentageLabel, [this](MASConstraintMaker& make) { make.edges().equalTo(this); });
        // The images get a centre but no size: an image view's intrinsic size is that of its
        // image.
        for (const auto& circle : { m_backgroundImageView, m_outsideCircleImageView, m_insideCircleImageView })
            mas_makeConstraints(circle, [this](MASConstraintMaker& make) { make.center().equalTo(this); });
        mas_makeConstraints(m_finishContainerView, [this](MASConstraintMaker& make) {
            make.center().equalTo(this);
            make.width().equalTo(mas_width(this)).offset(-8);
            make.height().equalTo(mas_height(this)).offset(-6);
        });
        mas_makeConstraints(m_checkMarkImageView, [this](MASConstraintMaker& make) { make.center().equalTo(m_finishContainerView); });
    }
    UIView::updateConstraints();
}

void QVWOTAProgressView::layoutSubviews()
{
    // Comes first because the disc's bounds, read below for its corner radius, are set by this
    // layout of the subviews.
    UIView::layoutSubviews();
    CGSize size = bounds().size;
    layer()->setCornerRadius(size.height / 2);
    m_finishContainerView->layer()->setCornerRadius(m_finishContainerView->bounds().size.width / 2);
    // A view narrower than the inset on both sides gets a point of a ring, not a negative one.
    CGFloat radius = std::max<CGFloat>(0, size.width / 2 - kRingInset);
    // A square whose corner radius is half its side is a circle. The radius comes from the width
    // alone, so the ring stays round in a view that is not square. Both rings share the path and
    // so lie exactly on each other.
    auto path = UIBezierPath::bezierPathWithRoundedRect(CGRectMake(kRingInset, kRingInset, 2 * radius, 2 * radius), radius)->CGPath();
    m_backgroundCircle->setPath(path);
    m_frontCircle->setPath(path);
    m_frontCircle->setStrokeStart(0);
    // The maximum keeps the initial -1 from becoming a negative stroke. Dividing by 100.0 keeps
    // the fraction: 45 gives 0.45, where whole numbers would give 0.
    m_frontCircle->setStrokeEnd(std::max<long>(m_progress, 0) / 100.0);
}

// Lets the view take the size of the outer circle's image when its owner sets no size; without
// that image the size is zero.
CGSize QVWOTAProgressView::intrinsicContentSize() const
{
    const auto& image = m_outsideCircleImageView->image();
    return image ? image->size() : CGSizeZero;
}

// Negative values and repeats of the stored value are ignored; a value above 100 counts as 100. A
// smaller value than before is accepted, so the ring can also go back.
void QVWOTAProgressView::setProgress(long progress, bool)
{
    if (progress < 0 || progress == m_progress)
        return;
    progress = std::min<long>(progress, 100);
    m_persentageLabel->setAttributedText(attributedStringWithPersent(progress));
    m_frontCircle->setStrokeStart(0);
    m_frontCircle->setStrokeEnd(progress / 100.0);
    m_progress = progress;
}

// Sets the number at 48 points and the sign at half of that. These fonts replace the label's own
// 30.
std::shared_ptr<NSAttributedString> QVWOTAProgressView::attributedStringWithPersent(long persent)
{
    const auto& white = UIColor::whiteColor();
    auto text = NSMutableAttributedString::make();
    text->appendAttributedString(*qv_attributedStringWithString(std::to_string(persent), UIFont::systemFontOfSize(48), white));
    text->appendAttributedString(*qv_attributedStringWithString("%", UIFont::systemFontOfSize(24), white));
    return text;
}

// Uncovers the disc from its rim to its centre. A mask shows its layer only where the mask is
// opaque; this one has a clear background and a border that grows inwards from 0 to half the
// width. On a disc 192 wide the border reaches 96 and meets in the middle. Each call makes a new
// mask, so the reveal starts over.
void QVWOTAProgressView::animateFinish()
{
    m_mLayer = CALayer::layer();
    m_mLayer->setBackgroundColor(UIColor::clearColor()->CGColor());
    m_mLayer->setFrame(m_finishContainerView->bounds());
    m_finishContainerView->setAlpha(1);
    m_finishContainerView->layer()->setMask(m_mLayer);
    CGFloat halfWidth = m_mLayer->bounds().size.width / 2;
    m_mLayer->setCornerRadius(halfWidth);
    m_mLayer->setBorderWidth(0);
    m_mLayer->setBorderColor(UIColor::whiteColor()->CGColor());
    auto reveal = CABasicAnimation::animationWithKeyPath("borderWidth");
    reveal->setFromValue(0.0);
    reveal->setToValue(halfWidth);
    reveal->setDuration(kFinishDuration);
    reveal->setTimingFunction(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut));
    m_mLayer->addAnimation(reveal, "reveal");
    // The animation changes only what is shown while it runs and is removed when it ends. Without
    // this final value the border would fall back to 0 and the disc would vanish.
    m_mLayer->setBorderWidth(halfWidth);
}
