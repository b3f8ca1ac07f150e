#include "QVDeviceManager/Interface/DB/CoreData/AlarmData.h"

