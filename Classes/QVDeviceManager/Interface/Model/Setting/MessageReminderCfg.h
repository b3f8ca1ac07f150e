#pragma once

#include "YYModel/YYModelClass.h"

// One kind of phone notification, relayed or not.
struct MessageReminderCfg {
    bool enable { false };
    unsigned long type { 0 };
};

void yy_modelDescribe(YYModelClass<MessageReminderCfg>& model);
