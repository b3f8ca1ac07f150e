#pragma once

#include "QVDeviceManager/Interface/Model/Setting/ScreenContentSwitch.h"
#include "YYModel/YYModelClass.h"

#include <vector>

// Stored screen pages (code 126): one switch per screen type, the shown ones first.
struct ScreenContentCfg {
    std::vector<ScreenContentSwitch> content;
};

void yy_modelDescribe(YYModelClass<ScreenContentCfg>& model);
