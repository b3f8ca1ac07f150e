#pragma once

#include "QVDeviceManager/Interface/Model/Setting/QVSportItemSwitch.h"
#include "YYModel/YYModelClass.h"

#include <vector>

// The band's sport list: which sports it offers.
struct QVSportItemsCfg {
    std::vector<QVSportItemSwitch> items;
};

void yy_modelDescribe(YYModelClass<QVSportItemsCfg>& model);
