#pragma once

#include "YYModel/YYModelClass.h"

// The band's unit setting: 0 metric, 1 imperial.
struct DeviceUnitCfg {
    int unit { 0 };
};

void yy_modelDescribe(YYModelClass<DeviceUnitCfg>& model);
