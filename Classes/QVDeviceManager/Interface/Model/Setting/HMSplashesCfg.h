#pragma once

#include "YYModel/YYModelClass.h"

// Period of the band's splash screens.
struct HMSplashesCfg {
    bool enable { false };
    int startHour { 0 };
    int startMin { 0 };
    int endHour { 0 };
    int endMin { 0 };
};

void yy_modelDescribe(YYModelClass<HMSplashesCfg>& model);
