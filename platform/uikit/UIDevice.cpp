#include "UIDevice.h"

#include "foundation/NSNotificationCenter.h"

UIDevice& UIDevice::currentDevice()
{
    static UIDevice* device = new UIDevice;
    return *device;
}

void UIDevice::setOrientation(UIDeviceOrientation orientation)
{
    if (m_orientation == orientation)
        return;
    m_orientation = orientation;
    NSNotificationCenter::defaultCenter().postNotificationName(UIDeviceOrientationDidChangeNotification, this);
}
