#pragma once

#include "YYModel/YYModelClass.h"

// Stored wearing hand (code 122).
struct WearStateCfg {
    unsigned type { 0 };
};

void yy_modelDescribe(YYModelClass<WearStateCfg>& model);
