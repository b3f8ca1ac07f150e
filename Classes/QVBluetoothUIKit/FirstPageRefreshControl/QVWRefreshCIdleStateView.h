#pragma once

#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshStateView.h"

#include <memory>
#include <vector>

// The idle (pulling) state: a still frame that follows the pull, and the hint to pull or to
// let go; past the threshold the frames turn round on their own.
class QVWRefreshCIdleStateView : public QVWRefreshStateView {
public:
    static constexpr int kFrameCount = 20;
    static constexpr CGFloat kFirstFramePull = 30;
    static constexpr double kSpinDuration = 1;

    static std::shared_ptr<QVWRefreshCIdleStateView> make(const CGRect& frame = CGRectZero)
    {
        return std::make_shared<QVWRefreshCIdleStateView>(frame);
    }
    explicit QVWRefreshCIdleStateView(const CGRect& frame);

    // y: the pull offset (negative when pulled down).
    void updateImageWithOffset(CGFloat y);
    // From 0 (at rest) to 1 (past the threshold).
    void setPullDowmPersentage(CGFloat percentage);

    static int frameIndexForOffset(CGFloat y);

private:
    const std::vector<std::shared_ptr<UIImage>>& spinFrames();

    std::vector<std::shared_ptr<UIImage>> m_spinFrames;
    bool m_spinFramesLoaded { false };
};
