/*
 * Covers a view with an overlay whose centred bezel stacks an indicator, two labels and a button.
 * Showing and hiding pass through optional timers (grace time, minimum show time, delayed hide)
 * before showUsingAnimation or hideUsingAnimation changes what is seen, and done finishes a hide.
 * m_finished records that a hide was asked for, m_showStarted that the HUD has really appeared;
 * the timing rests on these two. Changes to mode go through updateIndicators, and changes to
 * geometry mark the constraints, which updateConstraints then rebuilds.
 */
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"

#include "QVBluetoothUIKit/HUD/QVWHUDBackgroundView.h"
#include "QVBluetoothUIKit/HUD/QVWHUDBarProgressView.h"
#include "QVBluetoothUIKit/HUD/QVWHUDRoundProgressView.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUDRoundedButton.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUDSystem.h"
#include "dispatch/CADisplayLink.h"
#include "dispatch/NSTimer.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSNotificationCenter.h"
#include "foundation/NSProgress.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "layout/NSLayoutConstraint.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UIActivityIndicatorView.h"
#include "uikit/UIAppearance.h"
#include "uikit/UIApplication.h"
#include "uikit/UILabel.h"

namespace {

// The order decides what gives way. Margins outrank centring, so a huge offset just pushes the
// bezel to the edge: in a view 320 wide with a margin of 20, a bezel 100 wide stops with its
// centre at 250. Minimum size and squareness yield first, before content is squeezed. None of
// these is required, so a HUD in a view that is too small causes no conflict.
constexpr UILayoutPriority kCentrePriority = 998;
constexpr UILayoutPriority kMarginPriority = 999;
constexpr UILayoutPriority kSizePriority = 997;
constexpr UILayoutPriority kCompressionPriority = 998;

using A = NSLayoutAttribute;
using R = NSLayoutRelation;

std::shared_ptr<NSLayoutConstraint> constraint(LayoutItem* a, A attrA, R relation, LayoutItem* b, A attrB, CGFloat constant,
    UILayoutPriority priority = UILayoutPriorityRequired)
{
    auto c = NSLayoutConstraint::constraintWithItem(a, attrA, relation, b, attrB, 1, constant);
    // Set before the constraint is installed, because UIKit does not allow a required one to
    // become optional afterwards.
    c->setPriority(priority);
    return c;
}

void resistCompression(UIView& view)
{
    view.setContentCompressionResistancePriority(kCompressionPriority, UILayoutConstraintAxis::Horizontal);
    view.setContentCompressionResistancePriority(kCompressionPriority, UILayoutConstraintAxis::Vertical);
}

// Whether the appearance proxy of the class inside HUDs sets the property.
bool appearanceSets(const std::string& className, const std::string& property)
{
    // Lets a colour that the app set through the appearance proxy win over the HUD's content
    // colour.
    return UIAppearance::appearance(className, "QVWProgressHUD").value(property).has_value();
}

// Hidden views and views of zero natural size, such as a label without text, get no padding.
// UIKit's -1 for no natural size still counts as room.
bool takesRoom(const UIView& view)
{
    CGSize size = view.intrinsicContentSize();
    return !view.isHidden() && !(size.width == 0 && size.height == 0);
}

} // namespace

std::shared_ptr<QVWProgressHUD> QVWProgressHUD::showHUDAddedTo(UIView& view, bool animated)
{
    auto hud = initWithView(&view);
    hud->setRemoveFromSuperViewOnHide(true);
    // Entering the view tree fits the HUD to the view's bounds through didMoveToSuperview, and the
    // view then holds it, so the caller need not keep the result.
    view.addSubview(hud);
    hud->showAnimated(animated);
    return hud;
}

std::shared_ptr<QVWProgressHUD> QVWProgressHUD::HUDForView(const UIView& view)
{
    const auto& subviews = view.subviews();
    // Searches from the topmost subview down and passes over HUDs already told to hide, even while
    // they are still fading out.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        auto hud = std::dynamic_pointer_cast<QVWProgressHUD>(*it);
        if (hud && !hud->hasFinished())
            return hud;
    }
    return nullptr;
}

bool QVWProgressHUD::hideHUDForView(const UIView& view, bool animated)
{
    auto hud = HUDForView(view);
    if (!hud)
        return false;
    // Overrides whatever the HUD was set to, so one found this way leaves its view once hidden.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hideAnimated(animated);
    return true;
}

std::shared_ptr<QVWProgressHUD> QVWProgressHUD::initWithView(const UIView* view)
{
    // Without a view the HUD starts with no size and takes its superview's bounds when added.
    return make(view ? view->bounds() : CGRectZero);
}

QVWProgressHUD::QVWProgressHUD(const CGRect& frame)
    : UIView(frame)
{
    // Runs before any shared_ptr owns the HUD, so nothing in it may rely on shared_from_this or
    // weakSelf.
    commonInit();
}

QVWProgressHUD::~QVWProgressHUD()
{
    NSNotificationCenter::defaultCenter().removeObserver(m_orientationObserver.get());
    // The timers and the display link hold the HUD weakly, so it can be destroyed while they are
    // still scheduled; this stops them from firing for nothing.
    if (auto timer = m_graceTimer.lock())
        timer->invalidate();
    if (auto timer = m_minShowTimer.lock())
        timer->invalidate();
    if (auto timer = m_hideDelayTimer.lock())
        timer->invalidate();
    if (auto link = m_progressObjectDisplayLink.lock())
        link->invalidate();
}

std::weak_ptr<QVWProgressHUD> QVWProgressHUD::weakSelf()
{
    return weakFrom(this);
}

void QVWProgressHUD::commonInit()
{
    m_contentColor = QVWProgressHUDSystem::hasSystemMaterials() ? UIColor::labelColor()->colorWithAlphaComponent(0.7)
                                                                : UIColor::colorWithWhite(0, 0.7);
    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
    // Invisible until showUsingAnimation sets it to 1, so a HUD can sit in its view during the
    // grace time unseen.
    setAlpha(0);
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    layer()->setAllowsGroupOpacity(false);

    setupViews();
    // Needs the bezel, labels and button from setupViews, since it hangs the indicator into the
    // one and colours the others.
    updateIndicators();

    // The observer dies with the HUD: the destructor removes it.
    m_orientationObserver = NSNotificationCenter::defaultCenter().addObserverForName(
        UIApplicationDidChangeStatusBarOrientationNotification, nullptr, nullptr, [this](const NSNotification&) {
            updateForCurrentOrientation();
        });
}

void QVWProgressHUD::setupViews()
{
    m_backgroundView = QVWHUDBackgroundView::make(bounds());
    m_backgroundView->setStyle(QVWHUDBackgroundViewStyle::SolidColor);
    // Must follow setStyle, which puts the background view's own colour back as its background.
    m_backgroundView->setBackgroundColor(UIColor::clearColor());
    m_backgroundView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_backgroundView->setAlpha(0);
    addSubview(m_backgroundView);

    m_bezelView = QVWHUDBackgroundView::make();
    // The bezel is placed by constraints alone; ones derived from its empty starting frame would
    // fight them.
    m_bezelView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_bezelView->layer()->setCornerRadius(5);
    m_bezelView->setAlpha(0);
    addSubview(m_bezelView);

    auto makeLabel = [this](CGFloat fontSize) {
        auto label = std::make_shared<UILabel>();
        label->setAdjustsFontSizeToFitWidth(false);
        label->setTextAlignment(NSTextAlignment::Center);
        label->setTextColor(m_contentColor);
        label->setFont(UIFont::boldSystemFontOfSize(fontSize));
        label->setOpaque(false);
        label->setBackgroundColor(UIColor::clearColor());
        return label;
    };
    m_label = makeLabel(kDefaultLabelFontSize);
    m_detailsLabel = makeLabel(kDefaultDetailsLabelFontSize);
    // 0 lets the details wrap over as many lines as they need.
    m_detailsLabel->setNumberOfLines(0);

    m_button = QVWProgressHUDRoundedButton::make();
    m_button->titleLabel()->setTextAlignment(NSTextAlignment::Center);
    m_button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(kDefaultDetailsLabelFontSize));
    m_button->setTitleColor(m_contentColor, UIControlStateNormal);

    for (UIView* view : { static_cast<UIView*>(m_label.get()), static_cast<UIView*>(m_detailsLabel.get()), static_cast<UIView*>(m_button.get()) }) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        resistCompression(*view);
    }
    m_bezelView->addSubview(m_label);
    m_bezelView->addSubview(m_detailsLabel);
    m_bezelView->addSubview(m_button);

    m_topSpacer = UIView::make();
    m_bottomSpacer = UIView::make();
    for (auto& spacer : { m_topSpacer, m_bottomSpacer }) {
        spacer->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Hidden views still take part in layout. The spacers hold the space above and below the
        // content, and being hidden they attract no padding in updatePaddingConstraints.
        spacer->setHidden(true);
        m_bezelView->addSubview(spacer);
    }
}

void QVWProgressHUD::updateIndicators()
{
    auto replaceIndicator = [this](std::shared_ptr<UIView> indicator) {
        // The old indicator leaves the bezel before the new one enters; null, as in text mode,
        // leaves none.
        if (m_indicator)
            m_indicator->removeFromSuperview();
        m_indicator = std::move(indicator);
        if (m_indicator)
            m_bezelView->addSubview(m_indicator);
    };

    switch (m_mode) {
    case QVWProgressHUDIndicatorMode::Indeterminate:
        // A spinner that is already there is kept and goes on turning.
        if (!std::dynamic_pointer_cast<UIActivityIndicatorView>(m_indicator)) {
            bool modern = QVWProgressHUDSystem::hasSystemMaterials();
            auto spinner = UIActivityIndicatorView::initWithActivityIndicatorStyle(
                modern ? UIActivityIndicatorViewStyle::Large : UIActivityIndicatorViewStyle::WhiteLarge);
            if (modern)
                spinner->setColor(UIColor::whiteColor());
            spinner->startAnimating();
            replaceIndicator(spinner);
        }
        break;
    case QVWProgressHUDIndicatorMode::Determinate:
    case QVWProgressHUDIndicatorMode::AnnularDeterminate: {
        // Both round modes share one view, so a switch between them does not replace it.
        auto round = std::dynamic_pointer_cast<QVWHUDRoundProgressView>(m_indicator);
        if (!round) {
            round = QVWHUDRoundProgressView::make();
            replaceIndicator(round);
        }
        // A round view reused for the plain determinate mode keeps its ring.
        if (m_mode == QVWProgressHUDIndicatorMode::AnnularDeterminate)
            round->setAnnular(true);
        break;
    }
    case QVWProgressHUDIndicatorMode::DeterminateHorizontalBar:
        replaceIndicator(QVWHUDBarProgressView::make());
        break;
    case QVWProgressHUDIndicatorMode::CustomView:
        // Nothing moves if this view is already shown. A null custom view clears the indicator.
        if (m_customView != m_indicator)
            replaceIndicator(m_customView);
        break;
    case QVWProgressHUDIndicatorMode::Text:
        replaceIndicator(nullptr);
        break;
    }

    if (m_indicator) {
        m_indicator->setTranslatesAutoresizingMaskIntoConstraints(false);
        // A new indicator starts at its own value, so it is given the progress set so far. The
        // cast also finds custom views that implement the interface.
        if (auto progressView = dynamic_cast<QVWHUDProgressView*>(m_indicator.get()))
            progressView->setProgress(m_progress);
        resistCompression(*m_indicator);
    }
    updateViewsForColor(m_contentColor);
    setNeedsUpdateConstraints();
}

void QVWProgressHUD::updateViewsForColor(const std::shared_ptr<UIColor>& color)
{
    // Null leaves the present colours as they are.
    if (!color)
        return;
    m_label->setTextColor(color);
    m_detailsLabel->setTextColor(color);
    m_button->setTitleColor(color, UIControlStateNormal);

    // Each indicator class has its own colour properties, and other views get the tint colour. A
    // custom view that is one of these classes is coloured like a built-in one.
    if (auto spinner = std::dynamic_pointer_cast<UIActivityIndicatorView>(m_indicator)) {
        if (!appearanceSets("UIActivityIndicatorView", "color"))
            spinner->setColor(color);
    } else if (auto round = std::dynamic_pointer_cast<QVWHUDRoundProgressView>(m_indicator)) {
        if (!appearanceSets("QVWHUDRoundProgressView", "progressTintColor"))
            round->setProgressTintColor(color);
        if (!appearanceSets("QVWHUDRoundProgressView", "backgroundTintColor"))
            round->setBackgroundTintColor(color->colorWithAlphaComponent(0.1));
    } else if (auto bar = std::dynamic_pointer_cast<QVWHUDBarProgressView>(m_indicator)) {
        if (!appearanceSets("QVWHUDBarProgressView", "progressColor"))
            bar->setProgressColor(color);
        if (!appearanceSets("QVWHUDBarProgressView", "lineColor"))
            bar->setLineColor(color);
    } else if (m_indicator) {
        m_indicator->setTintColor(color);
    }
}

// --- Properties ---

void QVWProgressHUD::setMode(QVWProgressHUDIndicatorMode mode)
{
    if (setIfChanged(m_mode, mode))
        updateIndicators();
}

void QVWProgressHUD::setCustomView(std::shared_ptr<UIView> view)
{
    // Remembered in the other modes too; it appears once the mode becomes CustomView.
    if (!setIfChanged(m_customView, std::move(view)))
        return;
    if (m_mode == QVWProgressHUDIndicatorMode::CustomView)
        updateIndicators();
}

void QVWProgressHUD::setOffset(CGPoint offset)
{
    if (setIfChanged(m_offset, offset))
        setNeedsUpdateConstraints();
}

void QVWProgressHUD::setMargin(CGFloat margin)
{
    if (setIfChanged(m_margin, margin))
        setNeedsUpdateConstraints();
}

void QVWProgressHUD::setMinSize(CGSize size)
{
    if (setIfChanged(m_minSize, size))
        setNeedsUpdateConstraints();
}

void QVWProgressHUD::setSquare(bool square)
{
    if (setIfChanged(m_square, square))
        setNeedsUpdateConstraints();
}

void QVWProgressHUD::setContentColor(std::shared_ptr<UIColor> color)
{
    if (UIColorIsEqual(m_contentColor, color))
        return;
    m_contentColor = std::move(color);
    updateViewsForColor(m_contentColor);
}

void QVWProgressHUD::setProgress(float progress)
{
    // Kept even if the present indicator shows no progress, since updateIndicators hands it to the
    // next one.
    if (!setIfChanged(m_progress, progress))
        return;
    if (auto progressView = dynamic_cast<QVWHUDProgressView*>(m_indicator.get()))
        progressView->setProgress(progress);
}

void QVWProgressHUD::setProgressObject(std::shared_ptr<NSProgress> progress)
{
    // Clearing the object does not stop a running link; its callback then does nothing until done
    // stops it.
    if (setIfChanged(m_progressObject, std::move(progress)))
        setProgressDisplayLinkEnabled(true);
}

void QVWProgressHUD::setProgressDisplayLinkEnabled(bool enabled)
{
    auto link = m_progressObjectDisplayLink.lock();
    if (enabled && m_progressObject) {
        // Repeated calls are harmless: a running link reads the current object on each frame, so a
        // new object needs no new link.
        if (link)
            return;
        auto weak = weakSelf();
        link = CADisplayLink::displayLinkWithTarget([weak](CADisplayLink&) {
            auto self = weak.lock();
            if (self && self->m_progressObject)
                self->setProgress(static_cast<float>(self->m_progressObject->fractionCompleted()));
        });
        // The member is weak, so from here the run loop keeps the link alive until it is
        // invalidated.
        link->addToRunLoop();
        m_progressObjectDisplayLink = link;
    } else if (!enabled && link) {
        link->invalidate();
        m_progressObjectDisplayLink.reset();
    }
}

// --- Show and hide ---

void QVWProgressHUD::showAnimated(bool animated)
{
    // A hide still waiting for the minimum show time would otherwise take down the HUD that is
    // being shown again.
    if (auto timer = m_minShowTimer.lock())
        timer->invalidate();
    m_useAnimation = animated;
    m_finished = false;
    // Work that ends within the grace time never shows the HUD. With 0.5 set and a hide after 0.3,
    // the hide cancels this timer and, as m_showStarted is empty, goes straight to done, so the
    // callbacks still run.
    if (m_graceTime > 0) {
        auto weak = weakSelf();
        m_graceTimer = NSTimer::scheduledTimerWithTimeInterval(m_graceTime, false, [weak](NSTimer&) {
            auto self = weak.lock();
            if (self && !self->m_finished)
                self->showUsingAnimation(self->m_useAnimation);
        });
        return;
    }
    showUsingAnimation(m_useAnimation);
}

void QVWProgressHUD::hideAnimated(bool animated)
{
    if (auto timer = m_graceTimer.lock())
        timer->invalidate();
    m_useAnimation = animated;
    // Set before any waiting, so HUDForView stops returning this HUD although it may stay on
    // screen a little longer.
    m_finished = true;
    if (m_minShowTime > 0 && m_showStarted) {
        double shown = RunLoop::main().now() - *m_showStarted;
        // With a minimum of 1 second and 0.4 already shown, the hide waits the remaining 0.6. A
        // HUD that never appeared has no start time and does not wait.
        if (shown < m_minShowTime) {
            auto weak = weakSelf();
            m_minShowTimer = NSTimer::scheduledTimerWithTimeInterval(m_minShowTime - shown, false, [weak](NSTimer&) {
                if (auto self = weak.lock())
                    self->hideUsingAnimation(self->m_useAnimation);
            });
            return;
        }
    }
    hideUsingAnimation(m_useAnimation);
}

void QVWProgressHUD::hideAnimated(bool animated, double delay)
{
    // A new delayed hide replaces the one before it.
    if (auto timer = m_hideDelayTimer.lock())
        timer->invalidate();
    auto weak = weakSelf();
    m_hideDelayTimer = NSTimer::scheduledTimerWithTimeInterval(delay, false, [weak](NSTimer& timer) {
        // The flag travels as the timer's user info; any_cast demands exactly a bool and throws on
        // another type.
        if (auto self = weak.lock())
            self->hideAnimated(std::any_cast<bool>(timer.userInfo()));
    }, animated);
}

void QVWProgressHUD::showUsingAnimation(bool animated)
{
    // Stops a fade-out still in progress, so that it does not run on against the new appearance.
    m_bezelView->layer()->removeAllAnimations();
    m_backgroundView->layer()->removeAllAnimations();
    if (auto timer = m_hideDelayTimer.lock())
        timer->invalidate();
    // The minimum show time counts from here, when the HUD really appears, and not from the call
    // that may have begun a grace time.
    m_showStarted = RunLoop::main().now();
    // The HUD itself turns opaque at once; the fade is done on the bezel and the background.
    setAlpha(1);
    // The previous hide stopped the link in done, so a HUD shown again has to restart it.
    setProgressDisplayLinkEnabled(true);
    if (animated) {
        animateIn(true, m_animationType, nullptr);
    } else {
        m_bezelView->setAlpha(1);
        m_backgroundView->setAlpha(1);
    }
}

void QVWProgressHUD::hideUsingAnimation(bool animated)
{
    if (auto timer = m_hideDelayTimer.lock())
        timer->invalidate();
    // An animation makes sense only for a HUD that has appeared; otherwise the other branch
    // finishes at once.
    if (animated && m_showStarted) {
        m_showStarted.reset();
        // Weak, so that the waiting completion does not keep a HUD alive that its owners have let
        // go.
        auto weak = weakSelf();
        animateIn(false, m_animationType, [weak](bool) {
            if (auto self = weak.lock())
                self->done();
        });
    } else {
        m_showStarted.reset();
        m_bezelView->setAlpha(0);
        done();
    }
}

void QVWProgressHUD::animateIn(bool animatingIn, QVWProgressHUDAnimationType type, std::function<void(bool)> completion)
{
    // Zoom grows from half size when appearing and shrinks back to half when leaving. ZoomIn grows
    // both times, 0.5 to 1 and then 1 to 1.5; ZoomOut shrinks both times, 1.5 to 1 and then 1 to
    // 0.5.
    if (type == QVWProgressHUDAnimationType::Zoom)
        type = animatingIn ? QVWProgressHUDAnimationType::ZoomIn : QVWProgressHUDAnimationType::ZoomOut;
    CGAffineTransform small = CGAffineTransformMakeScale(0.5, 0.5);
    CGAffineTransform large = CGAffineTransformMakeScale(1.5, 1.5);

    // The starting scale is set only while the bezel is invisible; on one still partly visible it
    // would show as a jump.
    if (animatingIn && m_bezelView->alpha() == 0) {
        if (type == QVWProgressHUDAnimationType::ZoomIn)
            m_bezelView->setTransform(small);
        else if (type == QVWProgressHUDAnimationType::ZoomOut)
            m_bezelView->setTransform(large);
    }

    auto animations = [this, animatingIn, type, small, large] {
        // Done for every type, so a scale left by an earlier zoom is also cleared when the type
        // has since become a plain fade.
        if (animatingIn)
            m_bezelView->setTransform(CGAffineTransformIdentity);
        else if (type == QVWProgressHUDAnimationType::ZoomIn)
            m_bezelView->setTransform(large);
        else if (type == QVWProgressHUDAnimationType::ZoomOut)
            m_bezelView->setTransform(small);
        CGFloat alpha = animatingIn ? 1 : 0;
        m_bezelView->setAlpha(alpha);
        m_backgroundView->setAlpha(alpha);
    };
    // The arguments after the duration are no delay, a damping of 1 so that the spring does not
    // overshoot, and no initial speed. Starting from the current state lets a show take over
    // smoothly from an interrupted hide.
    UIView::animateWithDuration(kAnimationDuration, 0, 1.0, 0, UIViewAnimationOptionBeginFromCurrentState, animations, std::move(completion));
}

void QVWProgressHUD::done()
{
    setProgressDisplayLinkEnabled(false);
    // Keeps this HUD alive through its removal and the callbacks.
    auto self = std::static_pointer_cast<QVWProgressHUD>(shared_from_this());
    // A fade-out's completion can arrive after the HUD was shown again; m_finished is then false
    // and the HUD stays visible and in its view.
    if (m_finished) {
        setAlpha(0);
        if (m_removeFromSuperViewOnHide)
            removeFromSuperview();
    }
    // Runs after the removal, so the block and the delegate find the HUD already out of its view
    // if it was to be removed.
    if (m_completionBlock)
        m_completionBlock();
    if (auto delegate = m_delegate.lock())
        delegate->hudWasHidden(*this);
}

// --- Layout ---

void QVWProgressHUD::updateConstraints()
{
    UIView* bezel = m_bezelView.get();
    // From top to bottom, the order in which the views are chained. The indicator is left out in
    // text mode.
    std::vector<std::shared_ptr<UIView>> stack { m_topSpacer };
    if (m_indicator)
        stack.push_back(m_indicator);
    stack.insert(stack.end(), { m_label, m_detailsLabel, m_button, m_bottomSpacer });

    // Removal works on copies, as the views' own lists shrink meanwhile. From the bezel only the
    // constraints made here are taken, so others placed on it survive.
    removeConstraints(std::vector(constraints()));
    m_topSpacer->removeConstraints(std::vector(m_topSpacer->constraints()));
    m_bottomSpacer->removeConstraints(std::vector(m_bottomSpacer->constraints()));
    m_bezelView->removeConstraints(m_bezelConstraints);
    m_bezelConstraints.clear();
    m_paddingConstraints.clear();
    m_paddingJoints.clear();

    addConstraint(constraint(bezel, A::CenterX, R::Equal, this, A::CenterX, m_offset.x, kCentrePriority));
    addConstraint(constraint(bezel, A::CenterY, R::Equal, this, A::CenterY, m_offset.y, kCentrePriority));
    addConstraint(constraint(bezel, A::Left, R::GreaterThanOrEqual, this, A::Left, m_margin, kMarginPriority));
    // Written with the HUD first so that the margin stays a positive constant on the right and
    // bottom as well.
    addConstraint(constraint(this, A::Right, R::GreaterThanOrEqual, bezel, A::Right, m_margin, kMarginPriority));
    addConstraint(constraint(bezel, A::Top, R::GreaterThanOrEqual, this, A::Top, m_margin, kMarginPriority));
    addConstraint(constraint(this, A::Bottom, R::GreaterThanOrEqual, bezel, A::Bottom, m_margin, kMarginPriority));

    auto onBezel = [this](std::shared_ptr<NSLayoutConstraint> c) {
        m_bezelConstraints.push_back(c);
        return c;
    };
    // One dimension is enough; the other then asks for at least 0, which changes nothing.
    if (m_minSize.width != 0 || m_minSize.height != 0) {
        onBezel(constraint(bezel, A::Width, R::GreaterThanOrEqual, nullptr, A::NotAnAttribute, m_minSize.width, kSizePriority));
        onBezel(constraint(bezel, A::Height, R::GreaterThanOrEqual, nullptr, A::NotAnAttribute, m_minSize.height, kSizePriority));
    }
    if (m_square)
        onBezel(constraint(bezel, A::Height, R::Equal, bezel, A::Width, 0, kSizePriority));

    // A custom view keeps the size its owner gave its frame; one without a frame keeps its
    // natural size.
    if (m_mode == QVWProgressHUDIndicatorMode::CustomView && m_indicator) {
        CGSize size = m_indicator->bounds().size;
        if (size.width > 0 && size.height > 0) {
            onBezel(constraint(m_indicator.get(), A::Width, R::Equal, nullptr, A::NotAnAttribute, size.width));
            onBezel(constraint(m_indicator.get(), A::Height, R::Equal, nullptr, A::NotAnAttribute, size.height));
        }
    }

    m_topSpacer->addConstraint(constraint(m_topSpacer.get(), A::Height, R::GreaterThanOrEqual, nullptr, A::NotAnAttribute, m_margin));
    m_bottomSpacer->addConstraint(constraint(m_bottomSpacer.get(), A::Height, R::GreaterThanOrEqual, nullptr, A::NotAnAttribute, m_margin));
    // Equal spacers share any spare height, which keeps the content centred. With a margin of 20
    // and 60 of content the bezel is 100 high; a minimum height of 140 makes both spacers 40.
    onBezel(constraint(m_topSpacer.get(), A::Height, R::Equal, m_bottomSpacer.get(), A::Height, 0));

    for (std::size_t i = 0; i < stack.size(); ++i) {
        UIView* view = stack[i].get();
        onBezel(constraint(view, A::CenterX, R::Equal, bezel, A::CenterX, 0));
        // Required at both sides, so the widest view sets the bezel's least width, margins
        // included.
        onBezel(constraint(view, A::Left, R::GreaterThanOrEqual, bezel, A::Left, m_margin));
        onBezel(constraint(bezel, A::Right, R::GreaterThanOrEqual, view, A::Right, m_margin));
        if (i == 0)
            onBezel(constraint(view, A::Top, R::Equal, bezel, A::Top, 0));
        if (i == stack.size() - 1)
            onBezel(constraint(view, A::Bottom, R::Equal, bezel, A::Bottom, 0));
        if (i > 0) {
            // Chains the view to the one above. The two lists are filled together, so index i
            // names the same joint in both; six views give five joints.
            auto joint = onBezel(constraint(view, A::Top, R::Equal, stack[i - 1].get(), A::Bottom, 0));
            m_paddingConstraints.push_back(joint);
            m_paddingJoints.emplace_back(stack[i - 1], stack[i]);
        }
    }
    m_bezelView->addConstraints(m_bezelConstraints);
    // The joints were made with no gap; this gives them their real padding before layout uses
    // them.
    updatePaddingConstraints();

    UIView::updateConstraints();
}

void QVWProgressHUD::updatePaddingConstraints()
{
    bool hasVisibleAbove = false;
    for (std::size_t i = 0; i < m_paddingConstraints.size(); ++i) {
        auto [upper, lower] = m_paddingJoints[i];
        bool upperVisible = takesRoom(*upper);
        bool lowerVisible = takesRoom(*lower);
        // Padding goes above a visible view that has something visible higher up. With a spinner,
        // an empty label and details text, the joint below the spinner gets 0 and the one above
        // the details gets kDefaultPadding, so an empty view in between does not double the gap.
        m_paddingConstraints[i]->setConstant(lowerVisible && (upperVisible || hasVisibleAbove) ? kDefaultPadding : 0);
        hasVisibleAbove |= upperVisible;
    }
}

void QVWProgressHUD::layoutSubviews()
{
    // Texts and titles may have changed since the constraints were made.
    if (!needsUpdateConstraints())
        updatePaddingConstraints();
    // Comes after the padding update, so that this pass already lays out with the new constants.
    UIView::layoutSubviews();
}

void QVWProgressHUD::didMoveToSuperview()
{
    UIView::didMoveToSuperview();
    // Also called on removal, when there is no superview and the frame is left alone.
    updateForCurrentOrientation();
}

void QVWProgressHUD::updateForCurrentOrientation()
{
    if (superview())
        setFrame(superview()->bounds());
}
