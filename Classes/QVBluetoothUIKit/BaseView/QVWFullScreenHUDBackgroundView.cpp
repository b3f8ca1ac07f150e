/*
 * Builds and runs a full-screen backdrop whose layers, bottom to top, are a host snapshot, the
 * blur view and the content view. The layers except the snapshot are made during construction, and
 * the first constraint pass pins them. Showing covers the screen from inside the host, takes a
 * fresh snapshot, raises the host's containers and fades the layers in; hiding fades out and then
 * detaches. m_showing ties the two together: the end of a fade-out looks at it before removing the
 * view, so a show that starts meanwhile wins.
 */
#include "QVBluetoothUIKit/BaseView/QVWFullScreenHUDBackgroundView.h"

#include "Masonry/UIView+MASAdditions.h"
#include "graphics/UIColor.h"
#include "runtime/ClassRegistry.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBlurEffect.h"
#include "uikit/UIButton.h"
#include "uikit/UIScreen.h"
#include "uikit/UIVisualEffectView.h"
#include "uikit/UIWindow.h"

#include <algorithm>

std::shared_ptr<QVWFullScreenHUDBackgroundView> QVWFullScreenHUDBackgroundView::initWithBlurStyle(int blurStyle)
{
    return std::make_shared<QVWFullScreenHUDBackgroundView>(blurStyle);
}

std::shared_ptr<QVWFullScreenHUDBackgroundView> QVWFullScreenHUDBackgroundView::initWithFrame(const CGRect& frame)
{
    return std::make_shared<QVWFullScreenHUDBackgroundView>(frame);
}

QVWFullScreenHUDBackgroundView::QVWFullScreenHUDBackgroundView(int blurStyle)
    : UIView(UIScreen::mainScreen().bounds())
    , m_blurStyle(blurStyle)
{
    FSBV_commonInit();
}

// The blur style keeps its default of 0 here, so this way of building gives the dark blur.
QVWFullScreenHUDBackgroundView::QVWFullScreenHUDBackgroundView(const CGRect& frame)
    : UIView(frame)
{
    FSBV_commonInit();
}

// Runs in the constructor bodies, after m_blurStyle is set, because the blur view built here reads
// it. Alpha starts at 0 and stays there until showInView raises it.
void QVWFullScreenHUDBackgroundView::FSBV_commonInit()
{
    m_FSBV_hasAddedConstraints = false;
    m_showing = false;
    m_animateContentView = true;
    setAlpha(0);
    FSBV_initializePrivateViews();
}

void QVWFullScreenHUDBackgroundView::FSBV_initializePrivateViews()
{
    if (!m_contentView) {
        m_contentView = UIView::make(bounds());
        m_contentView->setBackgroundColor(UIColor::clearColor());
    }
    // The half-opaque black is the fallback. Where visual effects exist it is replaced by clear,
    // as the tint would otherwise darken the blur. Style 0 gives Dark; 1 or another value gives
    // ExtraLight.
    if (!m_blurView) {
        m_blurView = UIView::make(bounds());
        m_blurView->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0.5));
        if (NSClassFromString("UIVisualEffectView")) {
            m_blurView->setBackgroundColor(UIColor::clearColor());
            auto style = m_blurStyle == 0 ? UIBlurEffectStyle::Dark : UIBlurEffectStyle::ExtraLight;
            m_visualEffectView = std::make_shared<UIVisualEffectView>(UIBlurEffect::effectWithStyle(style));
            m_visualEffectView->setFrame(bounds());
            m_blurView->addSubview(m_visualEffectView);
        }
    }
    if (!m_backgroundCancleButton) {
        m_backgroundCancleButton = UIButton::buttonWithType(UIButtonType::Custom);
        // The button lives inside this view, so the block cannot outlive it.
        m_backgroundCancleButton->addAction([this](UIControl& sender) { FSBV_cancle(dynamic_cast<UIButton*>(&sender)); },
            UIControlEventTouchUpInside);
    }
    // Order decides the stacking: content lies over the blur, and the button goes into the still
    // empty content view, so panels added there later lie above it and it gets the taps that miss
    // them.
    addSubview(m_blurView);
    addSubview(m_contentView);
    m_contentView->addSubview(m_backgroundCancleButton);
}

// Can run many times during layout; the flag keeps the constraints from being added twice.
void QVWFullScreenHUDBackgroundView::updateConstraints()
{
    if (!m_FSBV_hasAddedConstraints) {
        mas_makeConstraints(m_blurView, [this](MASConstraintMaker& make) { make.edges().equalTo(this); });
        if (m_visualEffectView)
            mas_makeConstraints(m_visualEffectView, [this](MASConstraintMaker& make) { make.edges().equalTo(m_blurView); });
        mas_makeConstraints(m_contentView, [this](MASConstraintMaker& make) { make.edges().equalTo(this); });
        mas_makeConstraints(m_backgroundCancleButton, [this](MASConstraintMaker& make) { make.edges().equalTo(m_contentView); });
        m_FSBV_hasAddedConstraints = true;
    }
    UIView::updateConstraints();
}

// The frame is in host coordinates. With a host 64 pt below the top of a 375 x 667 window, the
// frame becomes (0, -64, 375, 667) and the snapshot sits at (0, 64) inside it, right over the real
// host.
void QVWFullScreenHUDBackgroundView::showInView(const std::shared_ptr<UIView>& host, bool animated)
{
    if (!host || m_showing)
        return;
    m_showing = true;
    // The screen's bounds as the window sees them: a host below the window's top edge leaves
    // no strip uncovered.
    const UIView* window = host->window();
    setFrame(window ? host->convertRectFromView(UIScreen::mainScreen().bounds(), window) : UIScreen::mainScreen().bounds());

    // A show that overtakes a hide still fading out finds the old snapshot in place.
    if (m_snapshotView)
        m_snapshotView->removeFromSuperview();
    m_snapshotView = host->snapshotViewAfterScreenUpdates(false);
    // The host's picture stays where the host lies in the window.
    m_snapshotView->setFrame(window ? CGRect { { -frame().origin.x, -frame().origin.y }, host->bounds().size } : bounds());
    // Index 0 puts the snapshot under the blur view, which can then blur or darken it.
    insertSubview(m_snapshotView, 0);

    // Read before the view is added, since the layout pass below sets the flag. On the first show
    // that pass settles the frames ahead of the fade, so they are not animated along with it.
    bool firstLayout = !m_FSBV_hasAddedConstraints;
    host->addSubview(sharedFrom(this));
    liftHostOverItsBars(*host);
    if (firstLayout)
        layoutIfNeeded();

    // Starting values for the reveal. The view's own alpha goes to 1 at once, undoing the 0 left
    // by construction or by an earlier fade-out, so that the fade is carried by the blur and, if
    // wanted, the content.
    m_blurView->setAlpha(0);
    if (m_animateContentView)
        m_contentView->setAlpha(0);
    setAlpha(1);

    UIApplication::sharedApplication().setStatusBarHidden(true, animated ? UIStatusBarAnimation::Fade : UIStatusBarAnimation::None);

    auto reveal = [this] {
        m_blurView->setAlpha(1);
        if (m_animateContentView)
            m_contentView->setAlpha(1);
    };
    if (animated)
        UIView::animateWithDuration(kAnimationDuration, 0, UIViewAnimationOptionCurveEaseOut, reveal, nullptr);
    else
        reveal();
}

// Clears m_showing before the fade starts, so showInView is accepted again while the old fade
// still runs.
void QVWFullScreenHUDBackgroundView::hideAnimated(bool animated)
{
    m_showing = false;
    UIApplication::sharedApplication().setStatusBarHidden(false, UIStatusBarAnimation::None);
    if (!animated) {
        removeFromHost();
        return;
    }
    // The completion holds a weak pointer, so it does not itself keep the view alive and does
    // nothing once the view is gone.
    std::weak_ptr<QVWFullScreenHUDBackgroundView> weakSelf = sharedFrom(this);
    UIView::animateWithDuration(
        kAnimationDuration, 0, UIViewAnimationOptionCurveEaseOut,
        [this] {
            if (m_animateContentView)
                setAlpha(0);
            else
                m_blurView->setAlpha(0);
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            // A show during the fade keeps the backdrop where it now belongs.
            if (self && !self->m_showing)
                self->removeFromHost();
        });
}

// Puts the host's containers back in order before leaving the hierarchy. m_snapshotView still
// points to the detached snapshot until the next show replaces it.
void QVWFullScreenHUDBackgroundView::removeFromHost()
{
    lowerHost();
    if (m_snapshotView)
        m_snapshotView->removeFromSuperview();
    removeFromSuperview();
}

// Walks from the host up to the view directly below the window, which itself is not reordered.
// Undoing an earlier lift first matters when a show interrupts a fade-out: the true order is
// restored before it is recorded again.
void QVWFullScreenHUDBackgroundView::liftHostOverItsBars(UIView& host)
{
    // What is drawn over the host's containers, a navigation bar above a screen, would stay
    // bright above the backdrop: the containers come to the front while it shows.
    lowerHost();
    for (UIView* level = &host; level->superview() && level->superview() != host.window(); level = level->superview()) {
        UIView* container = level->superview();
        const auto& siblings = container->subviews();
        auto at = std::ranges::find_if(siblings, [level](const auto& sibling) { return sibling.get() == level; });
        if (at == siblings.end() || std::next(at) == siblings.end())
            continue;
        // Recorded before the move, while the next sibling is still the one right above. With
        // [list, host, bar] the pair is (host, bar) and the order becomes [list, bar, host]; a
        // container already in front is skipped.
        m_liftedContainers.emplace_back(*at, *std::next(at));
        container->bringSubviewToFront(level);
    }
}

// Undoes the lifts in reverse order. A pair is put back only if both views are alive and still
// share a parent; otherwise it is dropped, since there is no longer a place to return to.
void QVWFullScreenHUDBackgroundView::lowerHost()
{
    for (auto it = m_liftedContainers.rbegin(); it != m_liftedContainers.rend(); ++it) {
        auto lifted = it->first.lock();
        auto above = it->second.lock();
        if (lifted && above && lifted->superview() && lifted->superview() == above->superview())
            lifted->superview()->insertSubviewBelowSubview(lifted, above.get());
    }
    m_liftedContainers.clear();
}

// Goes through the virtual hideAnimated, so a subclass that overrides it also moves its panel away
// on a background tap.
void QVWFullScreenHUDBackgroundView::FSBV_cancle(UIButton*)
{
    hideAnimated(true);
}
