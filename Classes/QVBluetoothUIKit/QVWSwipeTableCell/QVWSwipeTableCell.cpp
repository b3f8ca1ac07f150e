#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableCell.h"

#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeButton.h"
#include "dispatch/CADisplayLink.h"
#include "graphics/UIColor.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UIPanGestureRecognizer.h"
#include "uikit/UITableView.h"
#include "uikit/UITapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

// Above the cell's content, and the travelling content view just below the overlay.
constexpr CGFloat kOverlayZPosition = 10;
constexpr CGFloat kSwipeContentZPosition = 9;

CGFloat stripWidth(const std::shared_ptr<QVWSwipeButtonsView>& strip)
{
    return strip ? strip->bounds().size.width : 0;
}

}

std::shared_ptr<QVWSwipeTableCell> QVWSwipeTableCell::make(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
{
    auto cell = std::make_shared<QVWSwipeTableCell>(style, std::move(reuseIdentifier));
    cell->installPanRecognizer();
    return cell;
}

QVWSwipeTableCell::QVWSwipeTableCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    initViews(true);
}

QVWSwipeTableCell::~QVWSwipeTableCell()
{
    stopDisplayLink();
    // The delegate hears of the end while everything is still in place.
    if (m_overlayShown) {
        if (auto delegate = m_delegate.lock())
            delegate->swipeTableCellWillEndSwiping(*this);
        hideSwipeOverlayIfNeeded(false);
    }
}

void QVWSwipeTableCell::initViews(bool cleanButtons)
{
    if (cleanButtons) {
        m_leftButtons.clear();
        m_rightButtons.clear();
        m_leftSwipeSettings = QVWSwipeSettings::make();
        m_rightSwipeSettings = QVWSwipeSettings::make();
        m_leftExpansion = QVWSwipeExpansionSettings::make();
        m_rightExpansion = QVWSwipeExpansionSettings::make();
        m_buttonsFromDelegate = false;
    }
    m_animationData = {};
    // A cell under construction gets its recognizer once something owns it.
    if (!weak_from_this().expired())
        installPanRecognizer();
    m_activeExpansion.reset();
    m_previusHiddenViews.clear();
    m_swipeState = QVWSwipeState::None;
    m_triggerStateChanges = true;
    m_allowsSwipeWhenTappingButtons = true;
    m_preservesSelectionStatus = false;
    m_allowsOppositeSwipe = true;
    m_firstSwipeState = QVWSwipeState::None;
}

void QVWSwipeTableCell::installPanRecognizer()
{
    if (m_panRecognizer)
        return;
    m_panRecognizer = UIPanGestureRecognizer::initWithTarget(sharedFrom(this), &QVWSwipeTableCell::panHandler);
    addGestureRecognizer(m_panRecognizer);
}

void QVWSwipeTableCell::cleanViews()
{
    hideSwipeAnimated(false);
    stopDisplayLink();
    if (m_swipeOverlay) {
        m_swipeOverlay->removeFromSuperview();
        m_swipeOverlay = nullptr;
        m_swipeView = nullptr;
    }
    m_leftView = nullptr;
    m_rightView = nullptr;
    if (m_panRecognizer) {
        removeGestureRecognizer(m_panRecognizer);
        m_panRecognizer = nullptr;
    }
}

void QVWSwipeTableCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    cleanViews();
    if (m_swipeState != QVWSwipeState::None) {
        m_triggerStateChanges = true;
        updateState(QVWSwipeState::None);
    }
    initViews(m_buttonsFromDelegate);
}

void QVWSwipeTableCell::willMoveToSuperview(UIView* superview)
{
    UITableViewCell::willMoveToSuperview(superview);
    if (!superview)
        hideSwipeOverlayIfNeeded();
}

void QVWSwipeTableCell::didMoveToSuperview()
{
    UITableViewCell::didMoveToSuperview();
    installPanRecognizer();
}

const std::shared_ptr<UIView>& QVWSwipeTableCell::swipeContentView()
{
    if (!m_swipeContentView) {
        m_swipeContentView = UIView::make(contentView()->bounds());
        m_swipeContentView->setBackgroundColor(UIColor::clearColor());
        m_swipeContentView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        m_swipeContentView->layer()->setZPosition(kSwipeContentZPosition);
        contentView()->addSubview(m_swipeContentView);
    }
    return m_swipeContentView;
}

bool QVWSwipeTableCell::isSwipeGestureActive() const
{
    if (!m_panRecognizer)
        return false;
    const auto state = m_panRecognizer->state();
    return state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Changed;
}

void QVWSwipeTableCell::setSwipeBackgroundColor(std::shared_ptr<UIColor> color)
{
    if (setIfChanged(m_swipeBackgroundColor, std::move(color)) && m_swipeOverlay)
        m_swipeOverlay->setBackgroundColor(m_swipeBackgroundColor);
}

// --- Helpers ---

UITableView* QVWSwipeTableCell::parentTable() const
{
    for (UIView* view = superview(); view; view = view->superview())
        if (auto* table = dynamic_cast<UITableView*>(view))
            return table;
    return nullptr;
}

UIEdgeInsets QVWSwipeTableCell::getSafeInsets() const
{
    return safeAreaInsets();
}

bool QVWSwipeTableCell::isRTLLocale() const
{
    return userInterfaceLayoutDirectionForSemanticContentAttribute(semanticContentAttribute()) == UIUserInterfaceLayoutDirection::RightToLeft;
}

bool QVWSwipeTableCell::isAppExtension()
{
    return QVWSwipeButton::isAppExtension();
}

std::shared_ptr<UIImage> QVWSwipeTableCell::imageFromView(UIView& view, CGSize cropSize) const
{
    UIGraphicsBeginImageContextWithOptions(cropSize, false, 0);
    view.drawViewHierarchyInRect(view.bounds(), false);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

std::shared_ptr<UIColor> QVWSwipeTableCell::backgroundColorForSwipe() const
{
    if (m_swipeBackgroundColor)
        return m_swipeBackgroundColor;
    if (const auto& content = contentView()->backgroundColor(); content && !content->isEqual(*UIColor::clearColor()))
        return content;
    if (backgroundColor())
        return backgroundColor();
    return UIColor::clearColor();
}

long QVWSwipeTableCell::accessibilityElementCount() const
{
    return m_swipeOffset != 0 ? 1 : 0;
}

std::shared_ptr<UIView> QVWSwipeTableCell::accessibilityElementAtIndex(long index) const
{
    return m_swipeOffset != 0 && index == 0 ? contentView() : nullptr;
}

long QVWSwipeTableCell::indexOfAccessibilityElement(const UIView* element) const
{
    return m_swipeOffset != 0 && element == contentView().get() ? 0 : -1;
}

// --- Strips and overlay ---

void QVWSwipeTableCell::fetchButtonsIfNeeded()
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (m_leftButtons.empty()) {
        if (auto buttons = delegate->swipeTableCellSwipeButtonsForDirection(*this, QVWSwipeDirection::LeftToRight, *m_leftSwipeSettings, *m_leftExpansion)) {
            m_leftButtons = std::move(*buttons);
            m_buttonsFromDelegate = true;
        }
    }
    if (m_rightButtons.empty()) {
        if (auto buttons = delegate->swipeTableCellSwipeButtonsForDirection(*this, QVWSwipeDirection::RightToLeft, *m_rightSwipeSettings, *m_rightExpansion)) {
            m_rightButtons = std::move(*buttons);
            m_buttonsFromDelegate = true;
        }
    }
}

void QVWSwipeTableCell::fixRegionAndAccesoryViews()
{
    if (!m_swipeOverlay)
        return;
    const CGFloat cellWidth = bounds().size.width, contentWidth = contentView()->bounds().size.width;
    if (cellWidth != contentWidth && isRTLLocale()) {
        const CGRect frame = m_swipeOverlay->frame();
        m_swipeOverlay->setFrame(CGRectMake(contentWidth - cellWidth, 0, frame.size.width, frame.size.height));
    }
}

void QVWSwipeTableCell::applySafeInsetsToStrips()
{
    const UIEdgeInsets safe = getSafeInsets();
    const bool rtl = isRTLLocale();
    if (m_leftView)
        m_leftView->setSafeInset(safe.left, m_leftSwipeSettings->expandLastButtonBySafeAreaInsets, rtl);
    if (m_rightView)
        m_rightView->setSafeInset(safe.right, m_rightSwipeSettings->expandLastButtonBySafeAreaInsets, rtl);
}

void QVWSwipeTableCell::createSwipeViewIfNeeded()
{
    const UIEdgeInsets safe = getSafeInsets();
    const bool rtl = isRTLLocale();
    if (!m_swipeOverlay) {
        m_swipeOverlay = UIView::make(CGRectMake(0, 0, bounds().size.width, contentView()->bounds().size.height));
        fixRegionAndAccesoryViews();
        m_swipeOverlay->setHidden(true);
        m_swipeOverlay->setBackgroundColor(backgroundColorForSwipe());
        m_swipeOverlay->layer()->setZPosition(kOverlayZPosition);
        m_swipeView = UIImageView::make(m_swipeOverlay->bounds());
        m_swipeView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        m_swipeView->setContentMode(UIViewContentMode::Center);
        m_swipeView->setClipsToBounds(true);
        m_swipeOverlay->addSubview(m_swipeView);
        contentView()->addSubview(m_swipeOverlay);
    }

    fetchButtonsIfNeeded();
    auto self = sharedFrom(this);
    const CGFloat overlayWidth = m_swipeOverlay->bounds().size.width, overlayHeight = m_swipeOverlay->bounds().size.height;
    if (!m_leftView && !m_leftButtons.empty()) {
        m_leftSwipeSettings->allowsButtonsWithDifferentWidth = m_leftSwipeSettings->allowsButtonsWithDifferentWidth || m_allowsButtonsWithDifferentWidth;
        m_leftView = QVWSwipeButtonsView::make(m_leftButtons, QVWSwipeDirection::LeftToRight, *m_leftSwipeSettings, safe.left);
        m_leftView->setCell(self);
        const CGFloat width = stripWidth(m_leftView);
        m_leftView->setFrame(CGRectMake((rtl ? safe.left : -safe.left) - width, m_leftSwipeSettings->topMargin, width,
            overlayHeight - m_leftSwipeSettings->topMargin - m_leftSwipeSettings->bottomMargin));
        m_leftView->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleHeight);
        m_swipeOverlay->addSubview(m_leftView);
    }
    if (!m_rightView && !m_rightButtons.empty()) {
        m_rightSwipeSettings->allowsButtonsWithDifferentWidth = m_rightSwipeSettings->allowsButtonsWithDifferentWidth || m_allowsButtonsWithDifferentWidth;
        m_rightView = QVWSwipeButtonsView::make(m_rightButtons, QVWSwipeDirection::RightToLeft, *m_rightSwipeSettings, safe.right);
        m_rightView->setCell(self);
        m_rightView->setFrame(CGRectMake(overlayWidth + (rtl ? safe.right : -safe.right), m_rightSwipeSettings->topMargin, stripWidth(m_rightView),
            overlayHeight - m_rightSwipeSettings->topMargin - m_rightSwipeSettings->bottomMargin));
        m_rightView->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleHeight);
        m_swipeOverlay->addSubview(m_rightView);
    }
    applySafeInsetsToStrips();
}

void QVWSwipeTableCell::showSwipeOverlayIfNeeded()
{
    if (m_overlayShown)
        return;
    m_overlayShown = true;
    if (!m_preservesSelectionStatus)
        setSelected(false, false);
    if (m_swipeContentView)
        m_swipeContentView->removeFromSuperview();
    if (auto delegate = m_delegate.lock())
        delegate->swipeTableCellWillBeginSwiping(*this);
    m_swipeView->setImage(imageFromView(*this, CGSizeMake(bounds().size.width, contentView()->bounds().size.height)));
    m_swipeOverlay->setHidden(false);
    if (m_swipeContentView)
        m_swipeView->addSubview(m_swipeContentView);
    if (!m_allowsMultipleSwipe) {
        if (UITableView* table = parentTable()) {
            if (m_tableInputOverlay)
                m_tableInputOverlay->removeFromSuperview();
            m_tableInputOverlay = QVWSwipeTableInputOverlay::make(table->bounds());
            m_tableInputOverlay->setCurrentCell(sharedFrom(this));
            table->addSubview(m_tableInputOverlay);
        }
    }
    m_previusSelectionStyle = selectionStyle();
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setAccesoryViewsHidden(true);
    m_tapRecognizer = UITapGestureRecognizer::initWithTarget(sharedFrom(this), &QVWSwipeTableCell::tapHandler);
    m_tapRecognizer->setCancelsTouchesInView(true);
    addGestureRecognizer(m_tapRecognizer);
}

void QVWSwipeTableCell::hideSwipeOverlayIfNeeded(bool tellDelegate)
{
    if (!m_overlayShown)
        return;
    m_overlayShown = false;
    m_swipeOverlay->setHidden(true);
    m_swipeView->setImage(nullptr);
    if (m_swipeContentView) {
        m_swipeContentView->removeFromSuperview();
        contentView()->addSubview(m_swipeContentView);
    }
    if (m_tableInputOverlay) {
        m_tableInputOverlay->removeFromSuperview();
        m_tableInputOverlay = nullptr;
    }
    setSelectionStyle(m_previusSelectionStyle);
    if (UITableView* table = parentTable()) {
        const auto selected = table->indexPathsForSelectedRows();
        const auto path = table->indexPathForCell(*this);
        if (selected && path && std::find(selected->begin(), selected->end(), *path) != selected->end()) {
            setSelected(false, false);
            setSelected(true, false);
        }
    }
    setAccesoryViewsHidden(false);
    if (tellDelegate) {
        if (auto delegate = m_delegate.lock())
            delegate->swipeTableCellWillEndSwiping(*this);
    }
    if (m_tapRecognizer) {
        removeGestureRecognizer(m_tapRecognizer);
        m_tapRecognizer = nullptr;
    }
}

void QVWSwipeTableCell::setAccesoryViewsHidden(bool hidden)
{
    if (accessoryView())
        accessoryView()->setHidden(hidden);
    if (UIView* holder = contentView()->superview()) {
        for (const auto& view : holder->subviews()) {
            if (view == contentView())
                continue;
            if (dynamic_cast<UIButton*>(view.get()) || view->className().find("Disclosure") != std::string::npos)
                view->setHidden(hidden);
        }
    }
    if (hidden) {
        for (const auto& view : contentView()->subviews()) {
            if (view == m_swipeOverlay || view == m_swipeContentView || view->isHidden())
                continue;
            view->setHidden(true);
            m_previusHiddenViews.push_back(view);
        }
    } else {
        for (const auto& view : m_previusHiddenViews)
            view->setHidden(false);
        m_previusHiddenViews.clear();
    }
}

// --- Offsets ---

CGFloat QVWSwipeTableCell::filterSwipe(CGFloat offset) const
{
    const bool toLeftStrip = offset > 0;
    if (toLeftStrip ? (!m_allowSwipeLeftToRight || !m_leftView) : (!m_allowSwipeRightToLeft || !m_rightView))
        return 0;
    if (m_allowsOppositeSwipe)
        return offset;
    if ((offset < 0 && m_firstSwipeState == QVWSwipeState::SwipingLeftToRight) || (offset > 0 && m_firstSwipeState == QVWSwipeState::SwipingRightToLeft))
        return 0;
    return offset;
}

void QVWSwipeTableCell::updateState(QVWSwipeState state)
{
    if (!m_triggerStateChanges || state == m_swipeState)
        return;
    m_swipeState = state;
    if (auto delegate = m_delegate.lock())
        delegate->swipeTableCellDidChangeSwipeState(*this, state, isSwipeGestureActive());
}

void QVWSwipeTableCell::setSwipeOffset(CGFloat newOffset)
{
    const CGFloat sign = newOffset > 0 ? 1 : -1;
    const bool left = sign > 0;
    const auto& active = left ? m_leftView : m_rightView;
    const auto& settings = left ? m_leftSwipeSettings : m_rightSwipeSettings;
    const CGFloat width = stripWidth(active);

    if (settings->enableSwipeBounces) {
        m_swipeOffset = newOffset;
        if (active && (left ? newOffset > width : newOffset < -width))
            m_swipeOffset = sign * width + (newOffset - sign * width) * settings->swipeBounceRate;
    } else {
        m_swipeOffset = left ? std::min(newOffset, width) : std::max(newOffset, -width);
    }

    if (!active || m_swipeOffset == 0) {
        if (m_leftView)
            m_leftView->endExpansionAnimated(false);
        if (m_rightView)
            m_rightView->endExpansionAnimated(false);
        hideSwipeOverlayIfNeeded();
        m_targetOffset = 0;
        updateState(QVWSwipeState::None);
        return;
    }

    showSwipeOverlayIfNeeded();
    const CGFloat distance = std::abs(m_swipeOffset);
    m_targetOffset = settings->keepButtonsSwiped && distance > width * settings->threshold ? sign * width : 0;

    const UIEdgeInsets safe = getSafeInsets();
    const CGFloat snapshotX = (isRTLLocale() ? safe.right : -safe.left) + (settings->onlySwipeButtons ? 0 : m_swipeOffset);
    m_swipeView->setTransform(CGAffineTransformMakeTranslation(snapshotX, 0));
    if (m_leftView)
        m_leftView->setTransform(CGAffineTransformMakeTranslation(sign * m_leftSwipeSettings->offset + sign * std::min(distance, stripWidth(m_leftView)), 0));
    if (m_rightView)
        m_rightView->setTransform(CGAffineTransformMakeTranslation(sign * m_rightSwipeSettings->offset + sign * std::min(distance, stripWidth(m_rightView)), 0));

    const auto& expansion = left ? m_leftExpansion : m_rightExpansion;
    if (expansion->buttonIndex >= 0 && distance > width * expansion->threshold) {
        active->expandToOffset(distance, *expansion);
        m_targetOffset = expansion->fillOnTrigger ? sign * bounds().size.width : 0;
        m_activeExpansion = active;
        updateState(left ? QVWSwipeState::ExpandingLeftToRight : QVWSwipeState::ExpandingRightToLeft);
    } else {
        active->endExpansionAnimated(true);
        m_activeExpansion.reset();
        active->transition(settings->transition, std::min<CGFloat>(1, distance / width));
        updateState(left ? QVWSwipeState::SwipingLeftToRight : QVWSwipeState::SwipingRightToLeft);
    }
}

void QVWSwipeTableCell::setSwipeOffset(CGFloat offset, bool animated, Completion completion)
{
    setSwipeOffset(offset, animated ? QVWSwipeAnimation::make() : nullptr, std::move(completion));
}

void QVWSwipeTableCell::stopDisplayLink()
{
    if (!m_displayLink)
        return;
    m_displayLink->invalidate();
    m_displayLink = nullptr;
    // An animation cut short no longer holds the state reports back.
    m_triggerStateChanges = true;
}

void QVWSwipeTableCell::setSwipeOffset(CGFloat offset, const std::shared_ptr<QVWSwipeAnimation>& animation, Completion completion)
{
    stopDisplayLink();
    if (auto pending = std::move(m_animationCompletion)) {
        m_animationCompletion = nullptr;
        pending(false);
    }
    if (offset != 0)
        createSwipeViewIfNeeded();

    if (!animation) {
        setSwipeOffset(offset);
        if (completion)
            completion(true);
        return;
    }
    m_animationCompletion = std::move(completion);
    m_triggerStateChanges = false;
    m_animationData = { m_swipeOffset, offset, animation->duration, 0, animation };
    std::weak_ptr<QVWSwipeTableCell> weakSelf = weakFrom(this);
    m_displayLink = CADisplayLink::displayLinkWithTarget([weakSelf](CADisplayLink& link) {
        if (auto self = weakSelf.lock())
            self->animationTick(link);
    });
    m_displayLink->addToRunLoop();
}

void QVWSwipeTableCell::animationTick(CADisplayLink& link)
{
    if (m_displayLink.get() != &link)
        return;
    if (m_animationData.start == 0)
        m_animationData.start = link.timestamp();
    const double elapsed = link.timestamp() - m_animationData.start;
    const bool finished = elapsed >= m_animationData.duration;
    if (finished)
        m_triggerStateChanges = true;
    setSwipeOffset(m_animationData.animation->value(elapsed, m_animationData.duration, m_animationData.from, m_animationData.to));
    // A delegate told of the last state may have started another animation meanwhile.
    if (finished && m_displayLink.get() == &link)
        invalidateDisplayLink();
}

void QVWSwipeTableCell::invalidateDisplayLink()
{
    stopDisplayLink();
    if (auto completion = std::move(m_animationCompletion)) {
        m_animationCompletion = nullptr;
        completion(true);
    }
}

// --- Public operations ---

void QVWSwipeTableCell::showSwipe(QVWSwipeDirection direction, bool animated, Completion completion)
{
    createSwipeViewIfNeeded();
    m_allowSwipeLeftToRight = !m_leftButtons.empty();
    m_allowSwipeRightToLeft = !m_rightButtons.empty();
    const bool left = direction == QVWSwipeDirection::LeftToRight;
    const auto& strip = left ? m_leftView : m_rightView;
    if (!strip)
        return;
    const auto& settings = left ? m_leftSwipeSettings : m_rightSwipeSettings;
    setSwipeOffset((left ? 1 : -1) * stripWidth(strip), animated ? settings->showAnimation : nullptr, std::move(completion));
}

void QVWSwipeTableCell::hideSwipeAnimated(bool animated, Completion completion)
{
    const auto& settings = m_swipeOffset > 0 ? m_leftSwipeSettings : m_rightSwipeSettings;
    setSwipeOffset(0, animated ? settings->hideAnimation : nullptr, std::move(completion));
}

void QVWSwipeTableCell::expandSwipe(QVWSwipeDirection direction, bool animated)
{
    const bool left = direction == QVWSwipeDirection::LeftToRight;
    const auto& expansion = left ? m_leftExpansion : m_rightExpansion;
    if (!m_activeExpansion.expired() || !expansion->fillOnTrigger)
        return;
    createSwipeViewIfNeeded();
    m_allowSwipeLeftToRight = !m_leftButtons.empty();
    m_allowSwipeRightToLeft = !m_rightButtons.empty();
    const auto& strip = left ? m_leftView : m_rightView;
    if (!strip)
        return;
    std::weak_ptr<QVWSwipeButtonsView> weakStrip = strip;
    std::weak_ptr<QVWSwipeTableCell> weakSelf = weakFrom(this);
    const CGFloat offset = 2 * (left ? 1 : -1) * stripWidth(strip) * expansion->threshold;
    setSwipeOffset(offset, animated ? expansion->triggerAnimation : nullptr, [weakStrip, weakSelf](bool) {
        if (auto expanded = weakStrip.lock())
            expanded->endExpansionAnimated(true);
        if (auto self = weakSelf.lock())
            self->setSwipeOffset(0, nullptr, nullptr);
    });
}

void QVWSwipeTableCell::refreshContentView()
{
    const bool trigger = m_triggerStateChanges;
    m_triggerStateChanges = false;
    const CGFloat offset = m_swipeOffset;
    setSwipeOffset(0);
    setSwipeOffset(offset);
    m_triggerStateChanges = trigger;
}

void QVWSwipeTableCell::refreshButtons(bool usingDelegate)
{
    if (usingDelegate) {
        m_leftButtons.clear();
        m_rightButtons.clear();
    }
    refreshButtons();
    refreshContentView();
}

void QVWSwipeTableCell::refreshButtons()
{
    for (auto* strip : { &m_leftView, &m_rightView }) {
        if (*strip) {
            (*strip)->removeFromSuperview();
            *strip = nullptr;
        }
    }
    createSwipeViewIfNeeded();
}

void QVWSwipeTableCell::cancelPanGesture()
{
    if (!m_panRecognizer)
        return;
    const auto state = m_panRecognizer->state();
    if (state == UIGestureRecognizerState::Possible || state == UIGestureRecognizerState::Ended)
        return;
    m_panRecognizer->setEnabled(false);
    m_panRecognizer->setEnabled(true);
    if (m_swipeOffset != 0)
        hideSwipeAnimated(true);
}

void QVWSwipeTableCell::setEditing(bool editing, bool animated)
{
    UITableViewCell::setEditing(editing, animated);
    if (editing)
        setSwipeOffset(0);
}

std::shared_ptr<UIView> QVWSwipeTableCell::hitTest(CGPoint point, UIEvent* event)
{
    if (!isHidden() && m_swipeOverlay && m_overlayShown) {
        for (const auto& strip : { m_leftView, m_rightView }) {
            if (!strip)
                continue;
            const CGPoint inStrip = convertPointToView(point, strip.get());
            if (CGRectContainsPoint(strip->bounds(), inStrip))
                return strip->hitTest(inStrip, event);
        }
    }
    return UITableViewCell::hitTest(point, event);
}

void QVWSwipeTableCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    if (m_swipeContentView)
        m_swipeContentView->setFrame(contentView()->bounds());
    if (!m_swipeOverlay)
        return;
    const CGSize previousSize = m_swipeView->bounds().size;
    m_swipeOverlay->setFrame(CGRectMake(0, 0, bounds().size.width, contentView()->bounds().size.height));
    fixRegionAndAccesoryViews();
    if (!m_swipeView->image() || previousSize == m_swipeView->bounds().size)
        return;
    const CGFloat leftWidth = stripWidth(m_leftView), rightWidth = stripWidth(m_rightView);
    applySafeInsetsToStrips();
    if (m_swipeOffset > 0 && m_leftView && stripWidth(m_leftView) != leftWidth)
        m_swipeOffset += stripWidth(m_leftView) - leftWidth;
    else if (m_swipeOffset < 0 && m_rightView && stripWidth(m_rightView) != rightWidth)
        m_swipeOffset -= stripWidth(m_rightView) - rightWidth;
    refreshContentView();
}

// --- Gestures ---

bool QVWSwipeTableCell::decideSwipeDirections(UIPanGestureRecognizer& pan)
{
    const CGPoint location = pan.locationInView(this);
    auto delegate = m_delegate.lock();
    bool needButtons = false;
    auto decide = [&](QVWSwipeDirection direction) {
        std::optional<bool> answer;
        if (delegate) {
            answer = delegate->swipeTableCellCanSwipeFromPoint(*this, direction, location);
            if (!answer)
                answer = delegate->swipeTableCellCanSwipe(*this, direction);
        }
        if (!answer)
            needButtons = true;
        return answer;
    };
    const auto towardsLeftStrip = decide(QVWSwipeDirection::LeftToRight);
    const auto towardsRightStrip = decide(QVWSwipeDirection::RightToLeft);
    if (needButtons)
        fetchButtonsIfNeeded();
    m_allowSwipeLeftToRight = towardsLeftStrip.value_or(!m_leftButtons.empty());
    m_allowSwipeRightToLeft = towardsRightStrip.value_or(!m_rightButtons.empty());
    const CGFloat tx = pan.translationInView(this).x;
    return (tx > 0 && m_allowSwipeLeftToRight) || (tx < 0 && m_allowSwipeRightToLeft);
}

bool QVWSwipeTableCell::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    if (&recognizer == m_panRecognizer.get()) {
        if (isEditing())
            return false;
        const CGPoint translation = m_panRecognizer->translationInView(this);
        // A vertical drag belongs to the table.
        if (std::abs(translation.y) > std::abs(translation.x))
            return false;
        if (m_swipeView) {
            const CGPoint point = m_tapRecognizer ? m_tapRecognizer->locationInView(m_swipeView.get()) : CGPointZero;
            if (!CGRectContainsPoint(m_swipeView->bounds(), point))
                return m_allowsSwipeWhenTappingButtons;
        }
        if (m_swipeOffset != 0)
            return true;
        return decideSwipeDirections(*m_panRecognizer);
    }
    if (&recognizer == m_tapRecognizer.get())
        return m_swipeView && CGRectContainsPoint(m_swipeView->bounds(), m_tapRecognizer->locationInView(m_swipeView.get()));
    return UITableViewCell::gestureRecognizerShouldBegin(recognizer);
}

void QVWSwipeTableCell::panHandler(UIPanGestureRecognizer* pan)
{
    if (!pan)
        return;
    const CGPoint translation = pan->translationInView(this);
    switch (pan->state()) {
    case UIGestureRecognizerState::Began: {
        invalidateDisplayLink();
        if (!m_preservesSelectionStatus)
            setHighlighted(false, false);
        createSwipeViewIfNeeded();
        m_panStartPoint = translation;
        m_panStartOffset = m_swipeOffset;
        if (m_swipeOffset != 0)
            m_firstSwipeState = m_swipeOffset > 0 ? QVWSwipeState::SwipingLeftToRight : QVWSwipeState::SwipingRightToLeft;
        if (!m_allowsMultipleSwipe) {
            if (UITableView* table = parentTable()) {
                for (const auto& cell : table->visibleCells())
                    if (auto* sibling = dynamic_cast<QVWSwipeTableCell*>(cell.get()); sibling && sibling != this)
                        sibling->cancelPanGesture();
            }
        }
        break;
    }
    case UIGestureRecognizerState::Changed: {
        const CGFloat offset = m_panStartOffset + translation.x - m_panStartPoint.x;
        if (m_firstSwipeState == QVWSwipeState::None)
            m_firstSwipeState = offset > 0 ? QVWSwipeState::SwipingLeftToRight : QVWSwipeState::SwipingRightToLeft;
        setSwipeOffset(filterSwipe(offset));
        break;
    }
    default:
        releasePan(*pan);
        break;
    }
}

void QVWSwipeTableCell::releasePan(UIPanGestureRecognizer& pan)
{
    if (auto expanded = m_activeExpansion.lock()) {
        // The button fires once the content has settled; a strip without an expanded button
        // (an index past its buttons) fires nothing.
        std::weak_ptr<UIView> button = expanded->getExpandedButton();
        const auto& expansion = m_swipeOffset > 0 ? m_leftExpansion : m_rightExpansion;
        std::shared_ptr<UIColor> ownColor;
        if (!expansion->fillOnTrigger && expansion->expansionColor) {
            ownColor = expanded->backgroundColorCopy();
            expanded->setBackgroundColorCopy(expansion->expansionColor);
        }
        std::weak_ptr<QVWSwipeTableCell> weakSelf = weakFrom(this);
        std::weak_ptr<QVWSwipeButtonsView> weakStrip = expanded;
        setSwipeOffset(m_targetOffset, expansion->triggerAnimation, [weakSelf, weakStrip, button, ownColor](bool finished) {
            auto self = weakSelf.lock();
            auto strip = weakStrip.lock();
            auto fired = button.lock();
            if (finished && self && !self->isHidden() && strip && fired) {
                if (strip->handleClick(fired, true))
                    strip->endExpansionAnimated(false);
            }
            // Even an interrupted release gives the button its own colour back.
            if (ownColor && fired)
                fired->setBackgroundColor(ownColor);
        });
        m_firstSwipeState = QVWSwipeState::None;
        return;
    }

    const CGFloat velocity = pan.velocityInView(this).x;
    if (velocity > kFlickVelocity) {
        if (m_swipeOffset < 0)
            m_targetOffset = 0;
        else if (m_leftView && m_leftSwipeSettings->keepButtonsSwiped)
            m_targetOffset = stripWidth(m_leftView);
    } else if (velocity < -kFlickVelocity) {
        if (m_swipeOffset > 0)
            m_targetOffset = 0;
        else if (m_rightView && m_rightSwipeSettings->keepButtonsSwiped)
            m_targetOffset = -stripWidth(m_rightView);
    }
    m_targetOffset = filterSwipe(m_targetOffset);
    const auto& settings = m_swipeOffset > 0 ? m_leftSwipeSettings : m_rightSwipeSettings;
    std::shared_ptr<QVWSwipeAnimation> animation;
    if (m_targetOffset == 0)
        animation = settings->hideAnimation;
    else if (std::abs(m_swipeOffset) > std::abs(m_targetOffset))
        animation = settings->stretchAnimation;
    else
        animation = settings->showAnimation;
    setSwipeOffset(m_targetOffset, animation, nullptr);
    m_firstSwipeState = QVWSwipeState::None;
}

void QVWSwipeTableCell::tapHandler(UITapGestureRecognizer* tap)
{
    if (!tap)
        return;
    if (auto delegate = m_delegate.lock(); delegate && !delegate->swipeTableCellShouldHideSwipeOnTap(*this, tap->locationInView(this)))
        return;
    hideSwipeAnimated(true);
}
