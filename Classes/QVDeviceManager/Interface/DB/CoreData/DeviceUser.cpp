#include "QVDeviceManager/Interface/DB/CoreData/DeviceUser.h"

