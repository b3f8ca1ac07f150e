/*
 * Lays out the buttons revealed by a swipe, moves them as the swipe opens, stretches one of them
 * on a long swipe and reports taps to its callback and the cell's delegate. m_buttons runs from
 * left to right on screen, which is the caller's order reversed for the right strip, so indices
 * are converted on the way in and out. The buttons sit in m_container, which clips them and grows
 * past the strip during an expansion. expandToOffset() starts or resizes an expansion;
 * endExpansionAnimated() hands its button and background to the ...Animated fields until the
 * collapse is over.
 */
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeButtonsView.h"

#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeButton.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableCell.h"
#include "graphics/CGPath.h"
#include "graphics/UIColor.h"
#include "uikit/CAShapeLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A viewing distance of 400 points for the 3D transition.
constexpr CGFloat kPerspective = -1.0 / 400.0;

void setFrameX(UIView& view, CGFloat x)
{
    CGRect frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

}

// build() needs a shared pointer to the strip to register it as a target, so it runs here, once
// the strip is owned, and not in the constructor.
std::shared_ptr<QVWSwipeButtonsView> QVWSwipeButtonsView::make(const std::vector<std::shared_ptr<UIView>>& buttons, QVWSwipeDirection direction,
    const QVWSwipeSettings& settings, CGFloat safeInset)
{
    auto strip = std::make_shared<QVWSwipeButtonsView>();
    strip->build(buttons, direction, settings, safeInset);
    return strip;
}

QVWSwipeButtonsView::QVWSwipeButtonsView()
    : m_container(UIView::make())
{
}

// The buttons are shared and may outlive the strip, so it removes itself as their target.
QVWSwipeButtonsView::~QVWSwipeButtonsView()
{
    for (const auto& button : m_buttons)
        if (auto* control = dynamic_cast<UIButton*>(button.get()))
            control->removeTarget(this);
}

void QVWSwipeButtonsView::build(const std::vector<std::shared_ptr<UIView>>& buttons, QVWSwipeDirection direction, const QVWSwipeSettings& settings,
    CGFloat safeInset)
{
    CGFloat total = 0, widest = 0, tallest = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const CGSize size = buttons[i]->bounds().size;
        total += size.width + (i + 1 < buttons.size() ? settings.buttonsDistance : 0);
        widest = std::max(widest, size.width);
        tallest = std::max(tallest, size.height);
    }
    // With equal widths the widest button sets the size: 60, 80 and 70 at distance 5 give 3 * 80 +
    // 2 * 5 = 250 instead of 220. The check for an empty list keeps the unsigned size() - 1 from
    // wrapping around.
    const bool sameWidth = !settings.allowsButtonsWithDifferentWidth;
    if (sameWidth && !buttons.empty())
        total = widest * static_cast<CGFloat>(buttons.size()) + settings.buttonsDistance * static_cast<CGFloat>(buttons.size() - 1);

    setFrame(CGRectMake(0, 0, total + safeInset, tallest));
    m_fromLeft = direction == QVWSwipeDirection::LeftToRight;
    m_buttonsDistance = settings.buttonsDistance;
    m_direction = direction;
    m_safeInset = safeInset;
    m_container->setFrame(bounds());
    m_container->setClipsToBounds(true);
    m_container->setBackgroundColor(UIColor::clearColor());
    addSubview(m_container);

    m_buttons = buttons;
    // After this the caller's first button lies at the screen edge in both strips: leftmost in the
    // left one, rightmost in the right one. edgeButton() relies on it.
    if (!m_fromLeft)
        std::reverse(m_buttons.begin(), m_buttons.end());
    auto self = sharedFrom(this);
    for (const auto& button : m_buttons) {
        if (auto control = std::dynamic_pointer_cast<UIButton>(button)) {
            // Removing first keeps a button that already has this target from reporting one tap
            // twice.
            control->removeTarget(self, &QVWSwipeButtonsView::mgButtonClicked, UIControlEventAllEvents);
            control->addTarget(self, &QVWSwipeButtonsView::mgButtonClicked, UIControlEventTouchUpInside);
        }
        if (sameWidth)
            button->setFrame(CGRectMake(0, 0, widest, tallest));
        button->setAutoresizingMask(UIViewAutoresizingFlexibleHeight);
        // Stacks the buttons so that one nearer the screen edge lies beneath its inner neighbour,
        // whichever side the strip is on.
        if (m_fromLeft)
            m_container->addSubview(button);
        else
            m_container->insertSubview(button, 0);
    }

    // Widens the edge button by the safe area and insets its content by as much, so the colour
    // fills the area while the content stays clear of it. The x of 0 is provisional;
    // resetButtons() below sets the final places.
    if (safeInset > 0 && settings.expandLastButtonBySafeAreaInsets && !m_buttons.empty()) {
        auto edge = edgeButton();
        const CGRect frame = edge->frame();
        edge->setFrame(CGRectMake(0, 0, frame.size.width + safeInset, frame.size.height));
        adjustContentEdge(*edge, safeInset);
    }
    resetButtons();
}

std::shared_ptr<UIView> QVWSwipeButtonsView::edgeButton() const
{
    if (m_buttons.empty())
        return nullptr;
    return m_fromLeft ? m_buttons.front() : m_buttons.back();
}

// Converts a position in m_buttons to the caller's index. With three buttons in the right strip,
// position 2 gives 0. The position must be below the button count.
long QVWSwipeButtonsView::callerIndex(std::size_t position) const
{
    return static_cast<long>(m_fromLeft ? position : m_buttons.size() - 1 - position);
}

// Zero, meaning no visible animation, when the cell is gone or has no expansion settings for this
// side.
double QVWSwipeButtonsView::expansionAnimationDuration() const
{
    auto owner = m_cell.lock();
    if (!owner)
        return 0;
    const auto& settings = m_fromLeft ? owner->leftExpansion() : owner->rightExpansion();
    return settings ? settings->animationDuration : 0;
}

// Puts the buttons side by side in their fully open places, at the strip's height. Widths are read
// from the bounds, so a changed width has to be restored before the call.
void QVWSwipeButtonsView::resetButtons()
{
    CGFloat x = 0;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const auto& button = m_buttons[i];
        const CGFloat width = button->bounds().size.width;
        button->setFrame(CGRectMake(x, 0, width, bounds().size.height));
        button->setAutoresizingMask(UIViewAutoresizingFlexibleHeight);
        x += width + (i + 1 < m_buttons.size() ? m_buttonsDistance : 0);
    }
}

// The delta may be negative when the safe area shrinks. Views other than a UIButton have no
// content insets and are left alone.
void QVWSwipeButtonsView::adjustContentEdge(UIView& view, CGFloat edgeDelta)
{
    auto* button = dynamic_cast<UIButton*>(&view);
    if (!button)
        return;
    UIEdgeInsets insets = button->contentEdgeInsets();
    if (m_fromLeft)
        insets.left += edgeDelta;
    else
        insets.right += edgeDelta;
    button->setContentEdgeInsets(insets);
}

// Applies the change against the stored inset, so repeated calls don't add up. Going from 0 to 34
// makes a 160 point strip 194 wide; left to right, the left strip then starts at -34 - 194 = -228
// and the right one 34 points inside the superview's right edge.
void QVWSwipeButtonsView::setSafeInset(CGFloat inset, bool extendEdgeButton, bool isRTL)
{
    const CGFloat delta = inset - m_safeInset;
    if (delta == 0)
        return;
    m_safeInset = inset;
    if (extendEdgeButton) {
        if (auto edge = edgeButton()) {
            edge->setFrame(CGRectMake(0, 0, edge->bounds().size.width + delta, edge->frame().size.height));
            adjustContentEdge(*edge, delta);
        }
    }
    // A frame is not meaningful under a transform other than identity, so the transform is taken
    // off while the frame is read and set, then put back.
    const CATransform3D transform = layer()->transform();
    layer()->setTransform(CATransform3DIdentity);
    CGRect frame = this->frame();
    frame.size.width += delta;
    const CGFloat inward = isRTL ? inset : -inset;
    if (m_fromLeft)
        frame.origin.x = inward - frame.size.width;
    else
        frame.origin.x = (superview() ? superview()->bounds().size.width : 0) + inward;
    setFrame(frame);
    layer()->setTransform(transform);
    resetButtons();
}

void QVWSwipeButtonsView::layoutSubviews()
{
    // A layout pass during an expansion must reapply the remembered offset; resetting the
    // container to the bounds would undo the stretch.
    UIView::layoutSubviews();
    if (m_expandedButton)
        layoutExpansion(m_expansionOffset);
    else
        m_container->setFrame(bounds());
}

// Makes the container as wide as the offset, anchored at the screen edge side. In a 160 point
// right strip an offset of 200 gives x = -40, so it grows to the left. The background of a
// collapse still running is refitted too.
void QVWSwipeButtonsView::layoutExpansion(CGFloat offset)
{
    m_expansionOffset = offset;
    const CGRect strip = bounds();
    m_container->setFrame(CGRectMake(m_fromLeft ? 0 : strip.size.width - offset, 0, offset, strip.size.height));
    if (m_expandedButtonAnimated && m_expansionBackgroundAnimated)
        m_expansionBackgroundAnimated->setFrame(expansionBackgroundRect(*m_expandedButtonAnimated));
}

// Covers the gap between the button and the screen edge, plus an overhang beyond that edge. In a
// right container 200 wide, a button from 0 to 80 gives x = 80 and a width of 120 plus the
// overhang.
CGRect QVWSwipeButtonsView::expansionBackgroundRect(const UIView& button) const
{
    const CGRect container = m_container->frame();
    const CGFloat x = button.frame().origin.x;
    if (m_fromLeft)
        return CGRectMake(-kExpansionOverhang, 0, x + kExpansionOverhang, container.size.height);
    const CGFloat end = x + button.bounds().size.width;
    return CGRectMake(end, 0, container.size.width - end + kExpansionOverhang, container.size.height);
}

void QVWSwipeButtonsView::expandToOffset(CGFloat offset, const QVWSwipeExpansionSettings& settings)
{
    // buttonIndex counts in the caller's order; an index out of range leaves the strip as it is.
    if (settings.buttonIndex < 0 || static_cast<std::size_t>(settings.buttonIndex) >= m_buttons.size())
        return;
    // An expansion under way just follows the offset. Its button, colour and layout stay as first
    // chosen until endExpansionAnimated().
    if (m_expandedButton) {
        layoutExpansion(offset);
        return;
    }

    const auto index = static_cast<std::size_t>(settings.buttonIndex);
    m_expandedButton = m_buttons[m_fromLeft ? index : m_buttons.size() - 1 - index];
    const CGRect previousContainer = m_container->frame();
    layoutExpansion(offset);
    resetButtons();
    // The right container grows at its left end, which would carry the buttons along. Shifting
    // them by the growth, 40 for 160 to 200, keeps them still on screen before the animation
    // starts.
    if (!m_fromLeft) {
        const CGFloat shift = m_container->frame().size.width - previousContainer.size.width;
        for (const auto& button : m_buttons)
            setFrameX(*button, button->frame().origin.x + shift);
    }

    m_expansionBackground = UIView::make(expansionBackgroundRect(*m_expandedButton));
    m_expansionBackground->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The original colour is kept so endExpansionAnimated() can restore it. It has to be saved
    // before the new one is set, and the background then copies the new one.
    if (settings.expansionColor) {
        m_backgroundColorCopy = m_expandedButton->backgroundColor();
        m_expandedButton->setBackgroundColor(settings.expansionColor);
    }
    m_expansionBackground->setBackgroundColor(m_expandedButton->backgroundColor());
    // A see-through button shows its picture instead of a colour.
    if (m_expandedButton->backgroundColor() == UIColor::clearColor())
        m_expansionBackground->layer()->setContents(m_expandedButton->layer()->contents());
    m_container->addSubview(m_expansionBackground);
    m_expansionLayout = settings.expansionLayout;

    auto button = m_expandedButton;
    auto background = m_expansionBackground;
    auto container = m_container;
    const bool fromLeft = m_fromLeft;
    const QVWSwipeExpansionLayout layout = m_expansionLayout;
    auto* self = this;
    UIView::animateWithDuration(expansionAnimationDuration(), 0, UIViewAnimationOptionBeginFromCurrentState, [=] {
        button->setHidden(false);
        switch (layout) {
        case QVWSwipeExpansionLayout::Fill:
            // Saved before the button is stretched; endExpansionAnimated() takes the old width
            // from it. Mask and transform go first, since either could distort the button at its
            // new size.
            self->m_expandedButtonBoundsCopy = button->bounds();
            button->layer()->setMask(nullptr);
            button->layer()->setTransform(CATransform3DIdentity);
            button->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
            container->bringSubviewToFront(button.get());
            button->setFrame(container->bounds());
            background->setFrame(self->expansionBackgroundRect(*button));
            break;
        // The button keeps its place and is raised above a background that fills the whole
        // container.
        case QVWSwipeExpansionLayout::Still:
            container->bringSubviewToFront(button.get());
            background->setFrame(container->bounds());
            break;
        // Moves the button to the container's inner end: in a left container 200 wide, an 80 point
        // button goes to x = 120. The flexible margin on the screen edge side holds it there as
        // the container grows. Unknown layouts land here too.
        case QVWSwipeExpansionLayout::Edge:
        default: {
            const CGSize size = button->bounds().size;
            if (fromLeft) {
                button->setFrame(CGRectMake(container->bounds().size.width - size.width, 0, size.width, size.height));
                button->setAutoresizingMask(button->autoresizingMask() | UIViewAutoresizingFlexibleLeftMargin);
            } else {
                button->setFrame(CGRectMake(0, 0, size.width, size.height));
                button->setAutoresizingMask(button->autoresizingMask() | UIViewAutoresizingFlexibleRightMargin);
            }
            background->setFrame(self->expansionBackgroundRect(*button));
            break;
        }
        }
    }, nullptr);
}

void QVWSwipeButtonsView::endExpansionAnimated(bool animated)
{
    if (!m_expandedButton) {
        // handleClick() can clear the expanded button and leave its background behind; it is
        // removed here.
        if (m_expansionBackground) {
            m_expansionBackground->removeFromSuperview();
            m_expansionBackground = nullptr;
        }
        return;
    }
    // Moving button and background to the ...Animated fields frees the expansion fields, so a new
    // expansion can start during the collapse. A background left from an earlier collapse is
    // removed first, as its field is about to be overwritten.
    m_expandedButtonAnimated = m_expandedButton;
    if (m_expansionBackgroundAnimated && m_expansionBackgroundAnimated != m_expansionBackground)
        m_expansionBackgroundAnimated->removeFromSuperview();
    m_expansionBackgroundAnimated = m_expansionBackground;
    m_expandedButton = nullptr;
    m_expansionBackground = nullptr;
    if (m_backgroundColorCopy) {
        if (m_expansionBackgroundAnimated)
            m_expansionBackgroundAnimated->setBackgroundColor(m_backgroundColorCopy);
        m_expandedButtonAnimated->setBackgroundColor(m_backgroundColorCopy);
        m_backgroundColorCopy = nullptr;
    }

    // A weak pointer, so the animation doesn't keep the strip alive. The completion holds the
    // background itself and can remove it even when the strip is gone.
    auto weakSelf = weakFrom(this);
    auto button = m_expandedButtonAnimated;
    auto background = m_expansionBackgroundAnimated;
    const bool restoreBounds = m_expansionLayout == QVWSwipeExpansionLayout::Fill;
    const CGRect boundsCopy = m_expandedButtonBoundsCopy;
    UIView::animateWithDuration(animated ? expansionAnimationDuration() : 0, 0, UIViewAnimationOptionBeginFromCurrentState, [=] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->m_container->setFrame(self->bounds());
        // Has to precede resetButtons(), which reads the width from the bounds and would otherwise
        // lay out the stretched one.
        if (restoreBounds)
            button->setFrame(boundsCopy);
        self->resetButtons();
        if (background)
            background->setFrame(self->expansionBackgroundRect(*button));
    }, [weakSelf, button, background](bool) {
        if (background)
            background->removeFromSuperview();
        // The collapse is over unless a newer one took its place.
        if (auto self = weakSelf.lock(); self && self->m_expandedButtonAnimated == button && self->m_expansionBackgroundAnimated == background) {
            self->m_expandedButtonAnimated = nullptr;
            self->m_expansionBackgroundAnimated = nullptr;
        }
    });
}

// Asks the button's callback first, then the delegate, and closes the swipe if either says so.
// Returns false without calling them when the button isn't in this strip or the cell is gone.
bool QVWSwipeButtonsView::handleClick(const std::shared_ptr<UIView>& button, bool fromExpansion)
{
    auto found = std::find(m_buttons.begin(), m_buttons.end(), button);
    auto owner = m_cell.lock();
    if (found == m_buttons.end() || !owner)
        return false;
    bool autoHide = false;
    if (auto* swipeButton = dynamic_cast<QVWSwipeButton*>(button.get()))
        autoHide = swipeButton->callQVWSwipeConvenienceCallback(*owner);
    if (auto delegate = owner->delegate()) {
        const long index = callerIndex(static_cast<std::size_t>(found - m_buttons.begin()));
        // The delegate call stands left of the ||, so it is made even when the callback has
        // already answered true.
        autoHide = delegate->swipeTableCellTappedButtonAtIndex(*owner, index, m_direction, fromExpansion) || autoHide;
    }
    if (fromExpansion && autoHide) {
        // Cleared before the offset changes, so that a layout pass uses the full bounds again
        // instead of the expansion's offset.
        m_expandedButton = nullptr;
        owner->setSwipeOffset(0);
    } else if (autoHide) {
        owner->hideSwipeAnimated(true);
    }
    return autoHide;
}

void QVWSwipeButtonsView::mgButtonClicked(UIButton* sender)
{
    if (!sender)
        return;
    handleClick(std::static_pointer_cast<UIView>(sender->shared_from_this()), false);
}

// --- Transitions ---

void QVWSwipeButtonsView::transition(QVWSwipeTransition mode, CGFloat t)
{
    switch (mode) {
    case QVWSwipeTransition::Border:
        transtitionFloatBorder(t);
        break;
    case QVWSwipeTransition::Static:
        transitionStatic(t);
        break;
    case QVWSwipeTransition::Drag:
        transitionDrag(t);
        break;
    case QVWSwipeTransition::Clip:
        transitionClip(t);
        break;
    case QVWSwipeTransition::Transition3D:
        transition3D(t);
        break;
    default:
        break;
    }
    // The buttons may have moved, and the background of a running collapse is measured from its
    // button's frame.
    if (m_expandedButtonAnimated && m_expansionBackgroundAnimated)
        m_expansionBackgroundAnimated->setFrame(expansionBackgroundRect(*m_expandedButtonAnimated));
}

// Hands place() a button, its width and its x in the fully open strip, the same x that
// resetButtons() gives. The modes using it all arrive at that x for t = 1.
template<typename Place>
void QVWSwipeButtonsView::placeButtons(Place place)
{
    CGFloat before = 0;
    for (const auto& button : m_buttons) {
        const CGFloat width = button->frame().size.width;
        place(*button, width, before);
        before += width + m_buttonsDistance;
    }
}

// At t = 0 the buttons are piled up at the strip's inner edge and fan out towards the screen edge.
// In a 160 point left strip with two 80 point buttons, t = 0.5 puts them at 40 and 80; in a right
// strip at 0 and 40.
void QVWSwipeButtonsView::transtitionFloatBorder(CGFloat t)
{
    const CGFloat w = bounds().size.width;
    placeButtons([&](UIView& button, CGFloat b, CGFloat o) { setFrameX(button, m_fromLeft ? o + (1 - t) * (w - b - o) : o * t); });
}

// Shifts the buttons by the part still closed, (1 - t) * w, towards the inner side. With w = 160
// and t = 0.25 that is 120 points, so they look fixed if the strip itself slides by t * w.
void QVWSwipeButtonsView::transitionStatic(CGFloat t)
{
    const CGFloat w = bounds().size.width;
    placeButtons([&](UIView& button, CGFloat, CGFloat o) { setFrameX(button, m_fromLeft ? o + (1 - t) * w : o - (1 - t) * w); });
}

// Nothing to place: the buttons keep their frames and move along with the strip.
void QVWSwipeButtonsView::transitionDrag(CGFloat)
{
}

void QVWSwipeButtonsView::transitionClip(CGFloat t)
{
    const CGFloat w = bounds().size.width;
    const bool masked = m_buttons.size() >= 2;
    placeButtons([&](UIView& button, CGFloat b, CGFloat o) {
        // Half of the width still hidden, rounded to whole points. An 80 point button at t = 0.5
        // gives dx = 20.
        const CGFloat dx = std::round(b / 2 * (1 - t));
        setFrameX(button, m_fromLeft ? o + (1 - t) * (w - b - o) + dx : o * t - dx);
        if (!masked)
            return;
        // Each button opens from its centre.
        auto mask = CAShapeLayer::layer();
        // In the button's own coordinates. For dx = 20 and b = 80 the mask runs from 19.5 to 61,
        // slightly more than the visible 20 to 60. At t = 1 it covers the whole button.
        mask->setPath(CGPathCreateWithRect(CGRectMake(dx - 0.5, 0, b - 2 * dx + 1.5, button.frame().size.height), nullptr));
        button.layer()->setMask(mask);
    });
}

// Swings the container open like a door hinged at its screen edge side: 90 degrees at t = 0, 45 at
// 0.5, flat at 1. The steps take effect on the layer in reverse order: the last translation brings
// the hinge to the origin, the rotation turns around it, and the first one carries the hinge from
// the strip's inner edge to its own place. m34 is set first so that the perspective acts on the
// rotated result.
void QVWSwipeButtonsView::transition3D(CGFloat t)
{
    CATransform3D transform = CATransform3DIdentity;
    transform.m34 = kPerspective;
    const CGFloat d = (m_fromLeft ? -1 : 1) * m_container->bounds().size.width / 2;
    transform = CATransform3DTranslate(transform, d * (2 * t - 1), 0, 0);
    transform = CATransform3DRotate(transform, (1 - t) * std::numbers::pi_v<CGFloat> / 2 * (m_fromLeft ? 1 : -1), 0, 1, 0);
    transform = CATransform3DTranslate(transform, -d, 0, 0);
    m_container->layer()->setTransform(transform);
}
