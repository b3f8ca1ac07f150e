/*
 * Binds the unit setting to the key unit.
 */
#include "QVDeviceManager/Interface/Model/Setting/DeviceUnitCfg.h"

void yy_modelDescribe(YYModelClass<DeviceUnitCfg>& model)
{
    model.property("unit", &DeviceUnitCfg::unit);
}
