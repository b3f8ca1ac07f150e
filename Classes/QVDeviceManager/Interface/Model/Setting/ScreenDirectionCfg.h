#pragma once

#include "YYModel/YYModelClass.h"

// Stored screen orientation (code 125).
struct ScreenDirectionCfg {
    unsigned type { 0 };
};

void yy_modelDescribe(YYModelClass<ScreenDirectionCfg>& model);
