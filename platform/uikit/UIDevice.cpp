#include "UIDevice.h"

UIDevice& UIDevice::currentDevice()
{
    static UIDevice* device = new UIDevice;
    return *device;
}
