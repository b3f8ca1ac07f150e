/*
 * Stores the wearing hand as a number under type.
 */
#include "QVDeviceManager/Interface/Model/Setting/WearStateCfg.h"

void yy_modelDescribe(YYModelClass<WearStateCfg>& model)
{
    model.property("type", &WearStateCfg::type);
}
