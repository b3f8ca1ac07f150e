#pragma once

#include "YYModel/YYModelClass.h"

// One screen page of the band, shown or not.
struct ScreenContentSwitch {
    unsigned type { 0 };
    bool state { false };
};

void yy_modelDescribe(YYModelClass<ScreenContentSwitch>& model);
