#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeSettings.h"

void QVWSwipeSettings::setAnimationDuration(CGFloat duration)
{
    for (const auto& animation : { showAnimation, hideAnimation, stretchAnimation })
        if (animation)
            animation->duration = duration;
}
