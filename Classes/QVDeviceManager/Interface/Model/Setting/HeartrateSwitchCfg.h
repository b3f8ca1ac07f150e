#pragma once

#include "YYModel/YYModelClass.h"

// Stored heart-rate monitoring mode (code 118).
struct HeartrateSwitchCfg {
    unsigned type { 0 };
};

void yy_modelDescribe(YYModelClass<HeartrateSwitchCfg>& model);
