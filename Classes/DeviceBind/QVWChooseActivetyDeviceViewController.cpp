/*
 * Builds a screen that asks whether the named device becomes the activity tracker, and passes the
 * answer to a weakly held delegate. The picture URL and the name are read once while the view
 * loads, so both have to be set before that. Loading creates the views, adds them to the root and
 * requests a constraint pass, and that pass then places them a single time. The close item in the
 * bar and the "不了" button share one handler, so closing the screen counts as declining.
 */
#include "DeviceBind/QVWChooseActivetyDeviceViewController.h"

#include "DeviceBind/JXBindLayoutMetrics.h"
#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "QVBluetoothUIKit/FoundationExtension/NSString+QVWLineSpace.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "SDWebImage/UIImageView+WebCache.h"
#include "foundation/NSString+Format.h"
#include "foundation/NSURL.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"

namespace {

// The accepting answer gets the solid look and the declining one the outline, so the two read
// differently side by side.
constexpr QVWButtonStyle kSolidButtonStyle = QVWButtonStyle::SolidBlue;
constexpr QVWButtonStyle kOutlinedButtonStyle = QVWButtonStyle::BlueOutline;

} // namespace

void QVWChooseActivetyDeviceViewController::viewDidLoad()
{
    QVWBaseViewController::viewDidLoad();
    const auto& root = view();
    root->setBackgroundColor(UIColor::whiteColor());
    navigationItem()->setLeftBarButtonItem(closeBarBtnItem());

    // This view gets no constraints later on, so the frame taken from the root's bounds at load
    // time is what places it.
    m_backView = UIView::make(CGRectMake(0, 0, root->bounds().size.width, root->bounds().size.height));
    m_backView->setBackgroundColor(colorWithHex("F6F6F6"));

    m_iconImageView = UIImageView::make();
    // The URL is used only here. Setting another one after the view has loaded leaves the picture
    // as it is.
    sd_setImageWithURL(*m_iconImageView, NSURL::URLWithString(m_iconImageUrlString));

    m_hintContentLabel = UILabel::make();
    m_hintContentLabel->setText("更换活跃设备");
    m_hintContentLabel->setTextColor(colorWithHex("4A4A4A"));
    m_hintContentLabel->setTextAlignment(NSTextAlignment::Center);
    m_hintContentLabel->setFont(UIFont::boldSystemFontOfSize(20));
    m_hintContentLabel->setNumberOfLines(0);

    m_suggestionLabel = UILabel::make();
    m_suggestionLabel->setFont(UIFont::systemFontOfSize(15));
    m_suggestionLabel->setTextColor(colorWithHex("9F9F9F"));
    m_suggestionLabel->setNumberOfLines(0);
    m_suggestionLabel->setTextAlignment(NSTextAlignment::Center);
    // The name is an argument of the format, never part of it.
    std::string question = stringWithFormat("是否将%1$@设置为\n你的活动追踪器?", m_deviceName);
    // Spacing and alignment go in together because an attributed string carries its own paragraph
    // style. With the name "Band" the first line reads "是否将Band设置为" and the second "你的活动追踪器?".
    m_suggestionLabel->setAttributedText(qvw_lineWithSpace(question, 1.4, NSTextAlignment::Center));

    // The targets need a shared pointer to this controller, so a shared_ptr must already own it
    // when the view loads.
    auto self = sharedFrom(this);
    m_certainButton = QVWButton::initWithButtonStyle(kSolidButtonStyle);
    m_certainButton->setTitle("是的", UIControlStateNormal);
    m_certainButton->addTarget(self, &QVWChooseActivetyDeviceViewController::certainButtonDidClicked, UIControlEventTouchUpInside);
    m_userLastDeviceButton = QVWButton::initWithButtonStyle(kOutlinedButtonStyle);
    m_userLastDeviceButton->setTitle("不了", UIControlStateNormal);
    m_userLastDeviceButton->addTarget(self, &QVWChooseActivetyDeviceViewController::userLastDeviceButtonDidClicked, UIControlEventTouchUpInside);

    // The back view comes first so that it lies beneath the others. All of them must be under the
    // root before constraints tie them to it or to each other.
    for (const std::shared_ptr<UIView>& subview : std::initializer_list<std::shared_ptr<UIView>> { m_backView, m_iconImageView, m_hintContentLabel,
             m_suggestionLabel, m_certainButton, m_userLastDeviceButton })
        root->addSubview(subview);
    setTitle("选择活跃设备");
    // Leads to updateViewConstraints, which is where everything but the back view gets its
    // position.
    root->setNeedsUpdateConstraints();
    root->setNeedsLayout();
}

const std::shared_ptr<UIBarButtonItem>& QVWChooseActivetyDeviceViewController::closeBarBtnItem()
{
    // Built on first use and then kept, so later calls return the same item. Its action is the
    // declining handler, which saves the delegate a separate case for closing.
    if (!m_closeBarBtnItem)
        m_closeBarBtnItem = qvw_imageBarButtonItemWithImage(qv_bluetoothUIImage("DB_ic_close"),
            TargetAction::make(sharedFrom(this), &QVWChooseActivetyDeviceViewController::userLastDeviceButtonDidClicked));
    return m_closeBarBtnItem;
}

void QVWChooseActivetyDeviceViewController::updateViewConstraints()
{
    // The system may run this method many times. Without the flag each pass would install a second
    // set of the same constraints.
    if (!m_hasAddedConstrains) {
        m_hasAddedConstrains = true;
        const auto& root = view();
        const CGFloat k = qvw_heightScale();
        const CGFloat barHeight = qvw_topBarHeight(true);
        // Only the first distance follows the height scale: at a scale of 1 it is the bar height
        // plus 60. The second is the bar height plus the fixed minimum gap at any scale.
        jxMakePictureConstraints(*m_iconImageView, *root, 60 * k + barHeight, barHeight + kJXMinimumGap, 240);
        jxKeepWholeVertically(*m_hintContentLabel);
        jxKeepWholeVertically(*m_suggestionLabel);
        mas_makeConstraints(m_hintContentLabel, [&](MASConstraintMaker& make) {
            make.top().equalTo(mas_bottom(m_iconImageView)).offset(28);
            // There is no left or right constraint, so the label is as wide as its text and is
            // centred by its middle.
            make.centerX().equalTo(root);
        });
        // The question keeps clear of the answers on a short screen: the picture gives way.
        mas_makeConstraints(m_suggestionLabel, [&](MASConstraintMaker& make) {
            make.top().equalTo(mas_bottom(m_hintContentLabel)).offset(10);
            make.left().equalTo(root).offset(25);
            make.right().equalTo(root).offset(-25);
            make.bottom().lessThanOrEqualTo(mas_top(m_certainButton)).offset(-kJXMinimumGap);
        });
        // The two buttons meet around the centre line, 5.5 on either side, which leaves 11 between
        // them. On a root 375 wide this one runs from 30 to 182 and the other from 193 to 345, so
        // both are 152 wide.
        mas_makeConstraints(m_userLastDeviceButton, [&](MASConstraintMaker& make) {
            make.height().equalTo(54);
            make.bottom().equalTo(root).offset(-70);
            make.left().equalTo(root).offset(30);
            make.right().equalTo(mas_centerX(root)).offset(-5.5);
        });
        mas_makeConstraints(m_certainButton, [&](MASConstraintMaker& make) {
            make.height().equalTo(54);
            make.bottom().equalTo(root).offset(-70);
            make.right().equalTo(root).offset(-30);
            make.left().equalTo(mas_centerX(root)).offset(5.5);
        });
    }
    // UIKit asks for the base call to be the last step of this override.
    QVWBaseViewController::updateViewConstraints();
}

void QVWChooseActivetyDeviceViewController::certainButtonDidClicked()
{
    // Locking keeps the delegate alive during the call. If it is already gone, the tap does
    // nothing and the screen stays up.
    if (auto delegate = m_delegate.lock())
        delegate->chooseActivetyDeviceViewControllerCertainButtonClicked(*this);
}

void QVWChooseActivetyDeviceViewController::userLastDeviceButtonDidClicked()
{
    // Reached from the outlined button and from the close item alike. The delegate cannot tell
    // which of them was tapped.
    if (auto delegate = m_delegate.lock())
        delegate->chooseActivetyyDeviceViewControllerLastActiveDeviceButtonClicked(*this);
}
