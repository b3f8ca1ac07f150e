#pragma once

#include "dispatch/RunLoop.h"
#include "uikit/UIView.h"

#include <memory>
#include <vector>

class UIColor;

// Three dots that light up and swell one after another, in an endless loop until stopped.
// Starting again while the loop runs keeps the one loop going.
class QVWRefreshControlAnimationView : public UIView {
public:
    static constexpr CGSize preferredSize() { return { 24, 10 }; }
    static constexpr CGFloat kDotSize = 4;
    static constexpr CGFloat kDotSpacing = 8;
    static constexpr CGFloat kSelectedScale = 1.7;
    static constexpr double kStepDuration = 0.35;
    static constexpr double kDotDelay = 0.1225;
    static constexpr double kCyclePause = kStepDuration * 0.7;

    // The preferred size at the origin.
    static std::shared_ptr<QVWRefreshControlAnimationView> make() { return make({ CGPointZero, preferredSize() }); }
    static std::shared_ptr<QVWRefreshControlAnimationView> make(const CGRect& frame)
    {
        return std::make_shared<QVWRefreshControlAnimationView>(frame);
    }
    // The dots are placed for the frame given here and stay there when the view is resized.
    explicit QVWRefreshControlAnimationView(const CGRect& frame);
    ~QVWRefreshControlAnimationView() override;

    const std::vector<std::shared_ptr<UIView>>& dotViews() const { return m_dotViews; }
    const std::shared_ptr<UIColor>& dotNormalColor();
    void setDotNormalColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<UIColor>& dotSelectedColor();
    void setDotSelectedColor(std::shared_ptr<UIColor> color);
    bool shouldStopAnimation() const { return m_shouldStopAnimation; }
    // A loop is running: a cycle animates or the next one is due.
    bool isAnimating() const { return m_loopRunning; }

    void startAnimating();
    // The dots return to rest at once; steps already running finish on their own.
    void stopAnimating();

private:
    void animateDots();

    std::vector<std::shared_ptr<UIView>> m_dotViews;
    std::shared_ptr<UIColor> m_dotNormalColor;
    std::shared_ptr<UIColor> m_dotSelectedColor;
    bool m_shouldStopAnimation { false };
    bool m_loopRunning { false };
    RunLoop::TimerId m_nextCycle { 0 };
};
