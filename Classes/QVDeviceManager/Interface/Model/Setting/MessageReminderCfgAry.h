#pragma once

#include "QVDeviceManager/Interface/Model/Setting/MessageReminderCfg.h"
#include "YYModel/YYModelClass.h"

#include <vector>

// The phone notifications a band relays, one switch per kind.
struct MessageReminderCfgAry {
    std::vector<MessageReminderCfg> items;
};

void yy_modelDescribe(YYModelClass<MessageReminderCfgAry>& model);
