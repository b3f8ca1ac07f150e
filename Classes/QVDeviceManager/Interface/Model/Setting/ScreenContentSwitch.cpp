/*
 * Keys for one page switch, the element type of the list in ScreenContentCfg.
 */
#include "QVDeviceManager/Interface/Model/Setting/ScreenContentSwitch.h"

void yy_modelDescribe(YYModelClass<ScreenContentSwitch>& model)
{
    model.property("type", &ScreenContentSwitch::type);
    model.property("state", &ScreenContentSwitch::state);
}
