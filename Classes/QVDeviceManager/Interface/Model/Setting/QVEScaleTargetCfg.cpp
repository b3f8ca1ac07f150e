/*
 * Ties a weight goal to its keys; userNumber tells which user of the scale it belongs to.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVEScaleTargetCfg.h"

void yy_modelDescribe(YYModelClass<QVEScaleTargetCfg>& model)
{
    model.property("userNumber", &QVEScaleTargetCfg::userNumber);
    model.property("targetType", &QVEScaleTargetCfg::targetType);
    model.property("targetWeight", &QVEScaleTargetCfg::targetWeight);
}
