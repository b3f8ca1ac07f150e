/*
 * Plain record with its key table declared beside it.
 */
#pragma once

#include "YYModel/YYModelClass.h"

// A timed heart-rate measuring period.
struct HeartRateCfg {
    // A fresh period is switched off, with both ends at 0:00.
    int endHour { 0 };
    int endMin { 0 };
    int startHour { 0 };
    int startMin { 0 };
    bool enable { false };
};

void yy_modelDescribe(YYModelClass<HeartRateCfg>& model);
