/*
 * Lists the keys the activity goal is stored under; steps and stepNum are separate entries, and
 * nothing here keeps them equal.
 */
#include "QVDeviceManager/Interface/Model/Setting/EncourageCfg.h"

void yy_modelDescribe(YYModelClass<EncourageCfg>& model)
{
    model.property("steps", &EncourageCfg::steps);
    model.property("type", &EncourageCfg::type);
    model.property("isOpen", &EncourageCfg::isOpen);
    model.property("value", &EncourageCfg::value);
    model.property("stepNum", &EncourageCfg::stepNum);
    model.property("caloriesNum", &EncourageCfg::caloriesNum);
    model.property("distanceNum", &EncourageCfg::distanceNum);
}
