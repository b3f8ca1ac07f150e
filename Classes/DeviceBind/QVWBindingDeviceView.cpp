/*
 * Builds the widgets of the binding screen once and then moves between display states by changing
 * texts and hiding widgets, with the layout left as it is. changeBindingStateTo stores the state
 * and calls the method for it; these methods finish in showBindingView, except for the random-code
 * state, which puts a new code-entry view over the rest. Taps go the other way: a button's closure
 * calls buttonAction, which turns the button's tag, and for the action button also the stored
 * state, into an action code for the delegate.
 */
#include "DeviceBind/QVWBindingDeviceView.h"

#include "DeviceBind/JXBindLayoutMetrics.h"
#include "DeviceBind/QVWEnterRandomCodeView.h"
#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "SDWebImage/UIImageView+WebCache.h"
#include "foundation/NSString+Format.h"
#include "foundation/NSURL.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIActivityIndicatorView.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

namespace {

constexpr CGFloat kPictureSize = 240;
constexpr CGFloat kPictureTop = 60;
constexpr CGFloat kTextMargin = 15;
constexpr CGFloat kActionButtonMargin = 70;
constexpr CGFloat kAnswerButtonMargin = 30;
// Half the space between the two answer buttons: both stop 5.5 from the centre line, which leaves
// 11 between them.
constexpr CGFloat kAnswerButtonGap = 5.5;
// Shared by the action button and the answer buttons, which stand in the same place in different
// states.
constexpr CGFloat kButtonBottom = 70;
// Below the picture's: the link's distance to the button is the first thing to give, then its
// fingertip's height.
constexpr UILayoutPriority kGuideOffsetPriority = 650;
constexpr UILayoutPriority kGuideTouchHeightPriority = 660;
constexpr CGFloat kGuideTouchHeight = 44;

} // namespace

std::shared_ptr<QVWBindingDeviceView> QVWBindingDeviceView::initWithFrame(const CGRect& frame)
{
    // commonInit hands out weak pointers to the view, and these exist once a shared_ptr owns it,
    // so it cannot run from the constructor.
    auto view = std::make_shared<QVWBindingDeviceView>(frame);
    view->commonInit();
    return view;
}

QVWBindingDeviceView::QVWBindingDeviceView(const CGRect& frame)
    : UIView(frame)
{
}

void QVWBindingDeviceView::commonInit()
{
    // Also creates the code-entry view, through enterRandomCodeView(). makeConstraints later uses
    // that member directly and relies on it being there.
    setInputCodeLength(4);
    setBackgroundColor(UIColor::whiteColor());
    initializedPrivateViews();
    addSubview(m_bindingView);
    // Added after the binding view, so it lies on top when shown.
    addSubview(enterRandomCodeView());
    for (const std::shared_ptr<UIView>& widget : std::initializer_list<std::shared_ptr<UIView>> {
             m_imageView, m_firstLabel, m_secondLabel, m_actionButton, m_okBtn, m_noBtn, m_guideBtn, m_bindFailLabel, m_activityIndicator })
        m_bindingView->addSubview(widget);
    // Zero matches no display state: until the first changeBindingStateTo, a tap on the action
    // button is reported as None.
    m_currentState = 0;
    // Has to come last: constraints between two views need them to be in one view tree already.
    makeConstraints();
}

const std::shared_ptr<QVWEnterRandomCodeView>& QVWBindingDeviceView::enterRandomCodeView()
{
    // Created on first use and kept hidden; updateInputRandomCodeView is what shows a code entry.
    if (!m_enterRandomCodeView) {
        m_enterRandomCodeView = QVWEnterRandomCodeView::initWithCodeLength(m_inputCodeLength, bounds());
        m_enterRandomCodeView->setHidden(true);
    }
    return m_enterRandomCodeView;
}

std::shared_ptr<QVWButton> QVWBindingDeviceView::makeButton(QVWButtonStyle style, int tag, const std::string& title)
{
    auto button = QVWButton::initWithButtonStyle(style);
    button->setTag(tag);
    button->setTitle(title, UIControlStateNormal);
    // The view owns the button and the button keeps the closure, so a strong pointer would hold
    // the view in a cycle.
    std::weak_ptr<QVWBindingDeviceView> weakSelf = weakFrom(this);
    button->addAction(
        [weakSelf](UIControl& sender) {
            if (auto self = weakSelf.lock())
                self->buttonAction(static_cast<UIButton&>(sender));
        },
        UIControlEventTouchUpInside);
    return button;
}

void QVWBindingDeviceView::initializedPrivateViews()
{
    m_bindingView = UIView::make();
    m_bindingView->setBackgroundColor(UIColor::clearColor());

    m_imageView = UIImageView::make();
    m_imageView->setContentMode(UIViewContentMode::ScaleAspectFit);

    m_firstLabel = UILabel::make();
    m_firstLabel->setFont(UIFont::boldSystemFontOfSize(20));
    m_firstLabel->setTextColor(colorWithHex("4A4A4A"));
    m_firstLabel->setTextAlignment(NSTextAlignment::Center);
    // Zero lets the label take as many lines as the text needs.
    m_firstLabel->setNumberOfLines(0);

    m_secondLabel = UILabel::make();
    m_secondLabel->setFont(UIFont::systemFontOfSize(14));
    m_secondLabel->setTextColor(colorWithHex("9F9F9F"));
    m_secondLabel->setTextAlignment(NSTextAlignment::Center);
    m_secondLabel->setNumberOfLines(0);

    m_activityIndicator = UIActivityIndicatorView::initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle::Gray);

    m_bindFailLabel = UILabel::make();
    m_bindFailLabel->setText(kBindFailHint);
    m_bindFailLabel->setFont(UIFont::systemFontOfSize(15));
    m_bindFailLabel->setTextColor(colorWithHex("FD5E45"));
    m_bindFailLabel->setHidden(true);

    // The title stays empty here because the state methods set it: bind now, bind again or done.
    m_actionButton = makeButton(QVWButtonStyle::SolidBlue, kActionButtonTag, "");
    m_actionButton->setCornerRediu(25);
    m_okBtn = makeButton(QVWButtonStyle::SolidBlue, kOkButtonTag, "是的");
    m_okBtn->setHidden(true);
    m_noBtn = makeButton(QVWButtonStyle::BlueOutline, kNoButtonTag, "不了");
    m_noBtn->setHidden(true);

    // A plain text link rather than a QVWButton, so it cannot come from makeButton and wires up
    // the same kind of closure itself.
    m_guideBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_guideBtn->setTag(kGuideButtonTag);
    m_guideBtn->setTitle("了解设备如何操作", UIControlStateNormal);
    m_guideBtn->setTitleColor(qvw_brandBlueColor(), UIControlStateNormal);
    m_guideBtn->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    m_guideBtn->setHidden(true);
    std::weak_ptr<QVWBindingDeviceView> weakSelf = weakFrom(this);
    m_guideBtn->addAction(
        [weakSelf](UIControl& sender) {
            if (auto self = weakSelf.lock())
                self->buttonAction(static_cast<UIButton&>(sender));
        },
        UIControlEventTouchUpInside);
}

// Positions are set once for all states. Hidden views still take part in the layout, so
// constraints to a hidden button hold and switching states moves nothing by itself.
void QVWBindingDeviceView::makeConstraints()
{
    // The design distance shrinks or grows with the screen while the bar's height is added
    // unscaled: a scale of 0.5 and a bar of 20 give 60 * 0.5 + 20 = 50.
    const CGFloat pictureTop = kPictureTop * qvw_heightScale() + qvw_topBarHeight(true);
    mas_makeConstraints(m_bindingView, [&](MASConstraintMaker& make) { make.edges().equalTo(this); });
    mas_makeConstraints(m_enterRandomCodeView, [&](MASConstraintMaker& make) { make.edges().equalTo(this); });
    jxMakePictureConstraints(*m_imageView, *this, pictureTop, kJXMinimumGap, kPictureSize);
    for (const std::shared_ptr<UIView>& text : std::initializer_list<std::shared_ptr<UIView>> { m_firstLabel, m_secondLabel, m_bindFailLabel, m_guideBtn })
        jxKeepWholeVertically(*text);
    // Long names wrap inside the margins.
    mas_makeConstraints(m_firstLabel, [&](MASConstraintMaker& make) {
        // Centred, with the margins as limits rather than fixed edges: a short name keeps its own
        // width, and in a view 375 wide a long one wraps at 345.
        make.centerX().equalTo(this);
        make.top().equalTo(mas_bottom(m_imageView)).offset(28);
        make.left().greaterThanOrEqualTo(this).offset(kTextMargin);
        make.right().lessThanOrEqualTo(this).offset(-kTextMargin);
    });
    // Every text keeps clear of the buttons under it, shown or not, so the picture stands at
    // one place through all the states.
    mas_makeConstraints(m_secondLabel, [&](MASConstraintMaker& make) {
        make.centerX().equalTo(this);
        make.top().equalTo(mas_bottom(m_firstLabel)).offset(10);
        make.left().greaterThanOrEqualTo(this).offset(kTextMargin);
        make.right().lessThanOrEqualTo(this).offset(-kTextMargin);
        // The answer buttons are 54 high and the action button 50, on the same bottom line, so
        // their top is 4 higher and keeping clear of it clears both.
        make.bottom().lessThanOrEqualTo(mas_top(m_okBtn)).offset(-kJXMinimumGap);
    });
    mas_makeConstraints(m_activityIndicator, [&](MASConstraintMaker& make) {
        make.centerX().equalTo(this);
        make.top().equalTo(mas_bottom(m_secondLabel)).offset(15);
        // Limited by the view's bottom and not by a button, because the spinner runs in the
        // binding state, where the action and answer buttons are hidden.
        make.bottom().lessThanOrEqualTo(this).offset(-kJXMinimumGap);
    });
    mas_makeConstraints(m_bindFailLabel, [&](MASConstraintMaker& make) {
        make.centerX().equalTo(this);
        // Takes roughly the place of the second label, which bindFailedUI hides while this hint is
        // shown.
        make.top().equalTo(mas_bottom(m_firstLabel)).offset(20);
        make.bottom().lessThanOrEqualTo(mas_top(m_actionButton)).offset(-kJXMinimumGap);
    });
    mas_makeConstraints(m_actionButton, [&](MASConstraintMaker& make) {
        make.left().equalTo(this).offset(kActionButtonMargin);
        make.right().equalTo(this).offset(-kActionButtonMargin);
        make.height().equalTo(50);
        make.bottom().equalTo(this).offset(-kButtonBottom);
    });
    // The link gives way first: it moves down towards the button rather than cover the title.
    mas_makeConstraints(m_guideBtn, [&](MASConstraintMaker& make) {
        make.centerX().equalTo(this);
        // On a tall screen the link sits 50 above the button. When room runs short this
        // constraint, at 650, breaks before the touch height at 660, and the two required gaps
        // around the link still hold.
        make.bottom().equalTo(mas_top(m_actionButton)).offset(-50).priority(kGuideOffsetPriority);
        make.top().greaterThanOrEqualTo(mas_bottom(m_firstLabel)).offset(kJXMinimumGap);
        make.bottom().lessThanOrEqualTo(mas_top(m_actionButton)).offset(-kJXMinimumGap);
        make.height().greaterThanOrEqualTo(kGuideTouchHeight).priority(kGuideTouchHeightPriority);
    });
    mas_makeConstraints(m_okBtn, [&](MASConstraintMaker& make) {
        make.height().equalTo(54);
        make.bottom().equalTo(this).offset(-kButtonBottom);
        make.left().equalTo(this).offset(kAnswerButtonMargin);
        // In a view 375 wide this button spans 30 to 182 and the other one 193 to 345, both 152
        // wide.
        make.right().equalTo(mas_centerX(this)).offset(-kAnswerButtonGap);
    });
    mas_makeConstraints(m_noBtn, [&](MASConstraintMaker& make) {
        make.height().equalTo(54);
        make.bottom().equalTo(this).offset(-kButtonBottom);
        make.right().equalTo(this).offset(-kAnswerButtonMargin);
        make.left().equalTo(mas_centerX(this)).offset(kAnswerButtonGap);
    });
}

void QVWBindingDeviceView::setDeviceName(const std::string& name, const std::optional<std::string>& imageUrl, std::shared_ptr<UIImage> placeHolderImage)
{
    // Kept besides the label's text because later states overwrite the title; waitBindingUI and
    // bindingUI restore the name from here.
    m_deviceName = name;
    m_firstLabel->setText(name);
    if (imageUrl)
        sd_setImageWithURL(*m_imageView, NSURL::URLWithString(*imageUrl), std::move(placeHolderImage));
    else
        m_imageView->setImage(std::move(placeHolderImage));
}

void QVWBindingDeviceView::setInputCodeLength(int length)
{
    // Stored as well as applied, since the code-entry view is rebuilt with this length each time
    // the random-code state is entered.
    m_inputCodeLength = length;
    enterRandomCodeView()->reloadInputViewWithLength(length);
}

void QVWBindingDeviceView::changeBindingStateTo(unsigned state)
{
    // Stored before the switch and for unknown values too. With such a value the screen keeps its
    // look, but the action button then reports None.
    m_currentState = state;
    switch (state) {
    case QVWBindingDeviceViewStateWaitBinding:
        waitBindingUI();
        break;
    case QVWBindingDeviceViewStateBinding:
        bindingUI();
        break;
    case QVWBindingDeviceViewStateWaitingInputRandomCode:
        waitingInputUI();
        break;
    case QVWBindingDeviceViewStateBindFailed:
        bindFailedUI();
        break;
    case QVWBindingDeviceViewStateBindSucceed:
        bindSucceedUI();
        break;
    case QVWBindingDeviceViewStateWaitingSwitchActive:
        waitingSwitchActiveUI();
        break;
    default:
        break;
    }
}

// The last step of the binding-side states. It sets each optional widget explicitly, so nothing
// shown by the previous state is left over, and it brings the screen back from the code entry.
void QVWBindingDeviceView::showBindingView(bool bindFail, bool guide, bool answers)
{
    m_bindFailLabel->setHidden(!bindFail);
    m_guideBtn->setHidden(!guide);
    m_okBtn->setHidden(!answers);
    m_noBtn->setHidden(!answers);
    m_bindingView->setHidden(false);
    enterRandomCodeView()->setHidden(true);
}

void QVWBindingDeviceView::setSpinning(bool spinning)
{
    // Hidden as well as stopped, so a resting spinner does not depend on the indicator's own
    // hiding.
    m_activityIndicator->setHidden(!spinning);
    if (spinning)
        m_activityIndicator->startAnimating();
    else
        m_activityIndicator->stopAnimating();
}

void QVWBindingDeviceView::waitBindingUI()
{
    m_firstLabel->setText(m_deviceName);
    m_secondLabel->setText("等待绑定");
    m_actionButton->setTitle("立即绑定", UIControlStateNormal);
    m_actionButton->setHidden(false);
    setSpinning(false);
    showBindingView(false, false, false);
}

void QVWBindingDeviceView::bindingUI()
{
    m_firstLabel->setText(m_deviceName);
    m_firstLabel->setHidden(false);
    m_secondLabel->setText("正在绑定");
    m_secondLabel->setHidden(false);
    // No action button while binding is under way, so the user cannot start it a second time from
    // here.
    m_actionButton->setHidden(true);
    setSpinning(true);
    showBindingView(false, false, false);
}

void QVWBindingDeviceView::waitingInputUI()
{
    updateInputRandomCodeView();
}

void QVWBindingDeviceView::bindFailedUI()
{
    m_firstLabel->setText("绑定失败");
    m_firstLabel->setHidden(false);
    // Makes room for the failure hint, which hangs from the title in the same area.
    m_secondLabel->setHidden(true);
    m_actionButton->setTitle("重新绑定", UIControlStateNormal);
    m_actionButton->setHidden(false);
    setSpinning(false);
    showBindingView(true, false, false);
}

void QVWBindingDeviceView::bindSucceedUI()
{
    m_firstLabel->setText("绑定成功");
    m_firstLabel->setHidden(false);
    m_secondLabel->setHidden(true);
    m_actionButton->setTitle("完成", UIControlStateNormal);
    m_actionButton->setHidden(false);
    setSpinning(false);
    // The one state that offers the guide link.
    showBindingView(false, true, false);
}

void QVWBindingDeviceView::waitingSwitchActiveUI()
{
    m_firstLabel->setText("更换活跃设备");
    m_firstLabel->setHidden(false);
    // The name is an argument of the format, never part of it.
    m_secondLabel->setText(stringWithFormat("是否将%@设置为\n你的活动追踪器？", m_deviceName));
    m_secondLabel->setHidden(false);
    m_actionButton->setHidden(true);
    // Nothing is under way while the question waits: a spinner left from binding would lie
    // under the question's second line and the answers.
    setSpinning(false);
    showBindingView(false, false, true);
}

// Replaces the code entry with a new one on each call, so no input from an earlier attempt
// remains. A pointer copied from enterRandomCodeView() before this refers to the removed view, and
// whatever was set on that view has to be set again on the new one.
void QVWBindingDeviceView::updateInputRandomCodeView()
{
    if (m_enterRandomCodeView)
        m_enterRandomCodeView->removeFromSuperview();
    m_enterRandomCodeView = QVWEnterRandomCodeView::initWithCodeLength(m_inputCodeLength, m_bindingView->frame());
    m_enterRandomCodeView->setHidden(true);
    addSubview(m_enterRandomCodeView);
    // Pinned like the first one, so it follows the view's size.
    mas_makeConstraints(m_enterRandomCodeView, [&](MASConstraintMaker& make) { make.edges().equalTo(this); });
    // The two views swap places: showBindingView later reverses both flags.
    m_enterRandomCodeView->setHidden(false);
    m_bindingView->setHidden(true);
}

void QVWBindingDeviceView::buttonAction(const UIButton& button)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    unsigned action = QVWBindingDeviceViewActionTypeNone;
    switch (button.tag()) {
    case kActionButtonTag:
        // One button serves three states, so its meaning comes from the stored state. After a
        // failure, state 4, the tap becomes action 3, bind again.
        if (m_currentState == QVWBindingDeviceViewStateWaitBinding)
            action = QVWBindingDeviceViewActionTypeStartBinding;
        else if (m_currentState == QVWBindingDeviceViewStateBindSucceed)
            action = QVWBindingDeviceViewActionTypeFinish;
        else if (m_currentState == QVWBindingDeviceViewStateBindFailed)
            action = QVWBindingDeviceViewActionTypeBindAgain;
        break;
    case kOkButtonTag:
        action = QVWBindingDeviceViewActionTypeYes;
        break;
    case kNoButtonTag:
        action = QVWBindingDeviceViewActionTypeNo;
        break;
    case kGuideButtonTag:
        action = QVWBindingDeviceViewActionTypeGuide;
        break;
    default:
        break;
    }
    // Called for None as well, so the delegate has to accept a tap that asks for nothing.
    delegate->qvwBindingDeviceViewDidTapAtionType(action);
}
