/*
 * Turns the pull distance into a still frame and a hint text. Below the full pull the frame
 * follows the offset; at a percentage of 1 the hint changes and the same frames run as an endless
 * animation until the percentage drops again.
 */
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshCIdleStateView.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kPullText = "下拉同步";
const char* const kReleaseText = "松开同步";

std::string frameName(int index)
{
    return "loading1_" + std::to_string(index);
}

}

QVWRefreshCIdleStateView::QVWRefreshCIdleStateView(const CGRect& frame)
    : QVWRefreshStateView(frame, 30, 30, "B6B6B6")
{
    iconView()->setContentMode(UIViewContentMode::ScaleAspectFit);
    iconView()->setImage(qv_bluetoothUIImage(frameName(0)));
    textLabel()->setText(kPullText);
}

int QVWRefreshCIdleStateView::frameIndexForOffset(CGFloat y)
{
    // The first 30 points of pull stay on frame 0, then each point is one frame: y = -35.5 gives
    // floor(5.5) = 5, y = -49 gives 19, and longer pulls stay at 19.
    return static_cast<int>(std::clamp<CGFloat>(std::floor(-y - kFirstFramePull), 0, kFrameCount - 1));
}

void QVWRefreshCIdleStateView::updateImageWithOffset(CGFloat y)
{
    iconView()->setImage(qv_bluetoothUIImage(frameName(frameIndexForOffset(y))));
}

void QVWRefreshCIdleStateView::setPullDowmPersentage(CGFloat percentage)
{
    if (percentage < 1) {
        textLabel()->setText(kPullText);
        iconView()->stopAnimating();
        return;
    }
    textLabel()->setText(kReleaseText);
    // Scroll events keep coming while the header is held down; restarting on each would throw the
    // spin back to its first frame.
    if (iconView()->isAnimating())
        return;
    iconView()->setAnimationImages(spinFrames());
    iconView()->setAnimationDuration(kSpinDuration);
    iconView()->setAnimationRepeatCount(0);
    iconView()->startAnimating();
}

const std::vector<std::shared_ptr<UIImage>>& QVWRefreshCIdleStateView::spinFrames()
{
    if (!m_spinFramesLoaded) {
        m_spinFramesLoaded = true;
        for (int index = 0; index < kFrameCount; ++index) {
            // A frame that can't be loaded is left out, so the list may be shorter than
            // kFrameCount.
            if (auto image = qv_bluetoothUIImage(frameName(index)))
                m_spinFrames.push_back(std::move(image));
        }
    }
    return m_spinFrames;
}
