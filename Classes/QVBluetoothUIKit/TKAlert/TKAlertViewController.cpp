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
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+ImageGenerator.h"
#include "dispatch/RunLoop.h"
#include "graphics/NSAttributedString.h"
#include "graphics/NSString+Drawing.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "layout/NSLayoutConstraint.h"
#include "runtime/ClassRegistry.h"
#include "dispatch/MainThread.h"
#include "uikit/CAKeyframeAnimation.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UIInterpolatingMotionEffect.h"
#include "uikit/UILabel.h"
#include "uikit/UIPanGestureRecognizer.h"
#include "uikit/UIScrollView.h"
#include "uikit/UITapGestureRecognizer.h"
#include "uikit/UITouch.h"

#include <cmath>
#include <numbers>

namespace {

constexpr CGFloat kUnlimitedHeight = 2147483648.0;
constexpr unsigned kMeasureOptions = NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading | NSStringDrawingTruncatesLastVisibleLine;

// The class-wide fonts.
const std::shared_ptr<UIFont>& titleFont()
{
    static auto* s_font = new std::shared_ptr<UIFont>(UIFont::boldSystemFontOfSize(18));
    return *s_font;
}

const std::shared_ptr<UIFont>& messageFontFor(bool hasTitle)
{
    static auto* s_withTitle = new std::shared_ptr<UIFont>(UIFont::systemFontOfSize(16));
    static auto* s_alone = new std::shared_ptr<UIFont>(UIFont::systemFontOfSize(18));
    return hasTitle ? *s_withTitle : *s_alone;
}

const std::shared_ptr<UIFont>& buttonFont()
{
    static auto* s_font = new std::shared_ptr<UIFont>(UIFont::systemFontOfSize(18));
    return *s_font;
}

bool hasCharacters(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

CGSize measure(const std::string& text, CGFloat width, const NSAttributes& attributes)
{
    return boundingRectWithSize(text, { width, kUnlimitedHeight }, kMeasureOptions, attributes).size;
}

CGFloat onePixel()
{
    return 1 / UIScreen::mainScreen().scale();
}

} // namespace

// --- Making ---

TKAlertViewController::TKAlertViewController() = default;

TKAlertViewController::~TKAlertViewController() = default;

void TKAlertViewController::setUpWithTitle(std::optional<std::string> title, std::shared_ptr<UIView> customView)
{
    m_windowBackgroundColor = UIColor::colorWithWhite(0, 0.5);
    m_customeViewInset = { hasCharacters(title) ? CGFloat(15) : CGFloat(35), 35, 35, 35 };
    setTitle(std::move(title));
    m_customView = std::move(customView);
    if (m_customView)
        m_customView->setAutoresizingMask(UIViewAutoresizingNone);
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
    if (viewController)
        alert->addChildViewController(viewController);
    return alert;
}

std::shared_ptr<TKAlertViewController> TKAlertViewController::initWithTitle(std::optional<std::string> title, std::optional<std::string> message)
{
    return initWithTitle(std::move(title), std::move(message), NSTextAlignment::Left);
}

std::shared_ptr<TKAlertViewController> TKAlertViewController::initWithTitle(std::optional<std::string> title, std::optional<std::string> message,
    NSTextAlignment textAlignment)
{
    if (!message)
        return initWithTitle(std::move(title), std::shared_ptr<UIView>());
    const auto& font = messageFontFor(hasCharacters(title));
    NSAttributes attributes;
    attributes.font = font;
    CGSize size = measure(*message, kBodyWidth, attributes);
    auto label = UILabel::make({ (kBodyWidth - size.width) / 2, 0, size.width, size.height });
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    label->setTextColor(UIColor::colorWithWhite(65.0 / 255, 1));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(textAlignment);
    label->setText(std::move(message));
    auto body = UIView::make({ 0, 0, kBodyWidth, size.height });
    body->addSubview(label);
    auto alert = initWithTitle(std::move(title), body);
    alert->m_messageView = label;
    return alert;
}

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
    CGSize size = label->sizeThatFits({ kBodyWidth, kUnlimitedHeight });
    label->setFrame({ 0, 0, size.width, size.height });
    auto body = UIView::make({ 0, 0, kBodyWidth, size.height });
    body->addSubview(label);
    return initWithTitle(std::move(title), body);
}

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
    CGSize size = measure(message, kBodyWidth, attributes);
    m_messageView->setFrame({ (kBodyWidth - size.width) / 2, 0, size.width, size.height });
    m_messageView->setTextAlignment(NSTextAlignment::Left);
    if (m_customView)
        m_customView->setFrame({ 0, 0, kBodyWidth, size.height });
}

// --- Buttons ---

void TKAlertViewController::addAction(const std::string& title, TKAlertViewActionType type, TKAlertViewActionHandler handler)
{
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

void TKAlertViewController::addButtonWithTitle(const std::string& title, TKAlertViewActionType type, TKAlertViewActionHandler handler, long)
{
    addAction(title, type, std::move(handler));
}

std::shared_ptr<UIButton> TKAlertViewController::buttonForIndex(long index) const
{
    if (!m_buttonContainerView)
        return nullptr;
    for (const auto& subview : m_buttonContainerView->subviews())
        if (subview->tag() == index + 1)
            if (auto button = std::dynamic_pointer_cast<UIButton>(subview))
                return button;
    return nullptr;
}

// --- Look ---

void TKAlertViewController::setTitleColor(std::shared_ptr<UIColor> color, TKAlertViewActionType type)
{
    if (color)
        m_titleColorDic[static_cast<int>(type)] = std::move(color);
    else
        m_titleColorDic.erase(static_cast<int>(type));
}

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
    if (color == m_backgroundColor || (color && m_backgroundColor && color->isEqual(*m_backgroundColor)))
        return;
    m_backgroundColor = color;
    auto view = UIView::make(m_containerView ? m_containerView->bounds() : CGRectZero);
    view->setBackgroundColor(std::move(color));
    auto old = std::exchange(m_backgroundView, view);
    if (old && m_containerView && old->superview() == m_containerView.get()) {
        m_containerView->insertSubviewAboveSubview(view, old.get());
        old->removeFromSuperview();
    }
}

void TKAlertViewController::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (view == m_backgroundView)
        return;
    m_backgroundColor.reset();
    auto old = std::exchange(m_backgroundView, view);
    if (view && old && m_containerView && old->superview() == m_containerView.get()) {
        m_containerView->insertSubviewAboveSubview(view, old.get());
        old->removeFromSuperview();
    } else if (old && m_containerView && old->superview() == m_containerView.get()) {
        old->removeFromSuperview();
    }
}

// --- Views ---

void TKAlertViewController::loadView()
{
    auto root = TKAlertView::make(flexibleBounds(UIScreen::mainScreen()));
    root->setBackgroundColor(UIColor::clearColor());
    setView(root);

    m_wapperView = UIView::make(root->bounds());
    m_wapperView->setBackgroundColor(UIColor::clearColor());
    m_wapperView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(m_wapperView);

    CGFloat windowWidth = TKAlertOverlayWindow::defaultWindow()->frame().size.width;
    m_containerView = UIView::make({ (windowWidth - kTextCardWidth) / 2, 0, kTextCardWidth, kMinimumCardSide });
    m_containerView->setBackgroundColor(UIColor::clearColor());
    m_containerView->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin
        | UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    m_containerView->layer()->setCornerRadius(4);
    m_containerView->setClipsToBounds(true);
    m_wapperView->addSubview(m_containerView);
    m_cardAnimator = TKAlertCardAnimator::make(m_wapperView, m_containerView);

    m_scrollView = UIScrollView::make({ 0, 0, kTextCardWidth, 0 });
    m_scrollView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    m_scrollView->setAlwaysBounceHorizontal(false);
    m_scrollView->setAlwaysBounceVertical(false);
    m_scrollView->setBackgroundColor(UIColor::clearColor());
    // The card floats mid-screen: its text never makes room for the status bar or home indicator.
    m_scrollView->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::Never);
    m_containerView->addSubview(m_scrollView);

    if (title()) {
        NSAttributes attributes;
        attributes.font = titleFont();
        CGFloat height = boundingRectWithSize(*title(), { kBodyWidth, 1000 }, kMeasureOptions, attributes).size.height;
        m_titleView = UILabel::make({ kTitleMargin, 0, kBodyWidth, height });
        m_titleView->setFont(titleFont());
        m_titleView->setNumberOfLines(0);
        m_titleView->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
        m_titleView->setTextColor(UIColor::colorWithWhite(34.0 / 255, 1));
        m_titleView->setBackgroundColor(UIColor::clearColor());
        m_titleView->setTextAlignment(NSTextAlignment::Center);
        m_titleView->setText(title());
        m_scrollView->addSubview(m_titleView);
    }
    if (m_customView)
        m_scrollView->addSubview(m_customView);

    m_buttonContainerView = UIView::make({ 0, 0, kTextCardWidth, 0 });
    m_buttonContainerView->setUserInteractionEnabled(true);
    m_buttonContainerView->setBackgroundColor(UIColor::clearColor());
    m_containerView->addSubview(m_buttonContainerView);

    if (m_largeIconView) {
        m_largeIconView->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_containerView->addSubview(m_largeIconView);
        NSLayoutConstraint::activateConstraints({
            NSLayoutConstraint::constraintWithItem(m_largeIconView.get(), NSLayoutAttribute::CenterX, NSLayoutRelation::Equal,
                m_containerView.get(), NSLayoutAttribute::CenterX, 1, 0),
            NSLayoutConstraint::constraintWithItem(m_largeIconView.get(), NSLayoutAttribute::Top, NSLayoutRelation::Equal,
                m_containerView.get(), NSLayoutAttribute::Top, 1, 40),
            NSLayoutConstraint::constraintWithItem(m_largeIconView.get(), NSLayoutAttribute::Width, NSLayoutRelation::Equal,
                nullptr, NSLayoutAttribute::NotAnAttribute, 1, 165),
            NSLayoutConstraint::constraintWithItem(m_largeIconView.get(), NSLayoutAttribute::Height, NSLayoutRelation::Equal,
                nullptr, NSLayoutAttribute::NotAnAttribute, 1, 165),
        });
    }
}

void TKAlertViewController::viewDidLayoutSubviews()
{
    if (!m_backgroundView || !m_containerView || m_backgroundView->superview() != m_containerView.get())
        return;
    m_backgroundView->setFrame(m_containerView->bounds());
    m_containerView->sendSubviewToBack(m_backgroundView.get());
}

// --- Layout ---

std::shared_ptr<UIButton> TKAlertViewController::buttonWithAction(const TKAlertViewAction& action)
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->titleLabel()->setFont(buttonFont());
    button->titleLabel()->setTextAlignment(NSTextAlignment::Center);
    button->setBackgroundColor(UIColor::clearColor());
    button->setBackgroundImage(imageWithColor(UIColor::clearColor()), UIControlStateNormal);
    button->setBackgroundImage(imageWithColor(UIColor::colorWithRed(208.0 / 255, 209.0 / 255, 210.0 / 255, 1)), UIControlStateHighlighted);
    auto color = titleColorForButton(action.type());
    button->setTitleColor(color, UIControlStateNormal);
    button->setTitleColor(color->colorWithAlphaComponent(0.5), UIControlStateHighlighted);
    button->setTitleColor(UIColor::colorWithWhite(0.5, 1), UIControlStateDisabled);
    button->setTitle(action.title(), UIControlStateNormal);
    button->setAdjustsImageWhenDisabled(false);
    button->setAccessibilityLabel(action.title());
    button->addTarget(sharedSelf(), &TKAlertViewController::buttonClicked, UIControlEventTouchUpInside);
    return button;
}

void TKAlertViewController::addSeparator(const CGRect& frame)
{
    auto line = UIView::make(frame);
    line->setBackgroundColor(UIColor::colorWithWhite(182.0 / 255, 1));
    m_buttonContainerView->addSubview(line);
}

void TKAlertViewController::updateFrameForDisplay()
{
    if (!isViewLoaded())
        return;
    const UIScreen& screen = UIScreen::mainScreen();
    const CGFloat p = onePixel();
    const UIEdgeInsets& inset = m_customeViewInset;

    // A card that an earlier animation or swipe left turned or faded starts plain.
    m_containerView->setTransform(CGAffineTransformIdentity);
    m_containerView->setAlpha(1);

    CGFloat W = kTextCardWidth;
    if (m_customView && m_customView->frame().size.width > 0)
        W = std::min(std::max(m_customView->frame().size.width + inset.left + inset.right, kMinimumCardSide), fixedBounds(screen).size.width);
    const bool landscape = qv_isLandscape();
    const CGFloat maxHeight = flexibleBounds(screen).size.height - kScreenMargin;

    m_iconOffset = 0;
    if (m_iconImage) {
        if (!m_iconView) {
            m_iconView = UIImageView::make({ 0, 18, 30, 45 });
            m_iconView->setContentMode(UIViewContentMode::ScaleAspectFit);
            m_scrollView->addSubview(m_iconView);
        }
        m_iconView->setImage(m_iconImage);
        m_iconView->setCenter({ W / 2, m_iconView->center().y });
        m_iconOffset = static_cast<int>(m_iconView->frame().size.height + 26);
    } else if (m_iconView) {
        m_iconView->removeFromSuperview();
        m_iconView.reset();
    }

    CGFloat y = inset.top + m_iconOffset;
    if (m_titleView && hasCharacters(m_titleView->text())) {
        // Measured at the width it is laid out at, so that a narrow card does not cut it.
        NSAttributes attributes;
        attributes.font = titleFont();
        CGFloat width = W - 2 * kTitleMargin;
        CGFloat height = boundingRectWithSize(*m_titleView->text(), { width, 1000 }, kMeasureOptions, attributes).size.height;
        m_titleView->setFrame({ m_titleView->frame().origin.x, y, width, height });
        y += height + kTitleBodySpacing;
    }
    CGFloat bodyHeight = 0;
    if (m_customView) {
        bodyHeight = m_customView->frame().size.height;
        m_customView->setFrame({ inset.left, y, W - inset.left - inset.right, bodyHeight });
    }
    CGFloat contentHeight = y + bodyHeight + inset.bottom;
    m_scrollView->setContentSize({ W, contentHeight });

    CGFloat buttonsHeight = 0;
    UIView::performWithoutAnimation([&] {
        for (auto subviews = m_buttonContainerView->subviews(); const auto& subview : subviews)
            subview->removeFromSuperview();
        if (m_actions.size() == 2) {
            CGFloat half = std::floor(W / 2);
            addSeparator({ 0, 0, W, p });
            auto first = buttonWithAction(*m_actions[0]);
            first->setTag(1);
            first->setFrame({ 0, p, half, kButtonHeight });
            m_buttonContainerView->addSubview(first);
            addSeparator({ half, p, p, kButtonHeight });
            auto last = buttonWithAction(*m_actions[1]);
            last->setTag(2);
            last->setFrame({ half + p, p, W - half - p, kButtonHeight });
            m_buttonContainerView->addSubview(last);
            buttonsHeight = p + kButtonHeight;
        } else {
            for (std::size_t i = 0; i < m_actions.size(); ++i) {
                addSeparator({ 0, buttonsHeight, W, p });
                auto button = buttonWithAction(*m_actions[i]);
                button->setTag(static_cast<long>(i) + 1);
                m_buttonContainerView->addSubview(button);
                if (p + buttonsHeight + kButtonHeight > maxHeight) {
                    button->setFrame(CGRectZero);
                } else {
                    button->setFrame({ 0, buttonsHeight + p, W, kButtonHeight });
                    buttonsHeight += kButtonHeight + p;
                }
            }
        }
        m_buttonContainerView->setFrame({ 0, contentHeight, W, buttonsHeight });
    });

    CGFloat H = contentHeight + buttonsHeight;
    CGFloat scrollHeight = contentHeight;
    if (H < kMinimumCardSide) {
        CGFloat extra = kMinimumCardSide - H;
        scrollHeight += extra;
        m_scrollView->setContentSize({ W, contentHeight + extra });
        if (m_customView) {
            CGRect body = m_customView->frame();
            m_customView->setFrame({ body.origin.x, body.origin.y + extra / 2, body.size.width, body.size.height });
        }
        CGRect buttons = m_buttonContainerView->frame();
        m_buttonContainerView->setFrame({ buttons.origin.x, buttons.origin.y + extra, buttons.size.width, buttons.size.height });
        H = kMinimumCardSide;
    } else if (H > maxHeight) {
        CGFloat over = H - maxHeight;
        CGRect buttons = m_buttonContainerView->frame();
        m_buttonContainerView->setFrame({ buttons.origin.x, buttons.origin.y - over, buttons.size.width, buttons.size.height });
        scrollHeight = contentHeight - over;
        H = maxHeight;
    }
    m_buttonContainerView->setHidden(buttonsHeight == 0);

    CGSize area = m_wapperView->bounds().size;
    CGFloat dx = landscape ? m_landscapeOffset.vertical : m_offset.horizontal;
    CGFloat dy = landscape ? m_landscapeOffset.horizontal : m_offset.vertical;
    m_containerView->setFrame({ std::floor((area.width - W) / 2) - dx, std::floor((area.height - H) / 2) + dy, W, H });
    m_scrollView->setFrame({ 0, 0, W, scrollHeight });
    if (m_backgroundView && m_backgroundView->superview() == m_containerView.get())
        m_backgroundView->setFrame(m_containerView->bounds());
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
    m_animationType = type;
    m_offset = offset;
    m_landscapeOffset = landscapeOffset;
    TKAlertManager::showAlert(sharedSelf());
}

void TKAlertViewController::rePopup()
{
    if (m_visible)
        return;
    popupAlertAnimated(m_animationType, m_offset, m_landscapeOffset);
}

void TKAlertViewController::popupAlertAnimated(TKAlertViewAnimationType type, UIOffset offset, UIOffset landscapeOffset)
{
    auto self = sharedSelf();
    if (auto delegate = m_delegate.lock())
        delegate->willPresentAlertView(*this);
    m_visible = true;
    m_offset = offset;
    m_landscapeOffset = landscapeOffset;
    const std::uint64_t transition = ++m_transition;

    loadViewIfNeeded();
    if (!m_backgroundView) {
        auto blur = TKBlurView::make(m_containerView->bounds());
        blur->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        blur->setBackgroundColor(UIColor::whiteColor());
        m_backgroundView = blur;
    }
    m_backgroundView->setFrame(m_containerView->bounds());
    m_containerView->insertSubview(m_backgroundView, 0);
    installGestureRecognizers();

    TKAlertOverlayWindow& window = *TKAlertOverlayWindow::defaultWindow();
    window.backgroundView()->setBackgroundColor(m_windowBackgroundColor);
    window.setFrame(UIScreen::mainScreen().bounds());
    window.makeKeyAndVisible();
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

void TKAlertViewController::temporarilyHideAnimated(bool animated)
{
    if (m_dismissing)
        return;
    if (m_isAnimating || !m_visible) {
        m_cancelWhenDoneAnimating = true;
        return;
    }
    auto self = sharedSelf();
    const std::uint64_t transition = ++m_transition;
    auto hidden = [self, transition](bool) {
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

void TKAlertViewController::dismissAnimated(bool animated)
{
    dismissWithClickedButtonIndex(-1, animated, nullptr, false);
}

void TKAlertViewController::dismissWithClickedButtonIndex(long index, bool animated, Completion completion, bool noteDelegate)
{
    assertMainThread();
    if (!m_visible || m_dismissing)
        return;
    auto self = sharedSelf();
    m_dismissing = true;
    m_cancelWhenDoneAnimating = false;
    ++m_transition;
    if (noteDelegate)
        if (auto delegate = m_delegate.lock())
            delegate->alertViewWillDismissWithButtonIndex(*this, index);
    removeGestureRecognizers();

    auto dismissed = [self, index, completion = std::move(completion), noteDelegate](bool) {
        self->removeParallaxEffect();
        self->leaveWindow();
        self->m_visible = false;
        self->m_dismissing = false;
        self->m_cancelWhenDoneAnimating = false;
        TKAlertManager::alertDidDismiss(*self);
        if (noteDelegate) {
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

void TKAlertViewController::cancelAnimated(bool animated, std::function<void(bool)> completion)
{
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

void TKAlertViewController::runDismissalWaiters()
{
    auto waiters = std::move(m_dismissalWaiters);
    m_dismissalWaiters.clear();
    for (auto& waiter : waiters)
        waiter();
}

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

bool TKAlertViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch& touch)
{
    if (&recognizer != m_tapGestureRecognizer.get())
        return true;
    UIView* touched = touch.view();
    return !(touched && m_containerView && touched->isDescendantOfView(m_containerView.get()));
}

void TKAlertViewController::buttonClicked(UIButton* button)
{
    if (!button)
        return;
    auto self = sharedSelf();
    long index = button->tag() - 1;
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->alertViewShouldDismissWithButtonIndex(*this, index))
        return;
    if (delegate)
        delegate->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true, nullptr, true);
}

void TKAlertViewController::tapWindow()
{
    if (!m_dismissWhenTapWindow)
        return;
    dismissWithClickedButtonIndex(-1, true, m_dismissWhenTapWindowHandler, false);
}

// --- Orientation and status bar ---

void TKAlertViewController::viewWillTransitionToSize(CGSize, UIViewControllerTransitionCoordinator* coordinator)
{
    std::weak_ptr<TKAlertViewController> weak = sharedSelf();
    auto relayout = [weak](UIViewControllerTransitionCoordinator&) {
        if (auto self = weak.lock()) {
            self->updateFrameForDisplay();
            self->setNeedsStatusBarAppearanceUpdate();
        }
    };
    if (!coordinator || !coordinator->animateAlongsideTransition(relayout, nullptr)) {
        updateFrameForDisplay();
        setNeedsStatusBarAppearanceUpdate();
    }
}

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

static UIWindow* windowBeneathAlerts()
{
    if (const auto& previous = TKAlertOverlayWindow::defaultWindow()->previousKeyWindow())
        return previous.get();
    auto windows = UIApplication::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front().get();
}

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
    std::string button = buttonTitle ? *buttonTitle : qv_localizedStringForKey("dialog_qq_yes").value_or("dialog_qq_yes");
    alert->addButtonWithTitle(button, TKAlertViewActionHandler());
    alert->show();
}

// --- Animations ---

void TKAlertViewController::showAlertWithAnimationType(TKAlertViewAnimationType type, AnimationCompletion completion)
{
    m_cardAnimator->show(type, std::move(completion));
}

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

const std::shared_ptr<UIDynamicAnimator>& TKAlertViewController::animator() const
{
    static const std::shared_ptr<UIDynamicAnimator> s_none;
    return m_cardAnimator ? m_cardAnimator->animator() : s_none;
}

bool TKAlertViewController::dismissBySwipe() const
{
    return m_cardAnimator && m_cardAnimator->dismissBySwipe();
}

CGFloat TKAlertViewController::tapPointXPercentage(CGFloat x) const
{
    CGFloat width = m_wapperView ? m_wapperView->bounds().size.width : 0;
    if (width <= 0)
        return 0;
    if (x >= width / 2)
        return 2 - width / x;
    return width / (width - x - 1) - 2;
}

void TKAlertViewController::panWindow(UIPanGestureRecognizer* recognizer)
{
    if (!recognizer || !dismissBySwipe() || m_animationType != TKAlertViewAnimationType::PathStyle)
        return;
    CGFloat dimmingAlpha = m_windowBackgroundColor ? m_windowBackgroundColor->alpha() : 0;
    UIView* area = m_wapperView.get();
    CGPoint location = recognizer->locationInView(area);
    CGPoint translation = recognizer->translationInView(area);
    CGPoint velocity = recognizer->velocityInView(area);
    CGFloat areaHeight = area->bounds().size.height;
    bool below = m_containerView->center().y > area->center().y;
    CGFloat f = tapPointXPercentage(location.x);
    auto& dimming = *TKAlertOverlayWindow::defaultWindow()->backgroundView();

    switch (recognizer->state()) {
    case UIGestureRecognizerState::Changed: {
        CGFloat r = translation.y / areaHeight;
        m_containerView->setTransform(below ? CGAffineTransformMakeRotation(r * 8 * f * std::numbers::pi / 180) : CGAffineTransformIdentity);
        m_containerView->setCenter({ area->center().x, areaHeight / 2 + (below ? translation.y : translation.y / 10) });
        if (dimming.backgroundColor())
            dimming.setBackgroundColor(dimming.backgroundColor()->colorWithAlphaComponent(below ? (1 - r) * dimmingAlpha : dimmingAlpha));
        break;
    }
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled:
        if (velocity.y >= 500 || m_containerView->center().y >= areaHeight) {
            dismissWithClickedButtonIndex(-1, true, nullptr, true);
            break;
        }
        {
            auto self = sharedSelf();
            UIView::animateWithDuration(0.3, 0, UIViewAnimationOptionCurveEaseOut | UIViewAnimationOptionBeginFromCurrentState,
                [self, areaHeight] {
                    self->m_containerView->setTransform(CGAffineTransformIdentity);
                    self->m_containerView->setCenter({ self->m_containerView->center().x, areaHeight / 2 });
                    TKAlertOverlayWindow::defaultWindow()->backgroundView()->setBackgroundColor(self->m_windowBackgroundColor);
                },
                nullptr);
        }
        break;
    default:
        break;
    }
}

void TKAlertViewController::addParallaxEffect()
{
    if (!m_enabledParallaxEffect || !NSClassFromString("UIInterpolatingMotionEffect"))
        return;
    // A return after a newer alert adds them again: the old pair goes first.
    for (auto effects = m_containerView->motionEffects(); const auto& effect : effects)
        m_containerView->removeMotionEffect(effect);
    auto horizontal = UIInterpolatingMotionEffect::initWithKeyPath("position.x", UIInterpolatingMotionEffectType::TiltAlongHorizontalAxis);
    horizontal->setMinimumRelativeValue(-10);
    horizontal->setMaximumRelativeValue(10);
    auto vertical = UIInterpolatingMotionEffect::initWithKeyPath("position.y", UIInterpolatingMotionEffectType::TiltAlongVerticalAxis);
    vertical->setMinimumRelativeValue(-15);
    vertical->setMaximumRelativeValue(15);
    m_containerView->addMotionEffect(horizontal);
    m_containerView->addMotionEffect(vertical);
}

void TKAlertViewController::removeParallaxEffect()
{
    if (!m_enabledParallaxEffect || !NSClassFromString("UIInterpolatingMotionEffect") || !m_containerView)
        return;
    for (auto effects = m_containerView->motionEffects(); const auto& effect : effects)
        m_containerView->removeMotionEffect(effect);
}
