/*
 * Keeps the one shared device, made on first use and never deleted, and posts a notification only
 * when the orientation really changes.
 */
#include "UIDevice.h"

#include "SetIfChanged.h"
#include "foundation/NSNotificationCenter.h"

UIDevice& UIDevice::currentDevice()
{
    static UIDevice* device = new UIDevice;
    return *device;
}

void UIDevice::setOrientation(UIDeviceOrientation orientation)
{
    if (!setIfChanged(m_orientation, orientation))
        return;
    NSNotificationCenter::defaultCenter().postNotificationName(UIDeviceOrientationDidChangeNotification, this);
}
