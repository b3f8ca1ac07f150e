#pragma once

#include "YYModel/YYModelClass.h"

// Stored activity goal (code 165): on/off, the goal kind and its value, with the step, calorie and distance goals.
struct EncourageCfg {
    int steps { 0 };
    unsigned type { 0 };
    bool isOpen { false };
    float value { 0 };
    int stepNum { 0 };
    float caloriesNum { 0 };
    float distanceNum { 0 };
};

void yy_modelDescribe(YYModelClass<EncourageCfg>& model);
