/*
 * Shows a scrolling page of white steps and two pictures over a gradient, and gates the way to an
 * upgrade behind a check. loadView builds the views and their hierarchy, viewDidLoad fills in the
 * bar and the measured content size, and updateViewConstraints lays the views out once.
 * textColumns supplies the widths both to the height measurement and to the constraints, so the
 * two must change together. Tapping the button starts an asynchronous check, whose result either
 * opens the ready alert or shows a failure. Leaving and proceeding are both only reported to the
 * weakly held delegate.
 */
#include "OTA/QVWRondelV207HintViewController.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "OTA/QVWOTAAppearance.h"
#include "OTA/QVWOTAUpgradeCheckHint.h"
#include "QVBluetoothUIKit/BaseView/QVWGradientView.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/NSMutableAttributedString.h"
#include "graphics/NSTextAttachment.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"
#include "uikit/UIScrollView.h"

#include <algorithm>
#include <cfloat>

namespace {

const std::string kKeyPrefix = "OTA_V_2_1.RondelV207HintVC.";
// Inclusive limit: a screen exactly 320 wide already gets the narrow hint indent.
constexpr CGFloat kNarrowScreenWidth = 320;
// Stands in as the scroll view's content height from buildViews until viewDidLoad sets the
// measured one.
constexpr CGFloat kInitialContentHeight = 568;
constexpr CGFloat kMargin = 15;
// The steps start that far inside the first picture's left edge.
constexpr CGFloat kStepInset = 15;
// The hint on opening the band's details is indented that far under the steps.
constexpr CGFloat kHintIndent = 14;
constexpr CGFloat kNarrowHintIndent = 12;
constexpr CGFloat kTitleFontSize = 18;
constexpr CGFloat kStepFontSize = 16;
constexpr CGFloat kHintFontSize = 14;
// The gradient starts under the navigation bar.
constexpr CGFloat kGradientTop = 64;
constexpr CGFloat kTitleTop = 94;
constexpr CGFloat kTitleToSteps = 20;
constexpr CGFloat kStepGap = 8;
constexpr CGFloat kPictureGap = 15;
// The second picture's centre lies that far left of the content's.
constexpr CGFloat kSecondPictureShift = 7;
constexpr CGFloat kButtonInset = 25;
constexpr CGFloat kNextButtonHeight = 44;
constexpr CGFloat kButtonGap = 37;
constexpr CGFloat kButtonBottom = 83;
// Above, between and below the six texts and two pictures.
constexpr CGFloat kSpaceAroundTextsAndPictures =
    kTitleTop + kTitleToSteps + 3 * kStepGap + 3 * kPictureGap + kButtonGap + kNextButtonHeight + kButtonBottom;
// Keeps the icon on the line of the word before it.
const std::string kNoBreakSpace = "\u00A0";

// Zero lines means no limit, so a long translation wraps instead of being cut off.
// contentViewHeight relies on this when it measures the label at its column width.
std::shared_ptr<UILabel> whiteLabel(const std::string& text, std::shared_ptr<UIFont> font)
{
    auto label = UILabel::make();
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(UIColor::whiteColor());
    label->setNumberOfLines(0);
    return label;
}

// Center mode draws the picture at its own size without scaling, which is why sizeOf can take the
// image's size for layout sums.
std::shared_ptr<UIImageView> centredImageView(std::shared_ptr<UIImage> image)
{
    auto imageView = UIImageView::make();
    imageView->setImage(std::move(image));
    imageView->setContentMode(UIViewContentMode::Center);
    return imageView;
}

// A missing image counts as zero by zero, so the width and height sums still work without it.
CGSize sizeOf(const std::shared_ptr<UIImageView>& imageView)
{
    return imageView->image() ? imageView->image()->size() : CGSizeZero;
}

// White text in the font with the info icon standing in it between the pieces, centred on the
// middle of the line.
std::shared_ptr<NSAttributedString> textWithInfoIcon(const std::string& before, const std::string& after, CGFloat fontSize)
{
    auto font = UIFont::systemFontOfSize(fontSize);
    auto attributes = NSAttributes::withFont(font, UIColor::whiteColor());
    auto text = NSMutableAttributedString::make(before + kNoBreakSpace, attributes);
    if (auto icon = qv_bluetoothUIImage("OTA_Detail Disclosure")) {
        CGSize size = icon->size();
        // The descender is negative and attachment bounds are measured up from the baseline. With
        // an ascender of 15 and a descender of -4 the middle lies at 5.5, so an icon 22 high gets
        // y = 5.5 - 11 = -5.5 and reaches equally far above and below that middle.
        CGFloat middle = (font->ascender() + font->descender()) / 2;
        auto attachment = NSTextAttachment::make();
        attachment->setImage(icon);
        attachment->setBounds(CGRectMake(0, middle - size.height / 2, size.width, size.height));
        text->appendAttributedString(*NSAttributedString::attributedStringWithAttachment(attachment));
    }
    text->appendAttributedString(*NSAttributedString::make(after, attributes));
    return text;
}

// A text has a line of its font's size, and more where it wraps or its font's line is taller.
CGFloat textHeight(const std::shared_ptr<UILabel>& label, CGFloat width, CGFloat line)
{
    // The unbounded height lets the label report all its wrapped lines. For a 16 point step, a
    // measured 38 gives 38, while a measured 0 still counts as 16.
    return std::max(line, label->sizeThatFits(CGSizeMake(width, CGFLOAT_MAX)).height);
}

} // namespace

// The navigation controller holds the hint as its only view controller, so there is nothing
// beneath it to pop to; the back item therefore goes through the delegate. The device must be set
// here because the upgrade check later receives it as stored.
std::shared_ptr<UINavigationController> QVWRondelV207HintViewController::wrappInUINavigationControllerWithDelegate(
    std::weak_ptr<QVWRondelV207HintViewControllerDelegate> delegate, std::shared_ptr<QVDevice> deviceInfo)
{
    auto hint = make();
    hint->setDelegate(std::move(delegate));
    hint->setDeviceInfo(std::move(deviceInfo));
    auto navigation = UINavigationController::make();
    navigation->setViewControllers({ hint });
    return navigation;
}

void QVWRondelV207HintViewController::loadView()
{
    CGRect screen = UIScreen::mainScreen().bounds();
    auto root = UIView::make(screen);
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);
    // The views must exist before the lines below add them to the hierarchy. The gradient goes in
    // before the scroll view, so it lies behind the transparent scrolling content and stays still
    // while that moves.
    buildViews();
    root->addSubview(m_gradientView);
    root->addSubview(m_scrollView);
    m_scrollView->addSubview(m_contentView);
    // The element type is spelled out because labels, image views and a button give no common type
    // to deduce. All of them become siblings in the content view, which the constraints between
    // them need before updateViewConstraints runs.
    for (const std::shared_ptr<UIView>& element : std::initializer_list<std::shared_ptr<UIView>> { m_titleLabel, m_quiteWechatLabel, m_hintLabel1,
             m_hintLabel2, m_extraHintLabel1, m_imageView1, m_hintLabel3, m_imageView2, m_gotoSettingButton })
        m_contentView->addSubview(element);
}

void QVWRondelV207HintViewController::buildViews()
{
    CGRect screen = UIScreen::mainScreen().bounds();
    m_gradientView = qvw_otaGradientView();
    m_scrollView = UIScrollView::make();
    m_scrollView->setBackgroundColor(UIColor::clearColor());
    m_scrollView->setContentSize(CGSizeMake(screen.size.width, kInitialContentHeight));
    m_contentView = UIView::make();
    m_titleLabel = whiteLabel(qvw_otaText(kKeyPrefix + "ignoreSystemConnectionStr"), UIFont::boldSystemFontOfSize(kTitleFontSize));
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_quiteWechatLabel = whiteLabel(qvw_otaText(kKeyPrefix + "quiteWeChatStr"), UIFont::systemFontOfSize(kStepFontSize));
    m_hintLabel1 = whiteLabel(qvw_otaText(kKeyPrefix + "stepOneStr"), UIFont::systemFontOfSize(kStepFontSize));
    // The label starts empty and gets its attributed text afterwards. The order matters, since
    // UILabel applies a font or colour set later to the whole attributed string.
    m_hintLabel2 = whiteLabel({}, UIFont::systemFontOfSize(kStepFontSize));
    m_hintLabel2->setAttributedText(textWithInfoIcon(qvw_otaText(kKeyPrefix + "stepTwoStr"), ";", kStepFontSize));
    m_extraHintLabel1 = whiteLabel({}, UIFont::systemFontOfSize(kHintFontSize));
    // The second piece starts with an ordinary space, so it is set apart from the icon and the
    // line may break there, unlike before the icon.
    m_extraHintLabel1->setAttributedText(
        textWithInfoIcon(qvw_otaText(kKeyPrefix + "ExtraHintStr1"), " " + qvw_otaText(kKeyPrefix + "ExtraHintStr2"), kHintFontSize));
    m_imageView1 = centredImageView(imageWithName("OTA_img_setting"));
    m_hintLabel3 = whiteLabel(qvw_otaText(kKeyPrefix + "stepThreeStr"), UIFont::systemFontOfSize(kStepFontSize));
    m_imageView2 = centredImageView(imageWithName("OTA_img_Bluetooth"));
    m_gotoSettingButton = qvw_otaButton("device_next");
    m_gotoSettingButton->addTarget(sharedFrom(this), &QVWRondelV207HintViewController::didTapConfirmButton, UIControlEventTouchUpInside);
}

void QVWRondelV207HintViewController::viewDidLoad()
{
    QVWBaseViewController::viewDidLoad();
    setTitle(qvw_otaText(kKeyPrefix + "title"));
    navigationItem()->setLeftBarButtonItem(leftCancleBarButtonItem());
    // Asks for a constraint pass, in which updateViewConstraints places the views.
    view()->setNeedsUpdateConstraints();
    // Measuring is possible only now that loadView has created the labels and pictures; this
    // replaces the initial height.
    m_scrollView->setContentSize(CGSizeMake(UIScreen::mainScreen().bounds().size.width, contentViewHeight()));
}

// Works out the columns from the screen and the first picture, which is centred at its image's
// width. On a screen 375 wide with a picture 285 wide, the steps start at (375 - 285) / 2 + 15 =
// 60 and are 375 - 15 - 60 = 300 wide, and the title gets 345. A wider picture moves the steps
// left and widens them.
QVWRondelV207HintViewController::TextColumns QVWRondelV207HintViewController::textColumns()
{
    CGFloat screenWidth = UIScreen::mainScreen().bounds().size.width;
    CGFloat stepLeft = (screenWidth - sizeOf(m_imageView1).width) / 2 + kStepInset;
    return { screenWidth - 2 * kMargin, stepLeft, screenWidth - kMargin - stepLeft, screenWidth <= kNarrowScreenWidth ? kNarrowHintIndent : kHintIndent };
}

// Each text has to be measured at the width its constraint gives it, or the wrapping and so the
// height would differ from what is shown. The fixed space adds up to 347: with single-line texts
// at their font sizes (18 + 14 + 4 * 16 = 96) and pictures 100 and 120 high, the result is 663. A
// new view or gap in the layout must be added to this sum too.
CGFloat QVWRondelV207HintViewController::contentViewHeight()
{
    TextColumns columns = textColumns();
    CGFloat texts = textHeight(m_titleLabel, columns.titleWidth, kTitleFontSize)
        + textHeight(m_extraHintLabel1, columns.stepWidth - columns.hintIndent, kHintFontSize);
    for (const auto& step : { m_quiteWechatLabel, m_hintLabel1, m_hintLabel2, m_hintLabel3 })
        texts += textHeight(step, columns.stepWidth, kStepFontSize);
    return texts + sizeOf(m_imageView1).height + sizeOf(m_imageView2).height + kSpaceAroundTextsAndPictures;
}

// Created on first use and then kept, so that the check can disable and enable the same item the
// bar shows.
const std::shared_ptr<UIBarButtonItem>& QVWRondelV207HintViewController::leftCancleBarButtonItem()
{
    if (!m_leftCancleBarButtonItem) {
        auto image = qv_bluetoothUIImage("ic_backarrow_black");
        // Only a loaded image can be adjusted; without one the item is still created. The left
        // inset of 8 puts the image's first 8 points outside its alignment rectangle, so layout by
        // that rectangle moves the arrow left.
        if (image)
            image = image->imageWithAlignmentRectInsets(UIEdgeInsetsMake(0, 8, 0, 0));
        m_leftCancleBarButtonItem =
            UIBarButtonItem::initWithImage(image, UIBarButtonItemStyle::Plain, sharedFrom(this), &QVWRondelV207HintViewController::tryPop);
    }
    return m_leftCancleBarButtonItem;
}

// UIKit may call this many times, and mas_makeConstraints adds new constraints on each call, so
// the flag lets the block run once. The column widths and the content height are therefore fixed
// at the first pass.
void QVWRondelV207HintViewController::updateViewConstraints()
{
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        const auto& root = view();
        CGFloat screenWidth = UIScreen::mainScreen().bounds().size.width;
        mas_makeConstraints(m_gradientView, [&](MASConstraintMaker& make) {
            make.left().right().bottom().equalTo(root);
            make.top().equalTo(root).offset(kGradientTop);
        });
        mas_makeConstraints(m_scrollView, [&](MASConstraintMaker& make) { make.edges().equalTo(root); });
        // The edges tie the content view to the scroll view's content area, and the explicit width
        // and height give that area its size. A width equal to the screen's keeps the page from
        // scrolling sideways.
        mas_makeConstraints(m_contentView, [&](MASConstraintMaker& make) {
            make.edges().equalTo(m_scrollView);
            make.width().equalTo(screenWidth);
            make.height().equalTo(contentViewHeight());
        });
        TextColumns columns = textColumns();
        mas_makeConstraints(m_titleLabel, [&](MASConstraintMaker& make) {
            make.left().equalTo(m_contentView).offset(kMargin);
            make.right().equalTo(m_contentView).offset(-kMargin);
            make.top().equalTo(m_contentView).offset(kTitleTop);
        });
        // The steps wrap between the picture's inset and the right margin.
        auto stepColumn = [&](MASConstraintMaker& make) {
            make.left().equalTo(mas_left(m_imageView1)).offset(kStepInset);
            make.width().equalTo(columns.stepWidth);
        };
        mas_makeConstraints(m_quiteWechatLabel, [&](MASConstraintMaker& make) {
            make.top().equalTo(mas_bottom(m_titleLabel)).offset(kTitleToSteps);
            stepColumn(make);
        });
        mas_makeConstraints(m_hintLabel1, [&](MASConstraintMaker& make) {
            make.top().equalTo(mas_bottom(m_quiteWechatLabel)).offset(kStepGap);
            stepColumn(make);
        });
        mas_makeConstraints(m_hintLabel2, [&](MASConstraintMaker& make) {
            make.top().equalTo(mas_bottom(m_hintLabel1)).offset(kStepGap);
            stepColumn(make);
        });
        // The indent is taken off the width as well as added on the left, so the hint ends at the
        // same right edge as the steps.
        mas_makeConstraints(m_extraHintLabel1, [&](MASConstraintMaker& make) {
            make.top().equalTo(mas_bottom(m_hintLabel2)).offset(kStepGap);
            make.left().equalTo(mas_left(m_quiteWechatLabel)).offset(columns.hintIndent);
            make.width().equalTo(columns.stepWidth - columns.hintIndent);
        });
        mas_makeConstraints(m_imageView1, [&](MASConstraintMaker& make) {
            make.centerX().equalTo(m_contentView);
            make.top().equalTo(mas_bottom(m_extraHintLabel1)).offset(kPictureGap);
        });
        mas_makeConstraints(m_hintLabel3, [&](MASConstraintMaker& make) {
            make.top().equalTo(mas_bottom(m_imageView1)).offset(kPictureGap);
            stepColumn(make);
        });
        mas_makeConstraints(m_imageView2, [&](MASConstraintMaker& make) {
            make.top().equalTo(mas_bottom(m_hintLabel3)).offset(kPictureGap);
            make.centerX().equalTo(m_contentView).offset(-kSecondPictureShift);
        });
        mas_makeConstraints(m_gotoSettingButton, [&](MASConstraintMaker& make) {
            make.left().equalTo(m_contentView).offset(kButtonInset);
            make.right().equalTo(m_contentView).offset(-kButtonInset);
            make.height().equalTo(kNextButtonHeight);
            // The content's height is measured; rounding must not push the button onto the picture.
            make.top().greaterThanOrEqualTo(mas_bottom(m_imageView2)).offset(kButtonGap);
            make.bottom().equalTo(m_contentView).offset(-kButtonBottom);
        });
    }
    // The base call comes last, as UIKit asks of overrides of this method.
    QVWBaseViewController::updateViewConstraints();
}

// Does not close the screen itself: the delegate is told, and if it is gone nothing happens.
void QVWRondelV207HintViewController::tryPop(UIBarButtonItem*)
{
    if (auto target = m_delegate.lock())
        target->v207ControllerCancleUpgrade(*this);
}

void QVWRondelV207HintViewController::didTapConfirmButton(UIButton*)
{
    // Leaving is blocked while the check runs; handleUpgradeCheckResult enables the item again on
    // failure.
    leftCancleBarButtonItem()->setEnabled(false);
    showActivityIndicatorHUDWithMessage(*this, qvw_otaText(kKeyPrefix + "DetectUpgradeConditionStr"));
    // The callback holds the screen weakly, so a pending check does not keep it alive, and a
    // result that comes after it is gone is dropped.
    std::weak_ptr<QVWRondelV207HintViewController> weakSelf = weakFrom(this);
    QVWOTAUtility::canUpgradeDevice(m_deviceInfo, [weakSelf](QVWOTAUpgradeCheckResult result) {
        if (auto self = weakSelf.lock())
            self->handleUpgradeCheckResult(result);
    });
}

// Takes the activity indicator down first, whatever the result. After a pass the back item stays
// disabled, leaving the ready alert to lead on; after a failure it is enabled, so the user can
// leave or tap the button again.
void QVWRondelV207HintViewController::handleUpgradeCheckResult(QVWOTAUpgradeCheckResult result)
{
    hideActivityIndicatorHUD(*this);
    if (result == QVWOTAUpgradeCheckResult::CanUpgrade) {
        // A second pass that arrives while the alert is up does not show it again.
        if (!completeStepAlertView()->isVisible())
            completeStepAlertView()->show();
        return;
    }
    leftCancleBarButtonItem()->setEnabled(true);
    qvw_showUpgradeCheckFailure(*this, result, m_bluetoothNotOpenAlertView, weakFrom(this));
}

const std::shared_ptr<TKAlertViewController>& QVWRondelV207HintViewController::completeStepAlertView()
{
    if (!m_completeStepAlertView) {
        // The controller owns the alert, so it passes itself as a weak delegate rather than as a
        // second owner.
        std::weak_ptr<TKAlertViewControllerDelegate> delegate = weakFrom(this);
        m_completeStepAlertView = TKAlertViewController::initWithTitle(qvw_otaText(kKeyPrefix + "UpgradeRemindStr"),
            qvw_otaText(kKeyPrefix + "UpgradeRemindHintStr"), delegate, std::nullopt, { qvw_otaText("location_on_btn2") });
        // Only its button goes on to the upgrade.
        m_completeStepAlertView->setDismissWhenTapWindow(false);
    }
    return m_completeStepAlertView;
}

void QVWRondelV207HintViewController::alertViewClickedButtonAtIndex(TKAlertViewController& alert, long)
{
    // The failure path has an alert member of its own, so clicks are told apart by the alert's
    // address. Comparing with the member instead of calling completeStepAlertView() avoids
    // creating the alert here; while it is null, no click matches.
    if (&alert != m_completeStepAlertView.get())
        return;
    if (auto target = m_delegate.lock())
        target->v207ControllerDidProceedToUpgrade(*this);
}
