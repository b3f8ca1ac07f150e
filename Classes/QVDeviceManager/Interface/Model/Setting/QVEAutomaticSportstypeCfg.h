#pragma once

#include "YYModel/YYModelClass.h"

#include <string>

// Automatic recognition of one sport type, on or off.
struct QVEAutomaticSportstypeCfg {
    unsigned automaticSportstype { 0 };
    bool isOpen { false };

    // "automaticSportstype=<n>,isOpen=<0|1>", for logs.
    std::string description() const;
};

void yy_modelDescribe(YYModelClass<QVEAutomaticSportstypeCfg>& model);
