#pragma once

#include "QVBluetoothUIKit/HUD/QVWProgressHUDDelegate.h"
#include "uikit/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CADisplayLink;
class NSLayoutConstraint;
class NSProgress;
class NSTimer;
class QVWHUDBackgroundView;
class QVWProgressHUDRoundedButton;
class UILabel;

enum class QVWProgressHUDIndicatorMode {
    Indeterminate = 0,
    Determinate = 1,
    DeterminateHorizontalBar = 2,
    AnnularDeterminate = 3,
    CustomView = 4,
    Text = 5,
};

enum class QVWProgressHUDAnimationType { Fade = 0, Zoom = 1, ZoomOut = 2, ZoomIn = 3 };

// An overlay over a whole parent view with a centred panel (the bezel) that stacks an
// indicator, a title, details and an optional button. It can wait a grace time before it
// appears, stays at least a minimum time once it has, hides itself after a delay, and tells
// its delegate and completion block when it has gone. Main thread and main run loop only.
class QVWProgressHUD : public UIView {
public:
    static constexpr double kAnimationDuration = 0.3;
    static constexpr CGFloat kDefaultPadding = 4;
    static constexpr CGFloat kDefaultLabelFontSize = 16;
    static constexpr CGFloat kDefaultDetailsLabelFontSize = 12;

    // A new HUD over the view, removed when it hides, added on top and shown.
    static std::shared_ptr<QVWProgressHUD> showHUDAddedTo(UIView& view, bool animated);
    // The topmost HUD on the view that is not on its way out.
    static std::shared_ptr<QVWProgressHUD> HUDForView(const UIView& view);
    // Hides that HUD and removes it when hidden; false when there is none.
    static bool hideHUDForView(const UIView& view, bool animated);

    // Sized to the view's bounds (zero for none); not added to it.
    static std::shared_ptr<QVWProgressHUD> initWithView(const UIView* view);
    static std::shared_ptr<QVWProgressHUD> make(const CGRect& frame = CGRectZero) { return std::make_shared<QVWProgressHUD>(frame); }
    explicit QVWProgressHUD(const CGRect& frame = CGRectZero);
    ~QVWProgressHUD() override;

    void showAnimated(bool animated);
    void hideAnimated(bool animated);
    // hideAnimated:afterDelay: a later call replaces a pending one; a show cancels it.
    void hideAnimated(bool animated, double delay);

    QVWProgressHUDIndicatorMode mode() const { return m_mode; }
    void setMode(QVWProgressHUDIndicatorMode mode);
    QVWProgressHUDAnimationType animationType() const { return m_animationType; }
    void setAnimationType(QVWProgressHUDAnimationType type) { m_animationType = type; }
    double graceTime() const { return m_graceTime; }
    void setGraceTime(double seconds) { m_graceTime = seconds; }
    double minShowTime() const { return m_minShowTime; }
    void setMinShowTime(double seconds) { m_minShowTime = seconds; }
    bool removeFromSuperViewOnHide() const { return m_removeFromSuperViewOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeFromSuperViewOnHide = remove; }
    CGPoint offset() const { return m_offset; }
    void setOffset(CGPoint offset);
    CGFloat margin() const { return m_margin; }
    void setMargin(CGFloat margin);
    CGSize minSize() const { return m_minSize; }
    void setMinSize(CGSize size);
    bool isSquare() const { return m_square; }
    void setSquare(bool square);
    const std::shared_ptr<UIColor>& contentColor() const { return m_contentColor; }
    void setContentColor(std::shared_ptr<UIColor> color);
    // Tilt has no source here; the flag is kept for callers that set it.
    bool areDefaultMotionEffectsEnabled() const { return m_defaultMotionEffectsEnabled; }
    void setDefaultMotionEffectsEnabled(bool enabled) { m_defaultMotionEffectsEnabled = enabled; }
    float progress() const { return m_progress; }
    void setProgress(float progress);
    // While set, progress follows its fraction on every frame of a shown HUD.
    const std::shared_ptr<NSProgress>& progressObject() const { return m_progressObject; }
    void setProgressObject(std::shared_ptr<NSProgress> progress);
    const std::shared_ptr<UIView>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<UIView> view);

    const std::shared_ptr<QVWHUDBackgroundView>& bezelView() const { return m_bezelView; }
    const std::shared_ptr<QVWHUDBackgroundView>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UILabel>& label() const { return m_label; }
    const std::shared_ptr<UILabel>& detailsLabel() const { return m_detailsLabel; }
    const std::shared_ptr<QVWProgressHUDRoundedButton>& button() const { return m_button; }
    // The view the bezel shows above the labels; null in text mode.
    const std::shared_ptr<UIView>& indicator() const { return m_indicator; }

    const std::weak_ptr<QVWProgressHUDDelegate>& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<QVWProgressHUDDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::function<void()>& completionBlock() const { return m_completionBlock; }
    void setCompletionBlock(std::function<void()> block) { m_completionBlock = std::move(block); }

    // Set from a hide until the next show; such a HUD is on its way out.
    bool hasFinished() const { return m_finished; }

    void updateConstraints() override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void commonInit();
    void setupViews();
    void updateIndicators();
    void updateViewsForColor(const std::shared_ptr<UIColor>& color);
    void updatePaddingConstraints();
    void showUsingAnimation(bool animated);
    void hideUsingAnimation(bool animated);
    void animateIn(bool animatingIn, QVWProgressHUDAnimationType type, std::function<void(bool)> completion);
    void done();
    void setProgressDisplayLinkEnabled(bool enabled);
    void updateForCurrentOrientation();
    std::weak_ptr<QVWProgressHUD> weakSelf();

    QVWProgressHUDIndicatorMode m_mode { QVWProgressHUDIndicatorMode::Indeterminate };
    QVWProgressHUDAnimationType m_animationType { QVWProgressHUDAnimationType::Fade };
    double m_graceTime { 0 };
    double m_minShowTime { 0 };
    bool m_removeFromSuperViewOnHide { false };
    CGPoint m_offset { 0, 0 };
    CGFloat m_margin { 20 };
    CGSize m_minSize { 0, 0 };
    bool m_square { false };
    std::shared_ptr<UIColor> m_contentColor;
    bool m_defaultMotionEffectsEnabled { false };
    float m_progress { 0 };
    std::shared_ptr<NSProgress> m_progressObject;
    std::shared_ptr<UIView> m_customView;

    std::shared_ptr<QVWHUDBackgroundView> m_bezelView;
    std::shared_ptr<QVWHUDBackgroundView> m_backgroundView;
    std::shared_ptr<UILabel> m_label;
    std::shared_ptr<UILabel> m_detailsLabel;
    std::shared_ptr<QVWProgressHUDRoundedButton> m_button;
    std::shared_ptr<UIView> m_indicator;
    std::shared_ptr<UIView> m_topSpacer;
    std::shared_ptr<UIView> m_bottomSpacer;
    std::vector<std::shared_ptr<NSLayoutConstraint>> m_bezelConstraints;
    std::vector<std::shared_ptr<NSLayoutConstraint>> m_paddingConstraints;
    // Parallel to the padding constraints: the upper and lower view of each joint.
    std::vector<std::pair<std::shared_ptr<UIView>, std::shared_ptr<UIView>>> m_paddingJoints;

    std::weak_ptr<QVWProgressHUDDelegate> m_delegate;
    std::function<void()> m_completionBlock;

    bool m_useAnimation { false };
    bool m_finished { false };
    std::optional<double> m_showStarted;
    // The run loop owns timers and the display link while they run.
    std::weak_ptr<NSTimer> m_graceTimer;
    std::weak_ptr<NSTimer> m_minShowTimer;
    std::weak_ptr<NSTimer> m_hideDelayTimer;
    std::weak_ptr<CADisplayLink> m_progressObjectDisplayLink;
    std::shared_ptr<NSObject> m_orientationObserver;
};
