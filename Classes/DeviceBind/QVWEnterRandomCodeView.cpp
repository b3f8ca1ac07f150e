/*
 * Runs a panel for typing a short code and slides its digit row clear of the keyboard. The factory
 * sets the length, registers the keyboard observers and builds the subviews; updateConstraints
 * then places them and keeps two constraints, the row's bottom and the hint's centre, that later
 * calls only shift. When editing begins in the row a flag is raised, and only then does a keyboard
 * notification move anything; hiding the keyboard restores the resting place and lowers the flag.
 * A finished code travels from the row through this view to a weakly held delegate.
 */
#include "DeviceBind/QVWEnterRandomCodeView.h"

#include "DeviceBind/JXBindLayoutMetrics.h"
#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVRandomCodeInputView.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKit/BaseView/QVWGradientView.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "foundation/NSNotificationCenter.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIActivityIndicatorView.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"

#include <algorithm>
#include <cmath>

namespace {

// Kept free between the keyboard's top and the row's bottom: a keyboard 300 high asks for an
// offset of 350.
constexpr CGFloat kKeyboardGap = 50;
constexpr CGFloat kHintGap = 25;
// Spinner and gap take 16 + 5 = 21 in front of the hint. Half of that is 10.5, the value of
// kHintSpinnerShift, so spinner and hint stay centred as a pair. Change these together.
constexpr CGFloat kSpinnerSize = 16;
constexpr CGFloat kSpinnerGap = 5;
constexpr CGFloat kCodeRowMargin = 20;
constexpr CGFloat kLeastCodeGap = 8;

double numberFromUserInfo(const Value& userInfo, const std::string& key)
{
    // A missing key, a value that is not a number or user info that is not an object all give 0.
    // The object test has to come before the lookup.
    return userInfo.is_object() && userInfo.contains(key) && userInfo[key].is_number() ? userInfo[key].get<double>() : 0.0;
}

} // namespace

std::shared_ptr<QVWEnterRandomCodeView> QVWEnterRandomCodeView::initWithCodeLength(int codeLength, const CGRect& frame)
{
    auto view = std::make_shared<QVWEnterRandomCodeView>(frame);
    // The length must be in place before commonInit, which builds the digit row from it.
    view->m_codeLength = codeLength;
    view->commonInit();
    return view;
}

QVWEnterRandomCodeView::QVWEnterRandomCodeView(const CGRect& frame)
    : UIView(frame)
{
}

QVWEnterRandomCodeView::~QVWEnterRandomCodeView()
{
    // The flag is false for a view made directly through the constructor, which never registered.
    if (m_hasAddedKeybordNotificationObservers)
        NSNotificationCenter::defaultCenter().removeObserver(this);
}

CGFloat QVWEnterRandomCodeView::inputViewBottomToViewBottomMinOffset()
{
    CGFloat height = UIScreen::mainScreen().bounds().size.height;
    // Measured up from the bottom, so a larger value means a higher row. With a screen 812 high, a
    // bar of 88 and a scale of 1 it is 812 - 88 - 100 - 50 - 25 - 18 = 531. It uses the screen's
    // height, not this view's own.
    return height - qvw_topBarHeight(true) - 100 * qvw_heightScale() - 50 - 25 - 18;
}

void QVWEnterRandomCodeView::commonInit()
{
    setBackgroundColor(UIColor::whiteColor());
    if (!m_hasAddedKeybordNotificationObservers) {
        auto self = sharedFrom(this);
        auto& center = NSNotificationCenter::defaultCenter();
        center.addObserver(self, &QVWEnterRandomCodeView::hanldeKeyboardWillShowNotification, UIKeyboardWillShowNotification);
        center.addObserver(self, &QVWEnterRandomCodeView::hanldeKeyboardWillHideNotification, UIKeyboardWillHideNotification);
        m_hasAddedKeybordNotificationObservers = true;
    }
    // Starts at the resting offset, so the hide handler finds nothing to move until a keyboard has
    // changed it.
    m_currentInputViewBottomToViewBottomOffset = inputViewBottomToViewBottomMinOffset();
    initializedPrivateViews();
    addSubview(m_gradientView);
    addSubview(m_activityIndicator);
    addSubview(m_hintContentLabel);
    addSubview(m_inputView);
}

void QVWEnterRandomCodeView::initializedPrivateViews()
{
    m_gradientView = QVWGradientView::make();
    m_gradientView->setColors({ UIColor::whiteColor(), colorWithRGB(242, 242, 242) });

    m_activityIndicator = UIActivityIndicatorView::initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle::Gray);
    m_activityIndicator->setHidden(true);

    m_hintContentLabel = UILabel::make();
    m_hintContentLabel->setFont(UIFont::systemFontOfSize(17));
    m_hintContentLabel->setTextColor(colorWithRGB(65, 65, 65));
    m_hintContentLabel->setTextAlignment(NSTextAlignment::Center);
    m_hintContentLabel->setText("请在30s内输入设备显示的4位随机码");

    m_inputView = makeInputView(m_codeLength);
}

std::shared_ptr<QVRandomCodeInputView> QVWEnterRandomCodeView::makeInputView(int length)
{
    // Up to four digits get cells of 50 with gaps of 20; longer codes get cells of 40 with gaps of
    // 15.
    const CGFloat cell = length < 5 ? 50 : 40;
    CGFloat spacing = length <= 4 ? 20 : 15;
    CGSize cellSize = CGSizeMake(cell, cell);
    // On a narrow screen the row keeps a margin from the edges: the gaps close first, down to
    // a least gap, then the cells get smaller.
    if (length > 0) {
        const CGFloat room = UIScreen::mainScreen().bounds().size.width - 2 * kCodeRowMargin;
        const CGFloat gaps = length - 1;
        // On a screen 320 wide the room is 280. Four digits need 260 and stay as they are. Seven
        // need 370, so the gaps fall to 8 and the cells to floor((280 - 48) / 7) = 33, which makes
        // 279 in all.
        if (length * cell + gaps * spacing > room) {
            // A single digit has no gaps, and the test avoids dividing by zero.
            spacing = gaps > 0 ? std::max(kLeastCodeGap, (room - length * cell) / gaps) : 0;
            // Rounding down keeps the whole row within the room.
            const CGFloat side = std::floor(std::min(cell, (room - gaps * spacing) / length));
            cellSize = CGSizeMake(side, side);
        }
    }
    auto row = QVRandomCodeInputView::initWithCodeLength(length, cellSize, spacing);
    row->setDelegate(std::static_pointer_cast<QVRandomCodeInputViewDelegate>(sharedFrom(this)));
    return row;
}

void QVWEnterRandomCodeView::updateConstraints()
{
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        // Read from the spinner itself, so a hint set before the first pass, or before a reload,
        // keeps its shift.
        const CGFloat hintShift = m_activityIndicator->isHidden() ? 0 : kHintSpinnerShift;
        // Only a keyboard taller than the free room below the row has moved it.
        const CGFloat bottomOffset = std::max(m_currentInputViewBottomToViewBottomOffset, inputViewBottomToViewBottomMinOffset());
        // Remake instead of make, because after a reload the gradient, hint and spinner still
        // carry their earlier constraints.
        mas_remakeConstraints(m_gradientView, [&](MASConstraintMaker& make) { make.edges().equalTo(this); });
        mas_remakeConstraints(m_inputView, [&](MASConstraintMaker& make) {
            make.centerX().equalTo(this);
            // Kept so that the keyboard handlers can move the row without a rebuild. The sign is
            // negative because the row sits above the view's bottom edge.
            m_inputViewBottomConstraint = make.bottom().equalTo(this).offset(-bottomOffset);
        });
        mas_remakeConstraints(m_hintContentLabel, [&](MASConstraintMaker& make) {
            make.top().equalTo(mas_bottom(m_inputView)).offset(kHintGap);
            m_hintCenterXConstraint = make.centerX().equalTo(this).offset(hintShift);
        });
        mas_remakeConstraints(m_activityIndicator, [&](MASConstraintMaker& make) {
            make.size().equalTo(CGSizeMake(kSpinnerSize, kSpinnerSize));
            make.trailing().equalTo(mas_leading(m_hintContentLabel)).offset(-kSpinnerGap);
            make.centerY().equalTo(m_hintContentLabel);
        });
    }
    UIView::updateConstraints();
}

void QVWEnterRandomCodeView::setHintContent(const std::optional<std::string>& text, bool showActivityIndicator)
{
    m_hintContentLabel->setText(text);
    m_activityIndicator->setHidden(!showActivityIndicator);
    if (showActivityIndicator)
        m_activityIndicator->startAnimating();
    else
        m_activityIndicator->stopAnimating();
    // Before the first constraint pass there is nothing to shift; updateConstraints then works out
    // the same shift from the spinner's hidden state.
    if (m_hasAddedConstraints && m_hintCenterXConstraint)
        m_hintCenterXConstraint->offset(showActivityIndicator ? kHintSpinnerShift : 0);
    layoutIfNeeded();
}

void QVWEnterRandomCodeView::showKeyboard()
{
    m_inputView->showKeyboard();
}

void QVWEnterRandomCodeView::hideKeyboard()
{
    m_inputView->hideKeyboard();
}

void QVWEnterRandomCodeView::clearAndReset()
{
    m_inputView->clearAndReset();
}

void QVWEnterRandomCodeView::reloadInputViewWithLength(int length)
{
    m_inputView->removeFromSuperview();
    m_codeLength = length;
    m_inputView = makeInputView(length);
    addSubview(m_inputView);
    // The new row has no constraints yet, and the hint still has to be tied to it. Clearing the
    // flag makes updateConstraints place everything again and replace both kept constraints.
    m_hasAddedConstraints = false;
    setNeedsUpdateConstraints();
    layoutIfNeeded();
}

void QVWEnterRandomCodeView::randomCodeInoputViewWillBeginEditing(QVRandomCodeInputView&)
{
    // Has to happen before the keyboard notification arrives. Keyboards raised for other inputs
    // are ignored.
    m_shouldhandleKeyboradEvents = true;
}

void QVWEnterRandomCodeView::randomCodeInoputView(QVRandomCodeInputView&, const std::string& code)
{
    if (auto delegate = m_delegate.lock())
        delegate->enterRandomCodeView(*this, code);
}

void QVWEnterRandomCodeView::hanldeKeyboardWillShowNotification(const NSNotification& notification)
{
    if (!m_shouldhandleKeyboradEvents)
        return;
    CGFloat offset = UIKeyboard::frameFromUserInfo(notification.userInfo, UIKeyboardFrameEndUserInfoKey).size.height + kKeyboardGap;
    // A repeated notification for the same keyboard height would only start a pointless animation.
    if (offset == m_currentInputViewBottomToViewBottomOffset)
        return;
    // A keyboard lower than the row leaves it where it is.
    if (offset > inputViewBottomToViewBottomMinOffset())
        moveInputViewBottomToOffset(offset, notification);
    // Stored even when the row stays put: with a resting offset of 531, a value of 350 is kept
    // here without a move. That is why updateConstraints takes the larger of the two.
    m_currentInputViewBottomToViewBottomOffset = offset;
}

void QVWEnterRandomCodeView::hanldeKeyboardWillHideNotification(const NSNotification& notification)
{
    const CGFloat minimum = inputViewBottomToViewBottomMinOffset();
    if (m_currentInputViewBottomToViewBottomOffset != minimum)
        moveInputViewBottomToOffset(minimum, notification);
    // The next keyboard counts only after editing begins in the row again.
    m_shouldhandleKeyboradEvents = false;
    m_currentInputViewBottomToViewBottomOffset = minimum;
}

void QVWEnterRandomCodeView::moveInputViewBottomToOffset(CGFloat offset, const NSNotification& notification)
{
    // Null until the first constraint pass, which picks up the offset stored by the handlers.
    if (m_inputViewBottomConstraint)
        m_inputViewBottomConstraint->offset(-offset);
    double duration = numberFromUserInfo(notification.userInfo, UIKeyboardAnimationDurationUserInfoKey);
    auto curve = static_cast<UIViewKeyframeAnimationOptions>(numberFromUserInfo(notification.userInfo, UIKeyboardAnimationCurveUserInfoKey));
    // The weak pointer keeps the animation from extending the view's life.
    std::weak_ptr<QVWEnterRandomCodeView> weakSelf = weakFrom(this);
    // Changing the constraint moves nothing by itself. The layout inside the block is what gets
    // animated.
    UIView::animateKeyframesWithDuration(
        duration, 0, curve,
        [weakSelf] {
            if (auto self = weakSelf.lock())
                self->layoutIfNeeded();
        },
        nullptr);
}
