#pragma once

#include "uikit/UIView.h"

#include <memory>
#include <vector>

class NSTimer;
class UIImage;
class UIImageView;

// Rings that grow from a centre point and fade: one at once and one more every 0.7 s until the
// seventh tick, which clears them all.
class QVCircleWaveAnimationView : public UIView {
public:
    static constexpr const char* kWaveAnimationKey = "searchGroupAnimation";
    static constexpr double kWaveDuration = 4.9;
    static constexpr double kWaveInterval = 0.7;
    static constexpr int kTicksPerRound = 7;
    static constexpr CGFloat kWaveSize = 50;
    static constexpr double kWaveScale = 30;

    static std::shared_ptr<QVCircleWaveAnimationView> make(const CGRect& frame = CGRectZero)
    {
        return std::make_shared<QVCircleWaveAnimationView>(frame);
    }
    explicit QVCircleWaveAnimationView(const CGRect& frame = CGRectZero);
    ~QVCircleWaveAnimationView() override;

    void startAnimationWithCircleWaveCenter(CGPoint center);
    void stopAnimation();

    CGPoint waveCenter() const { return m_waveCenter; }
    // Moves the running rings along: the point they grow from can move after they started.
    void setWaveCenter(CGPoint center);
    const std::shared_ptr<UIImage>& waveImage();
    void setWaveImage(std::shared_ptr<UIImage> image) { m_waveImage = std::move(image); }
    // The rings added since the last stop.
    const std::vector<std::shared_ptr<UIImageView>>& stopedWaveImageView() const { return m_stopedWaveImageView; }
    bool isAnimating() const { return m_timer != nullptr; }
    // Shared by every ring view of the process.
    static int tickCount();

private:
    void appendWave();
    void animateWaveImageView(const std::shared_ptr<UIImageView>& waveImageView);
    void startTimer();
    void stopTimer();
    void timerTimeout();
    std::shared_ptr<UIImageView> generateWaveImageView();
    static CGRect defaultLayerFrame();

    std::vector<std::shared_ptr<UIImageView>> m_stopedWaveImageView;
    CGPoint m_waveCenter;
    std::shared_ptr<UIImage> m_waveImage;
    std::shared_ptr<NSTimer> m_timer;
};
