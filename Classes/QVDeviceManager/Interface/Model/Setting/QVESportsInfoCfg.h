#pragma once

#include "YYModel/YYModelClass.h"

// Speed and distance of a sport.
struct QVESportsInfoCfg {
    unsigned speed { 0 };
    unsigned distance { 0 };
};

void yy_modelDescribe(YYModelClass<QVESportsInfoCfg>& model);
