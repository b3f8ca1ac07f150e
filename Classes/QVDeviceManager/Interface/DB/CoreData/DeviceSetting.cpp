#include "QVDeviceManager/Interface/DB/CoreData/DeviceSetting.h"

#include "runtime/ClassRegistry.h"

QV_REGISTER_CLASS(DeviceSetting);
