#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeSettings.h"

#include "runtime/ClassRegistry.h"

QV_REGISTER_CLASS(QVWSwipeSettings);

void QVWSwipeSettings::setAnimationDuration(CGFloat duration)
{
    for (const auto& animation : { showAnimation, hideAnimation, stretchAnimation })
        if (animation)
            animation->duration = duration;
}
