#pragma once

#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeAnimationData.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeButtonsView.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeExpansionSettings.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeSettings.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableCellDelegate.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableInputOverlay.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTypes.h"
#include "uikit/UITableViewCell.h"

#include <functional>
#include <memory>
#include <vector>

class CADisplayLink;
class UIImage;
class UIImageView;
class UIPanGestureRecognizer;
class UITableView;
class UITapGestureRecognizer;

// A table cell whose content a sideways drag moves aside to show a strip of buttons: the left
// strip when the content moves right, the right one when it moves left. While a swipe shows,
// a snapshot of the cell slides with the strips in an overlay and the live content stays put.
// Offsets animate on a display link of the main run loop.
class QVWSwipeTableCell : public UITableViewCell {
public:
    using Completion = std::function<void(bool finished)>;
    using Buttons = std::vector<std::shared_ptr<UIView>>;
    // Release speeds (points per second) past which a swipe opens or closes whatever its offset.
    static constexpr CGFloat kFlickVelocity = 100;

    static std::shared_ptr<QVWSwipeTableCell> make(UITableViewCellStyle style = UITableViewCellStyle::Default,
        std::optional<std::string> reuseIdentifier = std::nullopt);
    explicit QVWSwipeTableCell(UITableViewCellStyle style = UITableViewCellStyle::Default, std::optional<std::string> reuseIdentifier = std::nullopt);
    ~QVWSwipeTableCell() override;

    std::shared_ptr<QVWSwipeTableCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QVWSwipeTableCellDelegate>& delegate) { m_delegate = delegate; }
    // Travels with the snapshot during a swipe; made on first use.
    const std::shared_ptr<UIView>& swipeContentView();

    // Index 0 is the button at the cell's outer edge. Setting them does not rebuild a strip.
    const Buttons& leftButtons() const { return m_leftButtons; }
    void setLeftButtons(Buttons buttons) { m_leftButtons = std::move(buttons); }
    const Buttons& rightButtons() const { return m_rightButtons; }
    void setRightButtons(Buttons buttons) { m_rightButtons = std::move(buttons); }
    const std::shared_ptr<QVWSwipeSettings>& leftSwipeSettings() const { return m_leftSwipeSettings; }
    void setLeftSwipeSettings(std::shared_ptr<QVWSwipeSettings> settings) { m_leftSwipeSettings = std::move(settings); }
    const std::shared_ptr<QVWSwipeSettings>& rightSwipeSettings() const { return m_rightSwipeSettings; }
    void setRightSwipeSettings(std::shared_ptr<QVWSwipeSettings> settings) { m_rightSwipeSettings = std::move(settings); }
    const std::shared_ptr<QVWSwipeExpansionSettings>& leftExpansion() const { return m_leftExpansion; }
    void setLeftExpansion(std::shared_ptr<QVWSwipeExpansionSettings> settings) { m_leftExpansion = std::move(settings); }
    const std::shared_ptr<QVWSwipeExpansionSettings>& rightExpansion() const { return m_rightExpansion; }
    void setRightExpansion(std::shared_ptr<QVWSwipeExpansionSettings> settings) { m_rightExpansion = std::move(settings); }

    QVWSwipeState swipeState() const { return m_swipeState; }
    bool isSwipeGestureActive() const;
    // False: one open cell per table; an outside tap closes it and a new swipe closes the others.
    bool allowsMultipleSwipe() const { return m_allowsMultipleSwipe; }
    void setAllowsMultipleSwipe(bool allows) { m_allowsMultipleSwipe = allows; }
    bool allowsButtonsWithDifferentWidth() const { return m_allowsButtonsWithDifferentWidth; }
    void setAllowsButtonsWithDifferentWidth(bool allows) { m_allowsButtonsWithDifferentWidth = allows; }
    bool allowsSwipeWhenTappingButtons() const { return m_allowsSwipeWhenTappingButtons; }
    void setAllowsSwipeWhenTappingButtons(bool allows) { m_allowsSwipeWhenTappingButtons = allows; }
    // False: one gesture cannot cross from one side to the other.
    bool allowsOppositeSwipe() const { return m_allowsOppositeSwipe; }
    void setAllowsOppositeSwipe(bool allows) { m_allowsOppositeSwipe = allows; }
    bool preservesSelectionStatus() const { return m_preservesSelectionStatus; }
    void setPreservesSelectionStatus(bool preserves) { m_preservesSelectionStatus = preserves; }
    // The tap that closes an open cell from outside also reaches the view under it.
    bool touchOnDismissSwipe() const { return m_touchOnDismissSwipe; }
    void setTouchOnDismissSwipe(bool touch) { m_touchOnDismissSwipe = touch; }
    const std::shared_ptr<UIColor>& swipeBackgroundColor() const { return m_swipeBackgroundColor; }
    void setSwipeBackgroundColor(std::shared_ptr<UIColor> color);
    bool overlayEnabled() const { return m_overlayEnabled; }
    void setOverlayEnabled(bool enabled) { m_overlayEnabled = enabled; }

    // Positive: content moved right, left strip showing; negative: the right strip.
    CGFloat swipeOffset() const { return m_swipeOffset; }
    void setSwipeOffset(CGFloat offset);
    // Animated uses a default animation.
    void setSwipeOffset(CGFloat offset, bool animated, Completion completion);
    // No animation sets the offset at once. A pending completion hears false.
    void setSwipeOffset(CGFloat offset, const std::shared_ptr<QVWSwipeAnimation>& animation, Completion completion);

    // Nothing happens (and the completion is not called) for a side without buttons.
    void showSwipe(QVWSwipeDirection direction, bool animated, Completion completion = nullptr);
    void hideSwipeAnimated(bool animated, Completion completion = nullptr);
    // Only for a side whose expansion fills on trigger, while nothing is expanded.
    void expandSwipe(QVWSwipeDirection direction, bool animated);
    // Takes the overlay down and up again, with a new snapshot and no state report.
    void refreshContentView();
    // Rebuilds both strips; with the delegate, asks it for the buttons again.
    void refreshButtons(bool usingDelegate);
    void refreshButtons();
    // A sibling cell started a swipe.
    void cancelPanGesture();

    // While a swipe shows, the content view is the only element.
    long accessibilityElementCount() const;
    std::shared_ptr<UIView> accessibilityElementAtIndex(long index) const;
    long indexOfAccessibilityElement(const UIView* element) const;

    UITableView* parentTable() const;
    UIEdgeInsets getSafeInsets() const;
    bool isRTLLocale() const;
    std::shared_ptr<UIImage> imageFromView(UIView& view, CGSize cropSize) const;
    std::shared_ptr<UIColor> backgroundColorForSwipe() const;
    static bool isAppExtension();

    // --- For inspection ---
    const std::shared_ptr<UIView>& swipeOverlay() const { return m_swipeOverlay; }
    const std::shared_ptr<UIImageView>& swipeView() const { return m_swipeView; }
    const std::shared_ptr<QVWSwipeButtonsView>& leftView() const { return m_leftView; }
    const std::shared_ptr<QVWSwipeButtonsView>& rightView() const { return m_rightView; }
    const std::shared_ptr<QVWSwipeTableInputOverlay>& tableInputOverlay() const { return m_tableInputOverlay; }
    const std::shared_ptr<UIPanGestureRecognizer>& panRecognizer() const { return m_panRecognizer; }

    void prepareForReuse() override;
    void setEditing(bool editing, bool animated) override;
    using UITableViewCell::setEditing;
    std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event) override;
    void layoutSubviews() override;
    void willMoveToSuperview(UIView* superview) override;
    void didMoveToSuperview() override;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

    void panHandler(UIPanGestureRecognizer* pan);
    void tapHandler(UITapGestureRecognizer* tap);

private:
    void initViews(bool cleanButtons);
    void installPanRecognizer();
    void cleanViews();
    void fetchButtonsIfNeeded();
    void createSwipeViewIfNeeded();
    void showSwipeOverlayIfNeeded();
    // Quietly skips the delegate while the cell is being destroyed (it heard of it already).
    void hideSwipeOverlayIfNeeded(bool tellDelegate = true);
    void setAccesoryViewsHidden(bool hidden);
    void fixRegionAndAccesoryViews();
    void applySafeInsetsToStrips();
    CGFloat filterSwipe(CGFloat offset) const;
    void updateState(QVWSwipeState state);
    void releasePan(UIPanGestureRecognizer& pan);
    void stopDisplayLink();
    void animationTick(CADisplayLink& link);
    void invalidateDisplayLink();
    bool decideSwipeDirections(UIPanGestureRecognizer& pan);

    std::weak_ptr<QVWSwipeTableCellDelegate> m_delegate;
    std::shared_ptr<UIView> m_swipeContentView;
    Buttons m_leftButtons;
    Buttons m_rightButtons;
    std::shared_ptr<QVWSwipeSettings> m_leftSwipeSettings;
    std::shared_ptr<QVWSwipeSettings> m_rightSwipeSettings;
    std::shared_ptr<QVWSwipeExpansionSettings> m_leftExpansion;
    std::shared_ptr<QVWSwipeExpansionSettings> m_rightExpansion;
    QVWSwipeState m_swipeState { QVWSwipeState::None };
    bool m_allowsMultipleSwipe { false };
    bool m_allowsButtonsWithDifferentWidth { false };
    bool m_allowsSwipeWhenTappingButtons { true };
    bool m_allowsOppositeSwipe { true };
    bool m_preservesSelectionStatus { false };
    bool m_touchOnDismissSwipe { false };
    std::shared_ptr<UIColor> m_swipeBackgroundColor;
    CGFloat m_swipeOffset { 0 };
    bool m_overlayEnabled { false };

    std::shared_ptr<UIPanGestureRecognizer> m_panRecognizer;
    std::shared_ptr<UITapGestureRecognizer> m_tapRecognizer;
    CGPoint m_panStartPoint;
    CGFloat m_panStartOffset { 0 };
    CGFloat m_targetOffset { 0 };
    std::shared_ptr<UIView> m_swipeOverlay;
    std::shared_ptr<UIImageView> m_swipeView;
    std::shared_ptr<QVWSwipeButtonsView> m_leftView;
    std::shared_ptr<QVWSwipeButtonsView> m_rightView;
    bool m_allowSwipeLeftToRight { false };
    bool m_allowSwipeRightToLeft { false };
    std::weak_ptr<QVWSwipeButtonsView> m_activeExpansion;
    std::shared_ptr<QVWSwipeTableInputOverlay> m_tableInputOverlay;
    bool m_overlayShown { false };
    UITableViewCellSelectionStyle m_previusSelectionStyle { UITableViewCellSelectionStyle::Default };
    std::vector<std::shared_ptr<UIView>> m_previusHiddenViews;
    bool m_triggerStateChanges { true };
    QVWSwipeAnimationData m_animationData;
    Completion m_animationCompletion;
    std::shared_ptr<CADisplayLink> m_displayLink;
    // The way the gesture began: towards the left strip, towards the right one, or not yet.
    QVWSwipeState m_firstSwipeState { QVWSwipeState::None };
    // The delegate supplied buttons, so reuse asks it again with fresh settings.
    bool m_buttonsFromDelegate { false };
};
