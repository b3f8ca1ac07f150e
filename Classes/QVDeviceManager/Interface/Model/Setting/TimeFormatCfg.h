#pragma once

#include "YYModel/YYModelClass.h"

#include <cstdint>

// Stored clock format (code 121).
struct TimeFormatCfg {
    std::uint16_t type { 0 };
};

void yy_modelDescribe(YYModelClass<TimeFormatCfg>& model);
