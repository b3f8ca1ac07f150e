#pragma once

#include "YYModel/YYModelClass.h"

// Stored heart-rate warning (code 168): the limits in beats per minute.
struct QVEHRRemindCfg {
    int heartRateMax { 0 };
    int heartRateMin { 0 };
    bool isOpen { false };
};

void yy_modelDescribe(YYModelClass<QVEHRRemindCfg>& model);
