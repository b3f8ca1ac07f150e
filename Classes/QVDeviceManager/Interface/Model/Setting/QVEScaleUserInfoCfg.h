#pragma once

#include "YYModel/YYModelClass.h"

// One user of a scale with the body data its measurements are worked out from.
struct QVEScaleUserInfoCfg {
    unsigned userNumber { 0 };
    int gender { 0 };
    unsigned age { 0 };
    unsigned height { 0 };
    int peopleType { 0 };
    unsigned sportLevel { 0 };
    double weight { 0 };
};

void yy_modelDescribe(YYModelClass<QVEScaleUserInfoCfg>& model);
