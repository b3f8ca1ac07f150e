#include "QVDeviceManager/Interface/Model/Setting/MessageReminderCfgAry.h"

// Nested models are written and read through the model functions.
#include "YYModel/NSObject+YYModel.h"

void yy_modelDescribe(YYModelClass<MessageReminderCfgAry>& model)
{
    model.property("items", &MessageReminderCfgAry::items);
}
