#pragma once

#include "YYModel/YYModelClass.h"

// Stored swimming-pool length in metres (code 172).
struct QVESwimmingInfoCfg {
    unsigned poolLength { 0 };
};

void yy_modelDescribe(YYModelClass<QVESwimmingInfoCfg>& model);
