#include "QVDeviceManager/Interface/DB/CoreData/DeviceSetting.h"

