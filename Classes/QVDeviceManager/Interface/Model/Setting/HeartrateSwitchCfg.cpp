/*
 * Stores the monitoring mode as a bare number under type.
 */
#include "QVDeviceManager/Interface/Model/Setting/HeartrateSwitchCfg.h"

void yy_modelDescribe(YYModelClass<HeartrateSwitchCfg>& model)
{
    model.property("type", &HeartrateSwitchCfg::type);
}
