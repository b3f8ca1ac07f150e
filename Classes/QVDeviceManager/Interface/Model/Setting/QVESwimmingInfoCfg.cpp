/*
 * Stores the pool length in whole metres under poolLength.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVESwimmingInfoCfg.h"

void yy_modelDescribe(YYModelClass<QVESwimmingInfoCfg>& model)
{
    model.property("poolLength", &QVESwimmingInfoCfg::poolLength);
}
