#pragma once

#include "YYModel/YYModelClass.h"

// Stored night mode (code 119). The band's own form names the switch "open": the model
// answers to both names, and reads "open" when "isOpen" is absent.
struct NightModeCfg {
    bool isOpen { false };
    unsigned startHour { 0 };
    unsigned startMinute { 0 };
    unsigned endHour { 0 };
    unsigned endMinute { 0 };

    bool open() const { return isOpen; }
    void setOpen(bool value) { isOpen = value; }
};

void yy_modelDescribe(YYModelClass<NightModeCfg>& model);
