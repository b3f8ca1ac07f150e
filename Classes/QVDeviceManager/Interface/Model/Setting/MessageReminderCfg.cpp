/*
 * Keys for one notification switch: type tells the kind, enable whether it is relayed.
 */
#include "QVDeviceManager/Interface/Model/Setting/MessageReminderCfg.h"

void yy_modelDescribe(YYModelClass<MessageReminderCfg>& model)
{
    model.property("enable", &MessageReminderCfg::enable);
    model.property("type", &MessageReminderCfg::type);
}
