/*
 * Puts the add-device flow's two screens into the class registry, after the device list's classes.
 */
#include "DeviceBind/DeviceBindClasses.h"

#include "DeviceBind/JXSearchBindContainerViewController.h"
#include "DeviceBind/QVWChooseActivetyDeviceViewController.h"
#include "DeviceInfo/DeviceInfoClasses.h"
#include "runtime/ClassRegistry.h"

void registerDeviceBindClasses()
{
    // The static's initializer runs once, so repeated calls register nothing again.
    static const bool registered = [] {
        registerDeviceInfoClasses();
        ClassRegistry::registerClass<JXSearchBindContainerViewController>("JXSearchBindContainerViewController");
        ClassRegistry::registerClass<QVWChooseActivetyDeviceViewController>("QVWChooseActivetyDeviceViewController");
        return true;
    }();
    (void)registered;
}
