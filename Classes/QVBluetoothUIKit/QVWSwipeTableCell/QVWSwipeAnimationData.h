#pragma once

#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeAnimation.h"

#include <memory>

// The offset animation a swipe cell is running.
struct QVWSwipeAnimationData {
    CGFloat from { 0 };
    CGFloat to { 0 };
    double duration { 0 };
    // Clock time of the first frame; 0 until it has come.
    double start { 0 };
    std::shared_ptr<QVWSwipeAnimation> animation;
};
