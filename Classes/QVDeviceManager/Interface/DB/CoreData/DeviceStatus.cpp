#include "QVDeviceManager/Interface/DB/CoreData/DeviceStatus.h"

