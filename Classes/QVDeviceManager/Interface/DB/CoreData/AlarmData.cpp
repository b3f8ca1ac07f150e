#include "QVDeviceManager/Interface/DB/CoreData/AlarmData.h"

#include "runtime/ClassRegistry.h"

QV_REGISTER_CLASS(AlarmData);
