#pragma once

#include "YYModel/YYModelClass.h"

// One sport of the band's sport list, shown or not.
struct QVSportItemSwitch {
    unsigned type { 0 };
    bool state { false };
};

void yy_modelDescribe(YYModelClass<QVSportItemSwitch>& model);
