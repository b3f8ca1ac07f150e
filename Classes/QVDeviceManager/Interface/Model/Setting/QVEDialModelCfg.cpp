/*
 * Stores the chosen watch face as a number under type.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVEDialModelCfg.h"

void yy_modelDescribe(YYModelClass<QVEDialModelCfg>& model)
{
    model.property("type", &QVEDialModelCfg::type);
}
