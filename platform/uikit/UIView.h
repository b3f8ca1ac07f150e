#pragma once

#include "CALayer.h"
#include "CALayerDelegate.h"
#include "UIResponder.h"
#include "graphics/CGGeometry.h"
#include "layout/LayoutItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGContext;
class UIColor;
class UIEvent;
class UIGestureRecognizer;
class UIMotionEffect;
class UIViewController;
class UIWindow;

using UIViewAutoresizing = unsigned;
inline constexpr UIViewAutoresizing UIViewAutoresizingNone = 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleLeftMargin = 1 << 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleWidth = 1 << 1;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleRightMargin = 1 << 2;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleTopMargin = 1 << 3;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleHeight = 1 << 4;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleBottomMargin = 1 << 5;

using UIViewAnimationOptions = unsigned;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionLayoutSubviews = 1 << 0;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAllowUserInteraction = 1 << 1;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionBeginFromCurrentState = 1 << 2;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionRepeat = 1 << 3;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAutoreverse = 1 << 4;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionOverrideInheritedDuration = 1 << 5;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionOverrideInheritedCurve = 1 << 6;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAllowAnimatedContent = 1 << 7;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionShowHideTransitionViews = 1 << 8;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionOverrideInheritedOptions = 1 << 9;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseInOut = 0 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseIn = 1 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseOut = 2 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveLinear = 3 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionNone = 0 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromLeft = 1 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromRight = 2 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCurlUp = 3 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCurlDown = 4 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCrossDissolve = 5 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromTop = 6 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromBottom = 7 << 20;

using UIViewKeyframeAnimationOptions = unsigned;

enum class UIViewContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

enum class UISemanticContentAttribute { Unspecified = 0, Playback = 1, Spatial = 2, ForceLeftToRight = 3, ForceRightToLeft = 4 };
enum class UIUserInterfaceLayoutDirection { LeftToRight = 0, RightToLeft = 1 };

// A node of the retained view tree. Geometry and look live in the view's layer; the view
// adds the tree, events, layout (frames, autoresizing, constraints) and animation. Main
// thread only.
class UIView : public UIResponder, public CALayerDelegate, public LayoutItem {
public:
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    static std::shared_ptr<UIView> make(const CGRect& frame = CGRectZero) { return std::make_shared<UIView>(frame); }
    explicit UIView(const CGRect& frame = CGRectZero);
    ~UIView() override;

    const std::shared_ptr<CALayer>& layer() const { return m_layer; }

    // --- Geometry ---
    CGRect frame() const { return m_layer->frame(); }
    void setFrame(const CGRect& frame);
    const CGRect& bounds() const { return m_layer->bounds(); }
    void setBounds(const CGRect& bounds);
    const CGPoint& center() const { return m_layer->position(); }
    void setCenter(const CGPoint& center);
    CGAffineTransform transform() const { return m_layer->affineTransform(); }
    void setTransform(const CGAffineTransform& transform);

    // --- Look ---
    CGFloat alpha() const { return m_layer->opacity(); }
    void setAlpha(CGFloat alpha);
    bool isHidden() const { return m_layer->isHidden(); }
    virtual void setHidden(bool hidden);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    const std::shared_ptr<UIColor>& backgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(std::shared_ptr<UIColor> color);
    // Inherited from the superview when not set; the system blue at the root.
    std::shared_ptr<UIColor> tintColor() const;
    void setTintColor(std::shared_ptr<UIColor> color);
    virtual void tintColorDidChange() { }
    bool clipsToBounds() const { return m_layer->masksToBounds(); }
    void setClipsToBounds(bool clips) { m_layer->setMasksToBounds(clips); }
    UIViewContentMode contentMode() const { return m_contentMode; }
    virtual void setContentMode(UIViewContentMode mode);

    // --- Events ---
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }
    // The deepest visible, interactive view under point (in this view's coordinates), front
    // first; nothing when this view is hidden, nearly transparent, not interactive, animating
    // without allowing interaction, or the point is outside its bounds.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point, UIEvent* event);
    virtual bool pointInside(CGPoint point, UIEvent* event) const;
    UIResponder* nextResponder() const override;

    // --- Identity ---
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    // Depth first, this view included.
    std::shared_ptr<UIView> viewWithTag(long tag);
    // The controller whose root view this is, if any.
    UIViewController* viewController() const { return m_viewController; }
    void setViewController(UIViewController* controller) { m_viewController = controller; }

    // --- Tree ---
    UIView* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return m_subviews; }
    UIWindow* window() const { return m_window; }
    void addSubview(const std::shared_ptr<UIView>& view);
    // Indexes past the end append.
    void insertSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    void insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const UIView* sibling);
    void insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const UIView* sibling);
    void exchangeSubviewAtIndex(std::size_t index1, std::size_t index2);
    void bringSubviewToFront(const UIView* view);
    void sendSubviewToBack(const UIView* view);
    void removeFromSuperview();
    bool isDescendantOfView(const UIView* view) const;

    virtual void willMoveToSuperview(UIView*) { }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(UIWindow*) { }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(UIView*) { }
    virtual void willRemoveSubview(UIView*) { }

    // --- Coordinates: a null view means the window ---
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(const CGRect& rect, const UIView* view) const;
    CGRect convertRectFromView(const CGRect& rect, const UIView* view) const;
    // The window's safe area (status bar, home indicator) and a navigation bar above, as
    // they overlap this view.
    UIEdgeInsets safeAreaInsets() const;

    // --- Sizing and layout ---
    UIViewAutoresizing autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(UIViewAutoresizing mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { m_autoresizesSubviews = autoresizes; }
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();
    CGSize intrinsicContentSize() const override;
    void setNeedsLayout() override;
    bool needsLayout() const { return m_needsLayout; }
    // Solves the constraints of the whole tree, then runs layoutSubviews top-down wherever a
    // layout was asked for; repeats while a layout asks for another.
    void layoutIfNeeded();
    // Reaches the controller's updateViewConstraints for a controller's root view.
    void updateConstraints() override;
    virtual void layoutSubviews() { }

    // --- Drawing ---
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const CGRect&) { setNeedsDisplay(); }
    bool needsDisplay() const { return m_layer->needsDisplay(); }
    // Draws the view's own content into the context, in bounds coordinates.
    virtual void drawRect(CGContext& context, const CGRect& rect);
    // A plain view showing a picture of this one; pending layout runs first when asked.
    std::shared_ptr<UIView> snapshotViewAfterScreenUpdates(bool afterUpdates);
    // Draws the tree scaled into the rectangle of the current graphics context; false without one.
    bool drawViewHierarchyInRect(const CGRect& rect, bool afterScreenUpdates);

    // --- Gestures ---
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    // Asked before a recognizer attached to this view, or one above it for a touch on this
    // view, leaves the possible state.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer);

    // --- Motion effects (kept; no device motion moves them here) ---
    const std::vector<std::shared_ptr<UIMotionEffect>>& motionEffects() const { return m_motionEffects; }
    void addMotionEffect(const std::shared_ptr<UIMotionEffect>& effect);
    void removeMotionEffect(const std::shared_ptr<UIMotionEffect>& effect);

    // --- Text editing ---
    // Makes the first responder inside this view resign; force ignores its refusal.
    bool endEditing(bool force);

    // --- Direction and accessibility ---
    UISemanticContentAttribute semanticContentAttribute() const { return m_semanticContentAttribute; }
    void setSemanticContentAttribute(UISemanticContentAttribute attribute) { m_semanticContentAttribute = attribute; }
    static UIUserInterfaceLayoutDirection userInterfaceLayoutDirectionForSemanticContentAttribute(UISemanticContentAttribute attribute);
    const std::optional<std::string>& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::optional<std::string> label) { m_accessibilityLabel = std::move(label); }
    bool isAccessibilityElement() const { return m_isAccessibilityElement; }
    void setIsAccessibilityElement(bool is) { m_isAccessibilityElement = is; }

    // --- Animation (all on the main run loop's clock) ---
    static void animateWithDuration(double duration, Animations animations);
    static void animateWithDuration(double duration, Animations animations, Completion completion);
    static void animateWithDuration(double duration, double delay, UIViewAnimationOptions options, Animations animations, Completion completion);
    static void animateWithDuration(double duration, double delay, double dampingRatio, double initialSpringVelocity,
        UIViewAnimationOptions options, Animations animations, Completion completion);
    static void animateKeyframesWithDuration(double duration, double delay, UIViewKeyframeAnimationOptions options,
        Animations animations, Completion completion);
    // Inside animateKeyframesWithDuration: changes made by animations run over the given
    // fractions of the whole duration.
    static void addKeyframeWithRelativeStartTime(double frameStartTime, double relativeDuration, Animations animations);
    static void transitionWithView(const std::shared_ptr<UIView>& view, double duration, UIViewAnimationOptions options,
        Animations animations, Completion completion);
    static void performWithoutAnimation(const Animations& actions);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static double inheritedAnimationDuration();

    // CALayerDelegate
    void layerDidChangeValueForKey(CALayer& layer, const std::string& key, const CAValue& oldValue) override;

    // LayoutItem
    LayoutItem* layoutSuperitem() const override { return m_superview; }
    std::vector<LayoutItem*> layoutSubitems() const override;
    CGRect layoutFrame() const override { return frame(); }
    void setLayoutFrame(const CGRect& frame) override { setFrame(frame); }

protected:
    // For views whose layer is of another class (gradient, shape).
    UIView(const CGRect& frame, std::shared_ptr<CALayer> layer);

private:
    friend class UIWindow;

    void attachSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    void detachFromSuperview();
    void placeLayerForSubviewAt(std::size_t index);
    void propagateWindow(UIWindow* window, bool willMove);
    void resizeSubviewsWithOldSize(CGSize oldSize);
    void autoresizeInSuperviewWithOldSize(CGSize oldSuperSize);
    void markSubtreeNeedsLayout();
    void layoutSubtreeIfNeeded();
    void scheduleLayoutPass();
    void propagateTintColorChange();
    bool isAnimatingWithoutInteraction() const;

    std::shared_ptr<CALayer> m_layer;
    UIView* m_superview { nullptr };
    UIWindow* m_window { nullptr };
    UIViewController* m_viewController { nullptr };
    std::vector<std::shared_ptr<UIView>> m_subviews;
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_gestureRecognizers;
    std::vector<std::shared_ptr<UIMotionEffect>> m_motionEffects;
    std::shared_ptr<UIColor> m_backgroundColor;
    std::shared_ptr<UIColor> m_tintColor;
    UIViewContentMode m_contentMode { UIViewContentMode::ScaleToFill };
    UIViewAutoresizing m_autoresizingMask { UIViewAutoresizingNone };
    UISemanticContentAttribute m_semanticContentAttribute { UISemanticContentAttribute::Unspecified };
    std::optional<std::string> m_accessibilityLabel;
    long m_tag { 0 };
    bool m_opaque { true };
    bool m_userInteractionEnabled { true };
    bool m_multipleTouchEnabled { false };
    bool m_exclusiveTouch { false };
    bool m_autoresizesSubviews { true };
    bool m_isAccessibilityElement { false };
    bool m_needsLayout { true };
    bool m_subtreeNeedsLayout { false };
};
