#pragma once

#include "uikit/UIView.h"

#include <memory>
#include <utility>
#include <vector>

class UIButton;
class UIVisualEffectView;

// The screen-filling layer under bottom sheets and pickers: shown over a host view it puts a
// still snapshot of that view behind itself, darkens or blurs it and hides the status bar.
// Subclasses place their panel in contentView and override show and hide to move it, calling
// up. A tap on the empty area closes it. Main thread only.
class QVWFullScreenHUDBackgroundView : public UIView {
public:
    static constexpr double kAnimationDuration = 0.25;

    // Dark blur.
    static std::shared_ptr<QVWFullScreenHUDBackgroundView> make() { return initWithBlurStyle(0); }
    // 0 a dark blur, anything else an extra-light one; the frame is the main screen's bounds.
    static std::shared_ptr<QVWFullScreenHUDBackgroundView> initWithBlurStyle(int blurStyle);
    static std::shared_ptr<QVWFullScreenHUDBackgroundView> initWithFrame(const CGRect& frame);

    explicit QVWFullScreenHUDBackgroundView(int blurStyle = 0);
    explicit QVWFullScreenHUDBackgroundView(const CGRect& frame);

    int blurStyle() const { return m_blurStyle; }
    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }
    const std::shared_ptr<UIButton>& backgroundCancleButton() const { return m_backgroundCancleButton; }
    const std::shared_ptr<UIView>& snapshotView() const { return m_snapshotView; }
    const std::shared_ptr<UIView>& blurView() const { return m_blurView; }
    // Null when the platform has no visual-effect views; the blur view is then a plain dimming.
    const std::shared_ptr<UIVisualEffectView>& visualEffectView() const { return m_visualEffectView; }
    bool isShowing() const { return m_showing; }
    // True: the content fades in with the blur and the whole backdrop fades out; false: only
    // the blur fades.
    bool animateContentView() const { return m_animateContentView; }
    void setAnimateContentView(bool animate) { m_animateContentView = animate; }

    // Does nothing for a null host or while already showing.
    virtual void showInView(const std::shared_ptr<UIView>& host, bool animated);
    virtual void hideAnimated(bool animated);

    void FSBV_cancle(UIButton* sender);

    void updateConstraints() override;

private:
    void FSBV_commonInit();
    void FSBV_initializePrivateViews();
    void removeFromHost();
    void liftHostOverItsBars(UIView& host);
    void lowerHost();

    int m_blurStyle { 0 };
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UIButton> m_backgroundCancleButton;
    std::shared_ptr<UIView> m_snapshotView;
    std::shared_ptr<UIView> m_blurView;
    std::shared_ptr<UIVisualEffectView> m_visualEffectView;
    bool m_showing { false };
    bool m_animateContentView { true };
    bool m_FSBV_hasAddedConstraints { false };
    // The host's containers brought in front of what was drawn over them (a navigation bar),
    // each with the view it goes back under.
    std::vector<std::pair<std::weak_ptr<UIView>, std::weak_ptr<UIView>>> m_liftedContainers;
};
