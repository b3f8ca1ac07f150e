/*
 * Prepares the framework and hands out its one shared device manager, whose device types grow with
 * the requests made.
 */
#include "JXBluetooth/JXBluetooth.h"

#include "JXBluetooth/JXBluetoothClasses.h"
#include "JXBluetooth/JXDeviceManager.h"
#include "JXBluetooth/JXLogger.h"

#include <mutex>

void JXBluetooth::initWithAppId(const std::string& appKey)
{
    // Stays outside the once flag because it guards itself; only the log line is limited to the
    // first call.
    registerJXBluetoothClasses();
    static std::once_flag s_once;
    std::call_once(s_once, [&] { JXLogger::shareInstance().log("[JXBluetooth] init with app id " + appKey); });
}

std::shared_ptr<JXDeviceManagerProtocol> JXBluetooth::getDeviceManagerWithDeviceTypes(const std::vector<unsigned>& deviceTypes)
{
    auto manager = JXDeviceManager::shared();
    manager->addDeviceTypes(deviceTypes);
    return manager;
}
