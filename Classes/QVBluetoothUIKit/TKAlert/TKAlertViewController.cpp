/*
 * Runs an alert from construction to dismissal: the initWithTitle factories build a body view, the
 * add methods collect actions, and show hands the alert to TKAlertManager. popupAlertAnimated
 * loads the views, lays out the card and puts it in the shared overlay window; dismissing,
 * cancelling or temporarily hiding takes it out again. The flags m_visible, m_dismissing and
 * m_isAnimating gate these steps, and the counter m_transition lets the completion of an overtaken
 * pop-up or hide do nothing. Button taps, background taps and swipes end in
 * dismissWithClickedButtonIndex. Showing and dismissing must happen on the main thread.
 */
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertCardAnimator.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertOverlayWindow.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertView.h"
#include "QVBluetoothUIKit/TKAlert/TKBlurView.h"
#include "QVBluetoothUIKit/TKAlert/TKFullScreenWindowBackground.h"
#include "QVBluetoothUIKit/TKAlert/UIWindow+Alert.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "dispatch/RunLoop.h"
#include "graphics/NSAttributedString.h"
#include "graphics/NSString+Drawing.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "runtime/ClassRegistry.h"
#include "dispatch/MainThread.h"
#include "uikit/CAKeyframeAnimation.h"
#include "uikit/UIApplication.h"
#include "uikit/UIImageView.h"
#include "uikit/UIInterpolatingMotionEffect.h"
#include "uikit/UILabel.h"
#include "uikit/UIPanGestureRecognizer.h"
#include "uikit/UITapGestureRecognizer.h"
#include "uikit/UITouch.h"

#include <cmath>
#include <numbers>

namespace {

// A height no message reaches, so that only the width makes measured text wrap.
constexpr CGFloat kUnlimitedHeight = 2147483648.0;
constexpr unsigned kMeasureOptions = NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading | NSStringDrawingTruncatesLastVisibleLine;

// A message standing alone is set in 18 points, one under a title in 16. The factories and
// setMessage both ask here, so a replaced message keeps the size of the first. The fonts are
// allocated once and never freed, which keeps the returned reference valid.
const std::shared_ptr<UIFont>& messageFontFor(bool hasTitle)
{
    static auto* s_withTitle = new std::shared_ptr<UIFont>(UIFont::systemFontOfSize(16));
    static auto* s_alone = new std::shared_ptr<UIFont>(UIFont::systemFontOfSize(18));
    return hasTitle ? *s_withTitle : *s_alone;
}

// Null and empty count alike as no text, so an alert titled "" gets the same font and inset as one
// without a title.
bool hasCharacters(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

CGSize measure(const std::string& text, CGFloat width, const NSAttributes& attributes)
{
    return boundingRectWithSize(text, { width, kUnlimitedHeight }, kMeasureOptions, attributes).size;
}

} // namespace

// --- Making ---

TKAlertViewController::TKAlertViewController() = default;

TKAlertViewController::~TKAlertViewController() = default;

// The other factories all lead here, so these defaults are in place before a caller can override
// them.
void TKAlertViewController::setUpWithTitle(std::optional<std::string> title, std::shared_ptr<UIView> customView)
{
    m_windowBackgroundColor = UIColor::colorWithWhite(0, 0.5);
    // The first value is the top inset: 15 points when a title sits above the body, 35 when there
    // is none, which then equals the other three sides.
    m_customeViewInset = { hasCharacters(title) ? CGFloat(15) : CGFloat(35), 35, 35, 35 };
    setTitle(std::move(title));
    m_customView = std::move(customView);
    // The body has a measured size; a flexible mask could stretch it when the view around it is
    // resized.
    if (m_customView)
        m_customView->setAutoresizingMask(UIViewAutoresizingNone);
    // This also creates m_backgroundView, so popupAlertAnimated makes its blur view only after
    // setBackgroundView was given null.
    setBackgroundColor(UIColor::whiteColor());
}

std::shared_ptr<TKAlertViewController> TKAlertViewController::initWithTitle(std::optional<std::string> title, std::shared_ptr<UIView> customView)
{
    auto alert = std::make_shared<TKAlertViewController>();
    alert->setUpWithTitle(std::move(title), std::move(customView));
    return alert;
}

std::shared_ptr<TKAlertViewController> TKAlertViewController::initWithTitle(std::optional<std::string> title,
    const std::shared_ptr<UIViewController>& viewController)
{
    auto alert = initWithTitle(std::move(title), viewController ? viewController->view() : nullptr);
    // A view does not own its controller. Adding it as a child keeps the controller alive together
    // with the alert that shows its view.
    if (viewController)
        alert->addChildViewController(viewController);
    return alert;
}

std::shared_ptr<TKAlertViewController> TKAlertViewController::initWithTitle(std::optional<std::string> title, std::optional<std::string> message)
{
    return initWithTitle(std::move(title), std::move(message), NSTextAlignment::Left);
}

// A null message gives an alert without a body. An empty one still gets a label, so setMessage can
// fill it later.
std::shared_ptr<TKAlertViewController> TKAlertViewController::initWithTitle(std::optional<std::string> title, std::optional<std::string> message,
    NSTextAlignment textAlignment)
{
    if (!message)
        return initWithTitle(std::move(title), std::shared_ptr<UIView>());
    const auto& font = messageFontFor(hasCharacters(title));
    NSAttributes attributes;
    attributes.font = font;
    CGSize size = measure(*message, TKAlertCardView::kBodyWidth, attributes);
    // The label is only as wide as its text and is centred in the body: text 100 points narrower
    // than kBodyWidth starts at x 50. The alignment therefore acts between the lines of the text,
    // not across the whole body.
    auto label = UILabel::make({ (TKAlertCardView::kBodyWidth - size.width) / 2, 0, size.width, size.height });
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    label->setTextColor(UIColor::colorWithWhite(65.0 / 255, 1));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(textAlignment);
    label->setText(std::move(message));
    auto body = UIView::make({ 0, 0, TKAlertCardView::kBodyWidth, size.height });
    body->addSubview(label);
    auto alert = initWithTitle(std::move(title), body);
    // Only this factory records the label, and setMessage depends on it.
    alert->m_messageView = label;
    return alert;
}

// The label is not recorded in m_messageView, so setMessage has no effect on an alert made this
// way. Unlike the plain message, the text starts at the left edge of the body.
std::shared_ptr<TKAlertViewController> TKAlertViewController::initWithTitle(std::optional<std::string> title, std::shared_ptr<NSAttributedString> attMessage)
{
    if (!attMessage)
        return initWithTitle(std::move(title), std::shared_ptr<UIView>());
    auto label = UILabel::make();
    label->setFont(messageFontFor(hasCharacters(title)));
    label->setNumberOfLines(0);
    label->setTextColor(UIColor::colorWithWhite(65.0 / 255, 1));
    label->setBackgroundColor(UIColor::clearColor());
    label->setAttributedText(std::move(attMessage));
    label->sizeToFit();
    // Sized again with the body width as the limit, since the final height must be that of the
    // wrapped text.
    CGSize size = label->sizeThatFits({ TKAlertCardView::kBodyWidth, kUnlimitedHeight });
    label->setFrame({ 0, 0, size.width, size.height });
    auto body = UIView::make({ 0, 0, TKAlertCardView::kBodyWidth, size.height });
    body->addSubview(label);
    return initWithTitle(std::move(title), body);
}

// The cancel button is added first, so it takes index 0 and the others follow from 1; without it
// the others start at 0. With cancel "No" and others "Yes" and "Later", the delegate sees 0, 1 and
// 2. The handlers do nothing because the delegate is the one told of the click. A tap outside the
// card is also made to dismiss the alert.
void TKAlertViewController::setUpWithDelegate(std::weak_ptr<TKAlertViewControllerDelegate> delegate, std::optional<std::string> cancelButtonTitle,
    std::vector<std::string> otherButtonTitles)
{
    m_delegate = std::move(delegate);
    if (cancelButtonTitle)
        addCancelButtonWithTitle(*cancelButtonTitle, [](long) { });
    setDismissWhenTapWindow(true);
    for (const auto& title : otherButtonTitles)
        addButtonWithTitle(title, [](long) { });
}

std::shared_ptr<TKAlertViewController> TKAlertViewController::initWithTitle(std::optional<std::string> title, std::optional<std::string> message,
    std::weak_ptr<TKAlertViewControllerDelegate> delegate, std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
{
    auto alert = initWithTitle(std::move(title), std::move(message));
    alert->setUpWithDelegate(std::move(delegate), std::move(cancelButtonTitle), std::move(otherButtonTitles));
    return alert;
}

std::shared_ptr<TKAlertViewController> TKAlertViewController::initWithAttTitle(std::optional<std::string> title,
    std::shared_ptr<NSAttributedString> attMessage, std::weak_ptr<TKAlertViewControllerDelegate> delegate,
    std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
{
    auto alert = initWithTitle(std::move(title), std::move(attMessage));
    alert->setUpWithDelegate(std::move(delegate), std::move(cancelButtonTitle), std::move(otherButtonTitles));
    return alert;
}

// Because of the added line breaks the title is never empty, even when null is passed. The message
// thus gets the 16 point font and the 15 point top inset of a titled alert.
std::shared_ptr<TKAlertViewController> TKAlertViewController::initWithTitle(std::optional<std::string> title, std::optional<std::string> message,
    const std::string& iconName, std::weak_ptr<TKAlertViewControllerDelegate> delegate, std::optional<std::string> cancelButtonTitle,
    std::vector<std::string> otherButtonTitles)
{
    // The line breaks leave room for the icon above the title.
    auto alert = initWithTitle(std::string(9, '\n') + title.value_or(""), std::move(message));
    alert->m_largeIconView = UIImageView::initWithImage(qv_bluetoothUIImage(iconName));
    alert->setUpWithDelegate(std::move(delegate), std::move(cancelButtonTitle), std::move(otherButtonTitles));
    return alert;
}

std::shared_ptr<UIFont> TKAlertViewController::messageFont() const
{
    return messageFontFor(hasCharacters(title()));
}

// Replaces the text and resizes label and body, but does nothing if the alert was made without a
// plain message. The card itself is not resized here; that happens the next time
// updateFrameForDisplay runs.
void TKAlertViewController::setMessage(const std::string& message)
{
    if (!m_messageView)
        return;
    m_messageView->setText(message);
    auto style = NSMutableParagraphStyle::make();
    style->setLineSpacing(1.4);
    style->setAlignment(NSTextAlignment::Left);
    NSAttributes attributes;
    attributes.font = messageFont();
    attributes.paragraphStyle = style;
    CGSize size = measure(message, TKAlertCardView::kBodyWidth, attributes);
    m_messageView->setFrame({ (TKAlertCardView::kBodyWidth - size.width) / 2, 0, size.width, size.height });
    m_messageView->setTextAlignment(NSTextAlignment::Left);
    // The body holds the label, and its height is what the card has to make room for, so the two
    // must change together.
    if (m_customView)
        m_customView->setFrame({ 0, 0, TKAlertCardView::kBodyWidth, size.height });
}

// --- Buttons ---

void TKAlertViewController::addAction(const std::string& title, TKAlertViewActionType type, TKAlertViewActionHandler handler)
{
    // The position in m_actions is the button's index in handlers, delegate calls and
    // buttonForIndex. The card receives the list only in updateFrameForDisplay, so an action added
    // while the alert is up waits for the next layout.
    m_actions.push_back(TKAlertViewAction::actionWithTitle(title, type, std::move(handler)));
}

void TKAlertViewController::addButtonWithTitle(const std::string& title, TKAlertViewActionHandler block)
{
    addAction(title, TKAlertViewActionType::Default, std::move(block));
}

void TKAlertViewController::addCancelButtonWithTitle(const std::string& title, TKAlertViewActionHandler block)
{
    addAction(title, TKAlertViewActionType::Cancel, std::move(block));
}

void TKAlertViewController::addDestructiveButtonWithTitle(const std::string& title, TKAlertViewActionHandler block)
{
    addAction(title, TKAlertViewActionType::Destructive, std::move(block));
}

// Adapts a handler without arguments to one that takes the index. The emptiness test must be
// inside, because the wrapper itself is never empty and so passes the test made before a handler
// is called on dismissal.
static TKAlertViewActionHandler indexIgnoring(TKAlertViewController::Completion handler)
{
    return [handler = std::move(handler)](long) {
        if (handler)
            handler();
    };
}

void TKAlertViewController::addButtonWithTitleHandler(const std::string& title, Completion handler)
{
    addAction(title, TKAlertViewActionType::Default, indexIgnoring(std::move(handler)));
}

void TKAlertViewController::addCancelButtonWithTitleHandler(const std::string& title, Completion handler)
{
    addAction(title, TKAlertViewActionType::Cancel, indexIgnoring(std::move(handler)));
}

void TKAlertViewController::addDestructiveButtonWithTitleHandler(const std::string& title, Completion handler)
{
    addAction(title, TKAlertViewActionType::Destructive, indexIgnoring(std::move(handler)));
}

// The last argument is accepted but ignored; the button still goes to the end of the list.
void TKAlertViewController::addButtonWithTitle(const std::string& title, TKAlertViewActionType type, TKAlertViewActionHandler handler, long)
{
    addAction(title, type, std::move(handler));
}

// Null until the view is loaded, since the card does not exist before then.
std::shared_ptr<UIButton> TKAlertViewController::buttonForIndex(long index) const
{
    return m_cardView ? m_cardView->buttonForIndex(index) : nullptr;
}

// --- Look ---

void TKAlertViewController::setTitleColor(std::shared_ptr<UIColor> color, TKAlertViewActionType type)
{
    if (color)
        m_titleColorDic[static_cast<int>(type)] = std::move(color);
    else
        m_titleColorDic.erase(static_cast<int>(type));
}

// Looks in three places: the colour set on this alert, then the one set on the shared proxy, then
// the default for the type. A proxy colour for Cancel thus changes the cancel button of an alert
// only if that alert has not set its own.
std::shared_ptr<UIColor> TKAlertViewController::titleColorForButton(TKAlertViewActionType type) const
{
    auto it = m_titleColorDic.find(static_cast<int>(type));
    if (it != m_titleColorDic.end())
        return it->second;
    return appearance().titleColorForButton(type);
}

TKAlertView& TKAlertViewController::appearance()
{
    return TKAlertView::appearance();
}

void TKAlertViewController::setBackgroundColor(std::shared_ptr<UIColor> color)
{
    // An equal colour keeps the present view, also when it is another object with the same value.
    // Two nulls match as well.
    if (color == m_backgroundColor || (color && m_backgroundColor && color->isEqual(*m_backgroundColor)))
        return;
    m_backgroundColor = color;
    // Before loadView there is no card, so the view starts empty and gets its frame in
    // popupAlertAnimated.
    auto view = UIView::make(m_cardView ? m_cardView->bounds() : CGRectZero);
    view->setBackgroundColor(std::move(color));
    auto old = std::exchange(m_backgroundView, view);
    if (old && m_cardView && old->superview() == m_cardView.get()) {
        // The new view goes in directly above the old one before that is removed, so it takes the
        // same depth and stays beneath the card's content. If the old one is not in the card yet,
        // popupAlertAnimated inserts the new one later.
        m_cardView->insertSubviewAboveSubview(view, old.get());
        old->removeFromSuperview();
    }
}

void TKAlertViewController::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (view == m_backgroundView)
        return;
    // Forgetting the colour matters: after white, then a custom view, then white again,
    // setBackgroundColor would otherwise find the colour unchanged and leave the custom view in
    // place.
    m_backgroundColor.reset();
    auto old = std::exchange(m_backgroundView, view);
    if (view && old && m_cardView && old->superview() == m_cardView.get()) {
        m_cardView->insertSubviewAboveSubview(view, old.get());
        old->removeFromSuperview();
    } else if (old && m_cardView && old->superview() == m_cardView.get()) {
        old->removeFromSuperview();
    }
}

// --- Views ---

void TKAlertViewController::loadView()
{
    // Title, body and large icon are handed to the card here, once. Icon image, inset and buttons
    // follow in updateFrameForDisplay and may change between two showings.
    auto root = TKAlertView::make(flexibleBounds(UIScreen::mainScreen()));
    root->setBackgroundColor(UIColor::clearColor());
    setView(root);

    m_wapperView = UIView::make(root->bounds());
    m_wapperView->setBackgroundColor(UIColor::clearColor());
    m_wapperView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(m_wapperView);

    // Only a starting frame, centred across the window; updateFrameForDisplay sets the real size
    // and position before the card is shown.
    CGFloat windowWidth = TKAlertOverlayWindow::defaultWindow()->frame().size.width;
    m_cardView = TKAlertCardView::make({ (windowWidth - TKAlertCardView::kWidth) / 2, 0, TKAlertCardView::kWidth, TKAlertCardView::kMinimumSide });
    m_cardView->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin
        | UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    m_cardView->setTitle(title());
    m_cardView->setBodyView(m_customView);
    m_cardView->setLargeIconView(m_largeIconView);
    // The controller owns the card and the card keeps this action, so a strong reference would
    // form a cycle and neither would be freed.
    std::weak_ptr<TKAlertViewController> weak = sharedSelf();
    m_cardView->setButtonAction([weak](long index) {
        if (auto self = weak.lock())
            self->buttonClicked(index);
    });
    m_wapperView->addSubview(m_cardView);
    m_cardAnimator = TKAlertCardAnimator::make(m_wapperView, m_cardView);
}

void TKAlertViewController::viewDidLayoutSubviews()
{
    // Does nothing until popupAlertAnimated has put the background into the card. After that, each
    // layout pass stretches it to the card and returns it to the back, so that it cannot cover the
    // title or the buttons.
    if (!m_backgroundView || !m_cardView || m_backgroundView->superview() != m_cardView.get())
        return;
    m_backgroundView->setFrame(m_cardView->bounds());
    m_cardView->sendSubviewToBack(m_backgroundView.get());
}

// --- Layout ---

std::vector<TKAlertCardView::Button> TKAlertViewController::buttons() const
{
    // Resolves the colours at the time of the call, so a colour changed later shows only after the
    // next updateFrameForDisplay.
    std::vector<TKAlertCardView::Button> buttons;
    for (const auto& action : m_actions)
        buttons.push_back({ action->title(), titleColorForButton(action->type()) });
    return buttons;
}

// Sizes and centres the card; called before each pop-up and again when the view changes size. The
// transform must be reset before the frame is set, as a view's frame is not meaningful under any
// other transform.
void TKAlertViewController::updateFrameForDisplay()
{
    if (!isViewLoaded())
        return;
    const UIScreen& screen = UIScreen::mainScreen();

    // A card that an earlier animation or swipe left turned or faded starts plain.
    m_cardView->setTransform(CGAffineTransformIdentity);
    m_cardView->setAlpha(1);

    // Icon, inset and buttons go in before sizeThatFits, so that the size is measured with the
    // content about to be shown.
    m_cardView->setIconImage(m_iconImage);
    m_cardView->setBodyInset(m_customeViewInset);
    m_cardView->setButtons(buttons());
    CGSize size = m_cardView->sizeThatFits({ fixedBounds(screen).size.width, flexibleBounds(screen).size.height - kScreenMargin });

    const bool landscape = qv_isLandscape();
    CGSize area = m_wapperView->bounds().size;
    CGFloat dx = landscape ? m_landscapeOffset.vertical : m_offset.horizontal;
    CGFloat dy = landscape ? m_landscapeOffset.horizontal : m_offset.vertical;
    // Rounding down keeps the centred origin on whole points: a card 270 wide in an area of 375
    // gives 52.5 and starts at 52, before the offset is applied.
    m_cardView->setFrame({ std::floor((area.width - size.width) / 2) - dx, std::floor((area.height - size.height) / 2) + dy, size.width, size.height });
    // The body may have changed its size unseen (a new message).
    m_cardView->setNeedsLayout();
    m_cardView->layoutIfNeeded();
    if (m_backgroundView && m_backgroundView->superview() == m_cardView.get())
        m_backgroundView->setFrame(m_cardView->bounds());
}

// --- Showing ---

void TKAlertViewController::show()
{
    showWithAnimationType(m_animationType);
}

void TKAlertViewController::showWithAnimationType(TKAlertViewAnimationType type)
{
    showWithAnimationType(type, UIOffsetZero, UIOffsetZero);
}

void TKAlertViewController::showWithAnimationType(TKAlertViewAnimationType type, UIOffset offset, UIOffset landscapeOffset)
{
    assertMainThread();
    // Shown, or waiting behind a newer alert: it is on its way already.
    if (m_visible || TKAlertManager::stackContainsAlert(*this))
        return;
    // Stored because rePopup shows the alert again with the same animation and offsets, and hiding
    // uses the same type.
    m_animationType = type;
    m_offset = offset;
    m_landscapeOffset = landscapeOffset;
    TKAlertManager::showAlert(sharedSelf());
}

// Brings the alert back after a temporary hide, with the settings of its last showing. The test
// keeps one already on screen from starting a second pop-up.
void TKAlertViewController::rePopup()
{
    if (m_visible)
        return;
    popupAlertAnimated(m_animationType, m_offset, m_landscapeOffset);
}

// Puts the alert on screen. The local strong reference keeps it alive if the delegate drops its
// own, and the completion holds another until the animation ends.
void TKAlertViewController::popupAlertAnimated(TKAlertViewAnimationType type, UIOffset offset, UIOffset landscapeOffset)
{
    auto self = sharedSelf();
    if (auto delegate = m_delegate.lock())
        delegate->willPresentAlertView(*this);
    // Set before the animation, so that a second show is ignored and a dismissal is already
    // possible while the card moves in.
    m_visible = true;
    m_offset = offset;
    m_landscapeOffset = landscapeOffset;
    // This pop-up's number. If it is 5 and a dismissal raises the counter to 6 midway, the
    // completion finds 5 out of date and popupDidEnd does not run.
    const std::uint64_t transition = ++m_transition;

    loadViewIfNeeded();
    if (!m_backgroundView) {
        auto blur = TKBlurView::make(m_cardView->bounds());
        blur->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        blur->setBackgroundColor(UIColor::whiteColor());
        m_backgroundView = blur;
    }
    m_backgroundView->setFrame(m_cardView->bounds());
    // Depth 0 puts the background behind everything the card already holds.
    m_cardView->insertSubview(m_backgroundView, 0);
    installGestureRecognizers();

    TKAlertOverlayWindow& window = *TKAlertOverlayWindow::defaultWindow();
    window.backgroundView()->setBackgroundColor(m_windowBackgroundColor);
    window.setFrame(UIScreen::mainScreen().bounds());
    window.makeKeyAndVisible();
    // The view takes the window's size first, because updateFrameForDisplay centres the card in
    // m_wapperView, which follows that size. The card is in place before the controller becomes
    // the root.
    view()->setFrame(window.bounds());
    updateFrameForDisplay();
    window.setRootViewController(self);
    window.backgroundView()->setAlpha(1);
    window.setFrame(UIScreen::mainScreen().bounds());

    m_isAnimating = true;
    showAlertWithAnimationType(type, [self, transition](bool) {
        if (self->m_transition == transition)
            self->popupDidEnd();
    });
}

// Runs only if nothing overtook the pop-up. The delegate may dismiss the alert from its callback;
// that clears m_cancelWhenDoneAnimating, so no hide is started on top of the dismissal.
void TKAlertViewController::popupDidEnd()
{
    m_isAnimating = false;
    addParallaxEffect();
    if (auto delegate = m_delegate.lock())
        delegate->didPresentAlertView(*this);
    if (m_cancelWhenDoneAnimating) {
        m_cancelWhenDoneAnimating = false;
        temporarilyHideAnimated(true);
    }
}

// Takes the alert off the screen without ending it: no button handler, delegate method or waiter
// is called from here, and the actions stay for rePopup. A dismissal under way takes precedence.
void TKAlertViewController::temporarilyHideAnimated(bool animated)
{
    if (m_dismissing)
        return;
    // A card still moving in is not stopped halfway. The request is remembered, and popupDidEnd
    // carries it out.
    if (m_isAnimating || !m_visible) {
        m_cancelWhenDoneAnimating = true;
        return;
    }
    auto self = sharedSelf();
    const std::uint64_t transition = ++m_transition;
    auto hidden = [self, transition](bool) {
        // A dismissal or cancellation begun during the hide has raised the counter and does its
        // own leaving, so this completion must not report the alert as hidden too.
        if (self->m_transition != transition)
            return;
        self->leaveWindow();
        self->m_visible = false;
        TKAlertManager::alertDidHide(*self);
    };
    if (animated)
        hiddenAlertAnimatedWithCompletion(hidden);
    else
        hidden(true);
}

// Detaching the root can release the window's reference to this controller, so callers hold their
// own while this runs.
void TKAlertViewController::leaveWindow()
{
    TKAlertOverlayWindow& window = *TKAlertOverlayWindow::defaultWindow();
    // Only the alert the window shows takes the window down with it.
    if (window.rootViewController().get() != this)
        return;
    window.revertKeyWindowAndHidden();
    window.setRootViewController(nullptr);
}

// --- Dismissing ---

void TKAlertViewController::dismissWithClickedButtonIndex(long index, bool animated)
{
    dismissWithClickedButtonIndex(index, animated, nullptr, false);
}

void TKAlertViewController::dismissWithClickedButtonIndex(long index, bool animated, Completion completion)
{
    dismissWithClickedButtonIndex(index, animated, std::move(completion), false);
}

// Index -1 stands for no button.
void TKAlertViewController::dismissAnimated(bool animated)
{
    dismissWithClickedButtonIndex(-1, animated, nullptr, false);
}

// Where all dismissals meet. With noteDelegate false, neither the delegate nor the button's
// handler is called, even for a valid index; only the completion runs. Button clicks and swipes
// pass true.
void TKAlertViewController::dismissWithClickedButtonIndex(long index, bool animated, Completion completion, bool noteDelegate)
{
    assertMainThread();
    // A second call during the animation is dropped along with its completion, so the handlers of
    // one dismissal run once.
    if (!m_visible || m_dismissing)
        return;
    auto self = sharedSelf();
    m_dismissing = true;
    // A pending temporary hide is dropped and the counter raised, so that the end of an earlier
    // pop-up or hide cannot act on an alert that is going away.
    m_cancelWhenDoneAnimating = false;
    ++m_transition;
    if (noteDelegate)
        if (auto delegate = m_delegate.lock())
            delegate->alertViewWillDismissWithButtonIndex(*this, index);
    // Removed before the animation, so no tap or swipe reaches the card while it leaves.
    removeGestureRecognizers();

    // The order is fixed: leave the window, clear the flags, tell the manager, then call the
    // button's handler, the delegate, the completion and the waiters. Outside code thus finds the
    // alert no longer visible.
    auto dismissed = [self, index, completion = std::move(completion), noteDelegate](bool) {
        self->removeParallaxEffect();
        self->leaveWindow();
        self->m_visible = false;
        self->m_dismissing = false;
        self->m_cancelWhenDoneAnimating = false;
        TKAlertManager::alertDidDismiss(*self);
        if (noteDelegate) {
            // Index -1, or one past the last action, calls no handler but still reaches the
            // delegate. The handler is copied, so it survives being replaced on the action while
            // it runs.
            if (index >= 0 && static_cast<std::size_t>(index) < self->m_actions.size())
                if (auto handler = self->m_actions[index]->handler())
                    handler(index);
            if (auto delegate = self->m_delegate.lock())
                delegate->alertViewDidDismissWithButtonIndex(*self, index);
        }
        if (completion)
            completion();
        self->runDismissalWaiters();
    };
    if (animated)
        hiddenAlertAnimatedWithCompletion(std::move(dismissed));
    else
        dismissed(true);
}

// Removes the alert without calling the delegate or a button handler. Unlike a dismissal, it also
// works on an alert that is not visible, and its completion is not lost if the alert is already
// leaving.
void TKAlertViewController::cancelAnimated(bool animated, std::function<void(bool)> completion)
{
    // The alert is already on its way out, so the completion is queued and runs when that
    // dismissal or cancellation ends.
    if (m_dismissing) {
        m_dismissalWaiters.push_back([completion = std::move(completion)] {
            if (completion)
                completion(true);
        });
        return;
    }
    auto self = sharedSelf();
    m_dismissing = true;
    m_cancelWhenDoneAnimating = false;
    ++m_transition;
    // The alert is off the stack and both flags are clear before the completion runs, so the
    // completion can show the same alert again.
    auto cancelled = [self, completion = std::move(completion)](bool) {
        self->leaveWindow();
        self->m_visible = false;
        TKAlertManager::removeFromStack(*self);
        self->m_dismissing = false;
        self->m_cancelWhenDoneAnimating = false;
        if (completion)
            completion(true);
        self->runDismissalWaiters();
    };
    // An alert waiting behind a newer one has nothing on screen to animate.
    if (animated && m_visible)
        hiddenAlertAnimatedWithCompletion(std::move(cancelled));
    else
        cancelled(true);
}

// The list is moved out first. A waiter that causes another one to be queued then adds to the
// fresh list and does not disturb this loop.
void TKAlertViewController::runDismissalWaiters()
{
    auto waiters = std::move(m_dismissalWaiters);
    m_dismissalWaiters.clear();
    for (auto& waiter : waiters)
        waiter();
}

// Also discards a handler set earlier, since null is passed on.
void TKAlertViewController::setDismissWhenTapWindow(bool dismiss)
{
    setDismissWhenTapWindow(dismiss, nullptr);
}

void TKAlertViewController::setDismissWhenTapWindow(bool dismiss, Completion handler)
{
    m_dismissWhenTapWindow = dismiss;
    m_dismissWhenTapWindowHandler = std::move(handler);
}

// --- Touches ---

void TKAlertViewController::installGestureRecognizers()
{
    // The alert can pop up more than once. Removing the old pair first keeps a single tap from
    // being reported twice.
    removeGestureRecognizers();
    auto self = sharedSelf();
    m_tapGestureRecognizer = UITapGestureRecognizer::initWithTarget(self, &TKAlertViewController::tapWindow);
    m_tapGestureRecognizer->setDelegate(self);
    m_panGestureRecognizer = UIPanGestureRecognizer::initWithTarget(self, &TKAlertViewController::panWindow);
    view()->addGestureRecognizer(m_tapGestureRecognizer);
    view()->addGestureRecognizer(m_panGestureRecognizer);
}

void TKAlertViewController::removeGestureRecognizers()
{
    if (!isViewLoaded())
        return;
    if (m_tapGestureRecognizer)
        view()->removeGestureRecognizer(m_tapGestureRecognizer);
    if (m_panGestureRecognizer)
        view()->removeGestureRecognizer(m_panGestureRecognizer);
    m_tapGestureRecognizer.reset();
    m_panGestureRecognizer.reset();
}

// Refuses the tap recognizer touches that begin on the card or in a view inside it, so only a tap
// outside counts as a tap on the window. The pan recognizer has no delegate here, so a swipe can
// start on the card.
bool TKAlertViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch& touch)
{
    if (&recognizer != m_tapGestureRecognizer.get())
        return true;
    UIView* touched = touch.view();
    return !(touched && m_cardView && touched->isDescendantOfView(m_cardView.get()));
}

// The delegate can veto the dismissal, and then it is not told of the click either. Otherwise it
// hears of the click first, then that the dismissal begins; the action's handler runs after the
// card has gone. Without a delegate the alert is dismissed.
void TKAlertViewController::buttonClicked(long index)
{
    auto self = sharedSelf();
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->alertViewShouldDismissWithButtonIndex(*this, index))
        return;
    if (delegate)
        delegate->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true, nullptr, true);
}

// The tap handler is passed as the completion, so it runs once the alert has left the window. The
// delegate is not told.
void TKAlertViewController::tapWindow()
{
    if (!m_dismissWhenTapWindow)
        return;
    dismissWithClickedButtonIndex(-1, true, m_dismissWhenTapWindowHandler, false);
}

// --- Orientation and status bar ---

void TKAlertViewController::viewWillTransitionToSize(CGSize, UIViewControllerTransitionCoordinator* coordinator)
{
    // Held weakly, so a pending rotation does not keep a finished alert alive.
    std::weak_ptr<TKAlertViewController> weak = sharedSelf();
    auto relayout = [weak](UIViewControllerTransitionCoordinator&) {
        if (auto self = weak.lock()) {
            self->updateFrameForDisplay();
            self->setNeedsStatusBarAppearanceUpdate();
        }
    };
    // Without a coordinator, or when it declines the animation, the layout is applied at once;
    // otherwise the card would stay placed for the old size.
    if (!coordinator || !coordinator->animateAlongsideTransition(relayout, nullptr)) {
        updateFrameForDisplay();
        setNeedsStatusBarAppearanceUpdate();
    }
}

// The alert follows the controller beneath it, so showing it does not permit a rotation the app's
// own screen forbids. The comparison with this prevents endless recursion should the lookup return
// the alert itself.
UIInterfaceOrientationMask TKAlertViewController::supportedInterfaceOrientations() const
{
    const auto& previous = TKAlertOverlayWindow::defaultWindow()->previousKeyWindow();
    UIViewController* controller = previous ? currentViewController(*previous) : nullptr;
    return controller && controller != this ? controller->supportedInterfaceOrientations() : UIInterfaceOrientationMaskAll;
}

bool TKAlertViewController::shouldAutorotate() const
{
    const auto& previous = TKAlertOverlayWindow::defaultWindow()->previousKeyWindow();
    UIViewController* controller = previous ? currentViewController(*previous) : nullptr;
    return controller && controller != this ? controller->shouldAutorotate() : true;
}

// Prefers the window that was key before the alert; failing that, the application's first window.
// Null if there is none, which the callers handle.
static UIWindow* windowBeneathAlerts()
{
    if (const auto& previous = TKAlertOverlayWindow::defaultWindow()->previousKeyWindow())
        return previous.get();
    auto windows = UIApplication::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front().get();
}

// The status bar keeps the look chosen by the screen beneath, with the default style if no
// controller is found.
UIStatusBarStyle TKAlertViewController::preferredStatusBarStyle() const
{
    UIWindow* window = windowBeneathAlerts();
    UIViewController* controller = window ? ::viewControllerForStatusBarStyle(*window) : nullptr;
    return controller && controller != this ? controller->preferredStatusBarStyle() : UIStatusBarStyle::Default;
}

bool TKAlertViewController::prefersStatusBarHidden() const
{
    UIWindow* window = windowBeneathAlerts();
    UIViewController* controller = window ? ::viewControllerForStatusBarHidden(*window) : nullptr;
    return controller && controller != this ? controller->prefersStatusBarHidden() : false;
}

// --- The one-button alerts ---

void TKAlert1(const std::optional<std::string>& title)
{
    TKAlert2(title, std::nullopt);
}

void TKAlert2(const std::optional<std::string>& title, const std::optional<std::string>& message)
{
    TKAlert3(title, message, std::nullopt);
}

void TKAlert3(const std::optional<std::string>& title, const std::optional<std::string>& message, const std::optional<std::string>& buttonTitle)
{
    auto alert = TKAlertViewController::initWithTitle(title, message);
    // If no translation exists, the key itself becomes the button's title.
    std::string button = buttonTitle ? *buttonTitle : qv_localizedStringForKey("dialog_qq_yes").value_or("dialog_qq_yes");
    // The empty handler is allowed, as dismissal tests it before calling.
    alert->addButtonWithTitle(button, TKAlertViewActionHandler());
    alert->show();
}

// --- Animations ---

void TKAlertViewController::showAlertWithAnimationType(TKAlertViewAnimationType type, AnimationCompletion completion)
{
    m_cardAnimator->show(type, std::move(completion));
}

// Needs a loaded view, since loadView makes the animator; callers come here only while m_visible
// is set. The flag is cleared before the completion, so whatever the completion starts does not
// find the alert still animating.
void TKAlertViewController::hiddenAlertAnimatedWithCompletion(AnimationCompletion completion)
{
    m_isAnimating = true;
    auto self = sharedSelf();
    m_cardAnimator->hide(m_animationType, [self, completion = std::move(completion)](bool finished) {
        self->m_isAnimating = false;
        if (completion)
            completion(finished);
    });
}

// Returns a reference, so a lasting empty pointer stands in until loadView has made the card
// animator.
const std::shared_ptr<UIDynamicAnimator>& TKAlertViewController::animator() const
{
    static const std::shared_ptr<UIDynamicAnimator> s_none;
    return m_cardAnimator ? m_cardAnimator->animator() : s_none;
}

bool TKAlertViewController::dismissBySwipe() const
{
    return m_cardAnimator && m_cardAnimator->dismissBySwipe();
}

// Maps a touch to how far it lies from the middle, from about -1 at the left edge through 0 to 1
// at the right. With a width of 320, x 320 gives 1, x 240 gives 2 - 320 / 240, about 0.67, x 160
// gives 0, and x 0 gives 320 / 319 - 2, about -1. Without a width the result is 0.
CGFloat TKAlertViewController::tapPointXPercentage(CGFloat x) const
{
    CGFloat width = m_wapperView ? m_wapperView->bounds().size.width : 0;
    if (width <= 0)
        return 0;
    if (x >= width / 2)
        return 2 - width / x;
    return width / (width - x - 1) - 2;
}

// Lets the card be dragged down and thrown off, only for PathStyle and only if the animator allows
// swiping. Downwards it follows the finger and tilts; upwards it barely gives way.
void TKAlertViewController::panWindow(UIPanGestureRecognizer* recognizer)
{
    if (!recognizer || !dismissBySwipe() || m_animationType != TKAlertViewAnimationType::PathStyle)
        return;
    // The alpha is taken from the configured colour, not from the current dimming, which this
    // method changes; otherwise each event would fade the already faded value.
    CGFloat dimmingAlpha = m_windowBackgroundColor ? m_windowBackgroundColor->alpha() : 0;
    UIView* area = m_wapperView.get();
    CGPoint location = recognizer->locationInView(area);
    CGPoint translation = recognizer->translationInView(area);
    CGPoint velocity = recognizer->velocityInView(area);
    CGFloat areaHeight = area->bounds().size.height;
    // Read from where the previous event left the card, so it is the card's position, not the
    // finger's, that picks between free and resisted movement.
    bool below = m_cardView->center().y > area->center().y;
    CGFloat f = tapPointXPercentage(location.x);
    auto& dimming = *TKAlertOverlayWindow::defaultWindow()->backgroundView();

    switch (recognizer->state()) {
    case UIGestureRecognizerState::Changed: {
        // The drag as a share of the area's height. At half the height r is 0.5: a touch at the
        // right edge, with f 1, tilts the card by 4 degrees, and a dimming alpha of 0.5 falls to
        // 0.25. Above the middle, a drag of -50 moves the card up by only 5 points.
        CGFloat r = translation.y / areaHeight;
        m_cardView->setTransform(below ? CGAffineTransformMakeRotation(r * 8 * f * std::numbers::pi / 180) : CGAffineTransformIdentity);
        m_cardView->setCenter({ area->center().x, areaHeight / 2 + (below ? translation.y : translation.y / 10) });
        if (dimming.backgroundColor())
            dimming.setBackgroundColor(dimming.backgroundColor()->colorWithAlphaComponent(below ? (1 - r) * dimmingAlpha : dimmingAlpha));
        break;
    }
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled:
        // A fast downward flick, or a card whose centre has passed the bottom edge, dismisses the
        // alert. Index -1 means that the delegate is told but no button handler runs.
        if (velocity.y >= 500 || m_cardView->center().y >= areaHeight) {
            dismissWithClickedButtonIndex(-1, true, nullptr, true);
            break;
        }
        {
            // Otherwise the card springs back to the middle, upright, and the dimming regains its
            // configured colour. Starting from the current state avoids a jump from where the
            // finger let go.
            auto self = sharedSelf();
            UIView::animateWithDuration(0.3, 0, UIViewAnimationOptionCurveEaseOut | UIViewAnimationOptionBeginFromCurrentState,
                [self, areaHeight] {
                    self->m_cardView->setTransform(CGAffineTransformIdentity);
                    self->m_cardView->setCenter({ self->m_cardView->center().x, areaHeight / 2 });
                    TKAlertOverlayWindow::defaultWindow()->backgroundView()->setBackgroundColor(self->m_windowBackgroundColor);
                },
                nullptr);
        }
        break;
    default:
        break;
    }
}

// Lets the card shift slightly as the device tilts, by up to 10 points sideways and 15 up or down.
// Called once the pop-up has ended, so it does not mix with that animation.
void TKAlertViewController::addParallaxEffect()
{
    if (!m_enabledParallaxEffect || !NSClassFromString("UIInterpolatingMotionEffect"))
        return;
    // A return after a newer alert adds them again: the old pair goes first.
    for (auto effects = m_cardView->motionEffects(); const auto& effect : effects)
        m_cardView->removeMotionEffect(effect);
    auto horizontal = UIInterpolatingMotionEffect::initWithKeyPath("position.x", UIInterpolatingMotionEffectType::TiltAlongHorizontalAxis);
    horizontal->setMinimumRelativeValue(-10);
    horizontal->setMaximumRelativeValue(10);
    auto vertical = UIInterpolatingMotionEffect::initWithKeyPath("position.y", UIInterpolatingMotionEffectType::TiltAlongVerticalAxis);
    vertical->setMinimumRelativeValue(-15);
    vertical->setMaximumRelativeValue(15);
    m_cardView->addMotionEffect(horizontal);
    m_cardView->addMotionEffect(vertical);
}

// Called on dismissal, and guarded by the same conditions as adding, plus one for a card not yet
// made.
void TKAlertViewController::removeParallaxEffect()
{
    if (!m_enabledParallaxEffect || !NSClassFromString("UIInterpolatingMotionEffect") || !m_cardView)
        return;
    // The loop runs over its own copy of the list, so removing effects from the card does not
    // upset it.
    for (auto effects = m_cardView->motionEffects(); const auto& effect : effects)
        m_cardView->removeMotionEffect(effect);
}
