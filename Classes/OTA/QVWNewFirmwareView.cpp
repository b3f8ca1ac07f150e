/*
 * Builds the new-firmware prompt and sizes its white card to the texts it is given. Both
 * constructors create the views through commonInit; setUpWithDeviceName then fills the texts, and
 * the two buttons wait for actions from outside. The card's height is measured from the current
 * texts and the icon, once when the constraints are made and again at each later filling, so the
 * texts may be set before or after the first constraint pass. The stored height constraint links
 * the two: it is null until that pass, and afterwards only its constant changes.
 */
#include "OTA/QVWNewFirmwareView.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "OTA/QVWOTAAppearance.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSAttributedString+QVAdditions.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/NSMutableAttributedString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/CALayer.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UITextView.h"

#include <algorithm>
#include <cfloat>

namespace {

// A plain number, not calculated from the offsets in updateConstraints: changing a gap there does
// not change the height counted here.
constexpr CGFloat kFixedContentHeight = 87;
// The title's and the version's lines as the card's fixed part counts them; a longer device
// name or a taller font makes the card taller by what they need beyond that.
constexpr CGFloat kTitleLineHeight = 18;
constexpr CGFloat kVersionLineHeight = 13;
constexpr CGFloat kTitleInset = 8;
constexpr CGFloat kVersionInset = 12;
constexpr CGFloat kFeatureTextInset = 8;
constexpr CGFloat kSeparatorThickness = 0.51;
constexpr CGFloat kButtonHeight = 44;

std::shared_ptr<UIView> separatorView()
{
    auto separator = UIView::make();
    separator->setBackgroundColor(colorWithRGB(155, 155, 155));
    return separator;
}

// The button gets no target here, so a press has no effect until the owner of the view adds one.
std::shared_ptr<UIButton> cardButton(const std::string& titleKey, std::shared_ptr<UIColor> titleColor)
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(qvw_otaText(titleKey), UIControlStateNormal);
    button->setTitleColor(std::move(titleColor), UIControlStateNormal);
    return button;
}

} // namespace

QVWNewFirmwareView::QVWNewFirmwareView()
    : QVWFullScreenHUDBackgroundView(0)
{
    commonInit();
}

QVWNewFirmwareView::QVWNewFirmwareView(const CGRect& frame)
    : QVWFullScreenHUDBackgroundView(frame)
{
    commonInit();
}

void QVWNewFirmwareView::commonInit()
{
    m_containerView = UIView::make();
    m_containerView->setBackgroundColor(UIColor::whiteColor());
    m_containerView->layer()->setCornerRadius(10);
    m_containerView->setClipsToBounds(true);
    m_iconImageView = UIImageView::make();
    m_iconImageView->setImage(qv_bluetoothUIImage("OTA_img_Upgrade prompt"));
    m_iconImageView->setContentMode(UIViewContentMode::Center);
    m_titleLabel = UILabel::make();
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(18));
    m_titleLabel->setTextColor(colorWithRGB(74, 74, 74));
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    // In UIKit 0 means no limit, so a long device name wraps instead of being cut, and the height
    // calculation makes room for the further lines.
    m_titleLabel->setNumberOfLines(0);
    m_versionNumLabel = UILabel::make();
    m_versionNumLabel->setFont(UIFont::systemFontOfSize(13));
    m_versionNumLabel->setTextColor(colorWithRGB(65, 65, 65));
    m_versionInfoTextView = UITextView::make();
    m_versionInfoTextView->setEditable(false);
    m_versionInfoTextView->setFont(UIFont::systemFontOfSize(13));
    // The feature lines start where the version line does.
    UIEdgeInsets textInset = m_versionInfoTextView->textContainerInset();
    // The view's own margin of 8 and this inset of 12 - 8 = 4 add up to 12. The top and bottom
    // insets keep their defaults.
    textInset.left = textInset.right = kVersionInset - kFeatureTextInset;
    m_versionInfoTextView->setTextContainerInset(textInset);
    m_hSeparatorView = separatorView();
    m_vSeparatprView = separatorView();
    m_cancleButton = cardButton("device_ota_update_later", colorWithRGB(155, 155, 155));
    m_upgradeButton = cardButton("device_ota_update_now", colorWithRGB(0, 118, 255));

    backgroundCancleButton()->setEnabled(false);
    contentView()->addSubview(m_containerView);
    // The icon rises above the card's top edge. It goes into the content view, because the card
    // clips its children, and after the card, so that it draws over it.
    contentView()->addSubview(m_iconImageView);
    // The list's type is spelled out because the elements are pointers to different classes, from
    // which a bare braced list could not deduce one type.
    for (const std::shared_ptr<UIView>& element : std::initializer_list<std::shared_ptr<UIView>> {
             m_titleLabel, m_versionNumLabel, m_versionInfoTextView, m_cancleButton, m_upgradeButton, m_hSeparatorView, m_vSeparatprView })
        m_containerView->addSubview(element);
}

// An image that was not found counts as height 0, so the measuring works without it.
CGFloat QVWNewFirmwareView::iconHeight() const
{
    const auto& image = m_iconImageView->image();
    return image ? image->size().height : 0;
}

// With one-line labels, a text of 130 and an icon of 120 give 130 + 120 + 87 = 337. A text of 40
// gives 247, which is raised to 300; a text of 400 gives 607, which is cut to 450, and the text
// view then has to scroll.
CGFloat QVWNewFirmwareView::heightThatFitContentForContainetView() const
{
    // Counts only what a label needs beyond the line already in the fixed part. A title measured
    // at 43 within 290 - 16 = 274 points adds 43 - 18 = 25; one lower than its line adds 0 and
    // does not shrink the card.
    auto heightBeyond = [](const UILabel& label, CGFloat inset, CGFloat lineHeight) {
        return std::max<CGFloat>(0, label.sizeThatFits(CGSizeMake(kContainerWidth - 2 * inset, CGFLOAT_MAX)).height - lineHeight);
    };
    CGFloat textHeight = m_versionInfoTextView->sizeThatFits(CGSizeMake(kContainerWidth, CGFLOAT_MAX)).height;
    CGFloat labels = heightBeyond(*m_titleLabel, kTitleInset, kTitleLineHeight) + heightBeyond(*m_versionNumLabel, kVersionInset, kVersionLineHeight);
    return std::clamp(textHeight + iconHeight() + kFixedContentHeight + labels, kMinimumContainerHeight, kMaximumContainerHeight);
}

// Can be called again: each text is replaced, and the feature text is built from an empty string,
// so nothing of an earlier call remains. An empty feature list leaves the text view empty.
void QVWNewFirmwareView::setUpWithDeviceName(const std::string& deviceName, const std::string& versionNum, const std::vector<std::string>& featureStrings)
{
    m_titleLabel->setText(qvw_otaTextFilling(qvw_otaText("OTA_V_2_1.NewFirmwareView.NewFirmwareFormat"), deviceName));
    m_versionNumLabel->setText(qvw_otaTextFilling(qvw_otaText("hint_update_lastversion"), versionNum));
    auto features = NSMutableAttributedString::make();
    for (const auto& feature : featureStrings)
        features->appendAttributedString(*qv_attributedStringWithString(feature + "\n", UIFont::systemFontOfSize(13), colorWithRGB(121, 121, 121), 7));
    m_versionInfoTextView->setAttributedText(features);
    // Runs after the three texts are set, because the height is measured from them. In Masonry the
    // offset replaces the constant given by equalTo, so the new height is not added to the old
    // one. Before the first constraint pass there is nothing to change, and updateConstraints
    // measures for itself.
    if (m_containerHeightConstraint)
        m_containerHeightConstraint->offset(heightThatFitContentForContainetView());
    // Applies the new height at once when the prompt is already on screen; without a superview the
    // layout is left for later.
    if (superview())
        layoutIfNeeded();
}

void QVWNewFirmwareView::updateConstraints()
{
    // UIKit may call this many times, and making the constraints again would add a second set, so
    // the flag lets the block run once.
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        const auto& content = contentView();
        // Read once: an image set later changes neither the icon's size constraint nor the title's
        // position.
        CGSize iconSize = m_iconImageView->image() ? m_iconImageView->image()->size() : CGSizeZero;
        mas_makeConstraints(m_containerView, [&](MASConstraintMaker& make) {
            make.center().equalTo(content);
            make.width().equalTo(kContainerWidth);
            m_containerHeightConstraint = make.height().equalTo(heightThatFitContentForContainetView());
        });
        mas_makeConstraints(m_iconImageView, [&](MASConstraintMaker& make) {
            make.centerX().equalTo(m_containerView);
            make.top().equalTo(mas_top(m_containerView)).offset(-40);
            make.size().equalTo(iconSize);
        });
        mas_makeConstraints(m_titleLabel, [&](MASConstraintMaker& make) {
            make.left().equalTo(m_containerView).offset(kTitleInset);
            make.right().equalTo(m_containerView).offset(-kTitleInset);
            // The icon starts 40 above the card, so it ends at its height - 40 within it, and the
            // title begins 19 below that. An icon of 120 ends at 80 and the title starts at 99.
            make.top().equalTo(m_containerView).offset(iconSize.height - 21);
        });
        mas_makeConstraints(m_versionNumLabel, [&](MASConstraintMaker& make) {
            make.left().equalTo(m_containerView).offset(kVersionInset);
            make.right().equalTo(m_containerView).offset(-kVersionInset);
            make.top().equalTo(mas_bottom(m_titleLabel)).offset(24);
        });
        mas_makeConstraints(m_cancleButton, [&](MASConstraintMaker& make) {
            make.left().bottom().equalTo(m_containerView);
            make.right().equalTo(mas_left(m_upgradeButton));
            // Equal widths and a shared edge split the card in two halves of 290 / 2 = 145, which
            // is why the vertical separator can simply be centred on the card.
            make.width().equalTo(m_upgradeButton);
            make.height().equalTo(kButtonHeight);
        });
        mas_makeConstraints(m_upgradeButton, [&](MASConstraintMaker& make) {
            make.right().bottom().equalTo(m_containerView);
            make.left().equalTo(mas_right(m_cancleButton));
            make.width().height().equalTo(m_cancleButton);
        });
        // Has no height of its own: it takes what is left between the version line and the
        // buttons, so the card's height decides how much of the text shows.
        mas_makeConstraints(m_versionInfoTextView, [&](MASConstraintMaker& make) {
            make.left().equalTo(m_containerView).offset(kFeatureTextInset);
            make.right().equalTo(m_containerView).offset(-kFeatureTextInset);
            make.top().equalTo(mas_bottom(m_versionNumLabel)).offset(6);
            make.bottom().equalTo(mas_top(m_cancleButton)).offset(-19);
        });
        mas_makeConstraints(m_hSeparatorView, [&](MASConstraintMaker& make) {
            make.left().right().equalTo(m_containerView);
            make.height().equalTo(kSeparatorThickness);
            make.bottom().equalTo(mas_top(m_cancleButton));
        });
        mas_makeConstraints(m_vSeparatprView, [&](MASConstraintMaker& make) {
            make.width().equalTo(kSeparatorThickness);
            make.top().equalTo(mas_top(m_cancleButton));
            make.bottom().equalTo(m_containerView);
            make.centerX().equalTo(m_containerView);
        });
    }
    QVWFullScreenHUDBackgroundView::updateConstraints();
}
