#pragma once

#include "YYModel/YYModelClass.h"

// Stored watch face (code 161).
struct QVEDialModelCfg {
    unsigned type { 0 };
};

void yy_modelDescribe(YYModelClass<QVEDialModelCfg>& model);
