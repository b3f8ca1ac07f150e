/*
 * Shows rings that grow and fade around a centre point. Starting adds one ring at once and a
 * repeating timer adds the others, until a full round of ticks stops everything. Each ring loops
 * its own animation, so it stays on screen until stopAnimation removes it. The list of rings,
 * despite its name, holds those still running.
 */
#include "DeviceBind/QVCircleWaveAnimationView.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "dispatch/DispatchQueue.h"
#include "dispatch/NSTimer.h"
#include "uikit/CAAnimationGroup.h"
#include "uikit/CABasicAnimation.h"
#include "uikit/CAMediaTimingFunction.h"
#include "uikit/UIImageView.h"

#include <cmath>

namespace {

// One counter for all views of this class, set back to 0 by stopAnimation.
int s_tickCount = 0;

} // namespace

QVCircleWaveAnimationView::QVCircleWaveAnimationView(const CGRect& frame)
    : UIView(frame)
{
}

QVCircleWaveAnimationView::~QVCircleWaveAnimationView()
{
    // The run loop keeps a scheduled repeating timer alive, so it would go on firing after the
    // view is gone.
    if (m_timer)
        m_timer->invalidate();
}

int QVCircleWaveAnimationView::tickCount()
{
    return s_tickCount;
}

const std::shared_ptr<UIImage>& QVCircleWaveAnimationView::waveImage()
{
    if (!m_waveImage)
        m_waveImage = qv_bluetoothUIImage("DB_Wave_Circle");
    return m_waveImage;
}

void QVCircleWaveAnimationView::startAnimationWithCircleWaveCenter(CGPoint center)
{
    // Clears the rings and ticks of an earlier run. The centre must be set before appendWave,
    // which places the new ring by it; the timer's own first ring comes only after kWaveInterval.
    stopAnimation();
    m_waveCenter = center;
    appendWave();
    startTimer();
}

void QVCircleWaveAnimationView::setWaveCenter(CGPoint center)
{
    if (center == m_waveCenter)
        return;
    m_waveCenter = center;
    for (const auto& ring : m_stopedWaveImageView)
        ring->setCenter(center);
}

void QVCircleWaveAnimationView::stopAnimation()
{
    stopTimer();
    s_tickCount = 0;
    // The rings leave in a later turn, so one that is being drawn finishes first.
    auto rings = std::move(m_stopedWaveImageView);
    m_stopedWaveImageView.clear();
    // Each block holds its own ring, so a restart before the blocks run fills the emptied list
    // with new rings that they do not touch.
    for (auto& ring : rings) {
        dispatch_async(dispatch_get_main_queue(), [ring] {
            ring->layer()->removeAnimationForKey(kWaveAnimationKey);
            ring->removeFromSuperview();
        });
    }
}

void QVCircleWaveAnimationView::appendWave()
{
    animateWaveImageView(generateWaveImageView());
}

void QVCircleWaveAnimationView::animateWaveImageView(const std::shared_ptr<UIImageView>& waveImageView)
{
    if (!waveImageView)
        return;
    addSubview(waveImageView);
    m_stopedWaveImageView.push_back(waveImageView);

    auto scale = CABasicAnimation::animationWithKeyPath("transform.scale");
    scale->setFromValue(1.0);
    scale->setToValue(kWaveScale);
    scale->setTimingFunction(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn));
    scale->setRemovedOnCompletion(true);
    // Members run on the group's time line but keep their own length: the whole cycle.
    scale->setDuration(kWaveDuration);
    auto opacity = CABasicAnimation::animationWithKeyPath("opacity");
    opacity->setFromValue(1.0);
    opacity->setToValue(0.0);
    opacity->setRemovedOnCompletion(true);
    opacity->setDuration(kWaveDuration);

    auto group = CAAnimationGroup::animation();
    group->setAnimations({ scale, opacity });
    group->setDuration(kWaveDuration);
    // Repeats without end; opacity reaches 0 as the scale peaks, so the ring has faded out when a
    // cycle jumps back to its start.
    group->setRepeatCount(HUGE_VALF);
    group->setRemovedOnCompletion(false);
    group->setFillMode(kCAFillModeForwards);
    waveImageView->layer()->addAnimation(group, kWaveAnimationKey);
}

void QVCircleWaveAnimationView::startTimer()
{
    stopTimer();
    std::weak_ptr<QVCircleWaveAnimationView> weakSelf = weakFrom(this);
    m_timer = NSTimer::scheduledTimerWithTimeInterval(kWaveInterval, true, [weakSelf](NSTimer&) {
        if (auto self = weakSelf.lock())
            self->timerTimeout();
    });
}

void QVCircleWaveAnimationView::stopTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
}

void QVCircleWaveAnimationView::timerTimeout()
{
    // The last tick of a round adds no ring. Were kTicksPerRound 4, the start and ticks 1 to 3
    // would give four rings, and tick 4 would remove them all.
    if (++s_tickCount == kTicksPerRound)
        stopAnimation();
    else
        appendWave();
}

std::shared_ptr<UIImageView> QVCircleWaveAnimationView::generateWaveImageView()
{
    auto ring = UIImageView::make(defaultLayerFrame());
    ring->setImage(waveImage());
    // The frame gives only the size, its origin being 0,0; setting the centre afterwards moves the
    // ring into place.
    ring->setCenter(m_waveCenter);
    ring->setContentMode(UIViewContentMode::ScaleAspectFit);
    return ring;
}

CGRect QVCircleWaveAnimationView::defaultLayerFrame()
{
    return CGRectMake(0, 0, kWaveSize, kWaveSize);
}
