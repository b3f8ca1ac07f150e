/*
 * Record of two separate switches and a start and end time, together with its key table
 * declaration.
 */
#pragma once

#include "YYModel/YYModelClass.h"

// Stored do-not-disturb period (code 179).
struct NoDisturbModeCfg {
    bool isOpen { false };
    bool isRaise { false };
    unsigned startHour { 0 };
    unsigned startMinute { 0 };
    unsigned endHour { 0 };
    unsigned endMinute { 0 };
};

void yy_modelDescribe(YYModelClass<NoDisturbModeCfg>& model);
