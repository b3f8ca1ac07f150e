#pragma once

#include "YYModel/YYModelClass.h"

// Stored sport heart-rate section (code 113).
struct QVESportHRSectionCfg {
    unsigned min { 0 };
    unsigned max { 0 };
};

void yy_modelDescribe(YYModelClass<QVESportHRSectionCfg>& model);
