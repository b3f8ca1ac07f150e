/*
 * Puts the device screens into the class registry by name, so that code holding just a string can
 * create them.
 */
#include "DeviceInfo/DeviceInfoClasses.h"

#include "BaseView/BaseViewClasses.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceInfo/QVWMineBraceletTableViewCell.h"
#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "DeviceSetting/DeviceSettingClasses.h"
#include "runtime/ClassRegistry.h"

void registerDeviceInfoClasses()
{
    // The static's initializer runs the lambda on the first call, and the language makes
    // concurrent callers wait until it has finished.
    static const bool registered = [] {
        registerBaseViewClasses();
        registerDeviceSettingClasses();
        ClassRegistry::registerClass<JXBaseDeviceInfoViewController>("JXBaseDeviceInfoViewController");
        ClassRegistry::registerClass<QVWMineBraceletTableViewCell>("QVWMineBraceletTableViewCell");
        ClassRegistry::registerClass<QVWMyDeviceListViewController>("QVWMyDeviceListViewController");
        return true;
    }();
    (void)registered;
}
