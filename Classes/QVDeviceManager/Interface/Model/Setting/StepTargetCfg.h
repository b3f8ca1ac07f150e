#pragma once

#include "YYModel/YYModelClass.h"

// A daily step goal.
struct StepTargetCfg {
    int step { 0 };
};

void yy_modelDescribe(YYModelClass<StepTargetCfg>& model);
