/*
 * Plays a wave over the dots as a chain of animations: a dot lights up after its own delay, its
 * completion sends it back to rest, and the last dot's completion also schedules the next cycle.
 * Stopping raises a flag that the next cycle reads, so the loop counts as running until then, and
 * a start in that gap simply lets it go on.
 */
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControlAnimationView.h"

#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"

QVWRefreshControlAnimationView::QVWRefreshControlAnimationView(const CGRect& frame)
    : UIView(frame)
{
    CGPoint center = CGPointMake(CGRectGetMidX(bounds()), CGRectGetMidY(bounds()));
    // At the preferred 24 by 10 size the centre is (12, 5), so the dots sit at x = 4, 12 and 20.
    for (CGFloat offset : { -kDotSpacing, CGFloat(0), kDotSpacing }) {
        auto dot = UIView::make(CGRectMake(0, 0, kDotSize, kDotSize));
        dot->setCenter(CGPointMake(center.x + offset, center.y));
        dot->layer()->setCornerRadius(kDotSize / 2);
        dot->setBackgroundColor(dotNormalColor());
        addSubview(dot);
        m_dotViews.push_back(std::move(dot));
    }
}

QVWRefreshControlAnimationView::~QVWRefreshControlAnimationView()
{
    if (m_nextCycle)
        RunLoop::main().cancel(m_nextCycle);
}

const std::shared_ptr<UIColor>& QVWRefreshControlAnimationView::dotNormalColor()
{
    // The default is made on first use, so setting a null colour brings it back at the next read.
    if (!m_dotNormalColor)
        m_dotNormalColor = colorWithHex("93D4EC");
    return m_dotNormalColor;
}

void QVWRefreshControlAnimationView::setDotNormalColor(std::shared_ptr<UIColor> color)
{
    // Dots on screen keep their old colour until an animation step or a stop reads this one.
    m_dotNormalColor = std::move(color);
}

const std::shared_ptr<UIColor>& QVWRefreshControlAnimationView::dotSelectedColor()
{
    if (!m_dotSelectedColor)
        m_dotSelectedColor = qvw_brandBlueColor();
    return m_dotSelectedColor;
}

void QVWRefreshControlAnimationView::setDotSelectedColor(std::shared_ptr<UIColor> color)
{
    m_dotSelectedColor = std::move(color);
}

void QVWRefreshControlAnimationView::startAnimating()
{
    // Cleared before the loop check, so a start soon after a stop revives the running loop instead
    // of adding a second one.
    m_shouldStopAnimation = false;
    if (m_loopRunning)
        return;
    m_loopRunning = true;
    animateDots();
}

void QVWRefreshControlAnimationView::stopAnimating()
{
    m_shouldStopAnimation = true;
    for (const auto& dot : m_dotViews) {
        dot->setBackgroundColor(dotNormalColor());
        dot->setTransform(CGAffineTransformIdentity);
    }
}

void QVWRefreshControlAnimationView::animateDots()
{
    // The timer that led here has fired, so its id no longer names anything to cancel.
    m_nextCycle = 0;
    // The loop's way out after a stop; only here does m_loopRunning become false.
    if (m_shouldStopAnimation) {
        m_loopRunning = false;
        return;
    }
    std::weak_ptr<QVWRefreshControlAnimationView> weakSelf = weakFrom(this);
    for (std::size_t i = 0; i < m_dotViews.size(); ++i) {
        std::weak_ptr<UIView> weakDot = m_dotViews[i];
        bool last = i + 1 == m_dotViews.size();
        // Delays are 0, 0.1225 and 0.245 s, so the last dot is fully lit at 0.595 s. The next
        // cycle follows 0.245 s later, at 0.84 s, while that dot is still shrinking until 0.945 s.
        UIView::animateWithDuration(kStepDuration, kDotDelay * static_cast<double>(i), UIViewAnimationOptionCurveEaseIn,
            [this, i] {
                m_dotViews[i]->setBackgroundColor(dotSelectedColor());
                m_dotViews[i]->setTransform(CGAffineTransformMakeScale(kSelectedScale, kSelectedScale));
            },
            [weakSelf, weakDot, last](bool) {
                auto self = weakSelf.lock();
                auto dot = weakDot.lock();
                if (!self || !dot)
                    return;
                UIView::animateWithDuration(kStepDuration, 0, UIViewAnimationOptionCurveEaseIn,
                    [self, dot] {
                        dot->setBackgroundColor(self->dotNormalColor());
                        dot->setTransform(CGAffineTransformIdentity);
                    },
                    nullptr);
                // If more than one dot scheduled a cycle, the loops would multiply with each
                // round.
                if (last) {
                    self->m_nextCycle = RunLoop::main().schedule(kCyclePause, [weakSelf] {
                        if (auto view = weakSelf.lock())
                            view->animateDots();
                    });
                }
            });
    }
}
