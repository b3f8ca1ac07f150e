#pragma once

#include "YYModel/YYModelClass.h"

#include <string>

// One watch-face entry of a device's product properties.
struct QVEDialProertyValue {
    std::string url;
    std::string name;
    long style { 0 };
};

void yy_modelDescribe(YYModelClass<QVEDialProertyValue>& model);
