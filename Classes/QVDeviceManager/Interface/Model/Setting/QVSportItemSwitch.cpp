/*
 * Keys for one entry of the sport list: type picks the sport, state its visibility.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVSportItemSwitch.h"

void yy_modelDescribe(YYModelClass<QVSportItemSwitch>& model)
{
    model.property("type", &QVSportItemSwitch::type);
    model.property("state", &QVSportItemSwitch::state);
}
