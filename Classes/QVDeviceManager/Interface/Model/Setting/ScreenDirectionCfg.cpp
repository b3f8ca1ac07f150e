/*
 * Stores the screen orientation as a number under type.
 */
#include "QVDeviceManager/Interface/Model/Setting/ScreenDirectionCfg.h"

void yy_modelDescribe(YYModelClass<ScreenDirectionCfg>& model)
{
    model.property("type", &ScreenDirectionCfg::type);
}
