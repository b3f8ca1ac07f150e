/*
 * Maps the two warning limits and their switch to keys, each stored independently of the others.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVEHRRemindCfg.h"

void yy_modelDescribe(YYModelClass<QVEHRRemindCfg>& model)
{
    model.property("heartRateMax", &QVEHRRemindCfg::heartRateMax);
    model.property("heartRateMin", &QVEHRRemindCfg::heartRateMin);
    model.property("isOpen", &QVEHRRemindCfg::isOpen);
}
