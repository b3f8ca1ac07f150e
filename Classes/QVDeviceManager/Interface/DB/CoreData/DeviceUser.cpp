#include "QVDeviceManager/Interface/DB/CoreData/DeviceUser.h"

#include "runtime/ClassRegistry.h"

QV_REGISTER_CLASS(DeviceUser);
