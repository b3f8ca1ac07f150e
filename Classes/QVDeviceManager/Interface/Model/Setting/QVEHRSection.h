#pragma once

#include "YYModel/YYModelClass.h"

// One heart-rate zone in beats per minute.
struct QVEHRSection {
    unsigned min { 0 };
    unsigned max { 0 };
};

void yy_modelDescribe(YYModelClass<QVEHRSection>& model);
