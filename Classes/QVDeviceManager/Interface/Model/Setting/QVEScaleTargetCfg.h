#pragma once

#include "YYModel/YYModelClass.h"

// A scale user's weight goal.
struct QVEScaleTargetCfg {
    int userNumber { 0 };
    int targetType { 0 };
    double targetWeight { 0 };
};

void yy_modelDescribe(YYModelClass<QVEScaleTargetCfg>& model);
