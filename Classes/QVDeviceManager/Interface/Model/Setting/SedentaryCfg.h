#pragma once

#include "YYModel/YYModelClass.h"

#include <optional>
#include <string>

// Stored long-sitting reminder (code 110); weeks is the seven-character repeat string.
struct SedentaryCfg {
    bool enable { false };
    int startHour { 0 };
    int startMin { 0 };
    int endHour { 0 };
    int endMin { 0 };
    int sedentaryTime { 0 };
    std::optional<std::string> weeks;
};

void yy_modelDescribe(YYModelClass<SedentaryCfg>& model);
