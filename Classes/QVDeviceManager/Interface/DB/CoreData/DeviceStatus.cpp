#include "QVDeviceManager/Interface/DB/CoreData/DeviceStatus.h"

#include "runtime/ClassRegistry.h"

QV_REGISTER_CLASS(DeviceStatus);
