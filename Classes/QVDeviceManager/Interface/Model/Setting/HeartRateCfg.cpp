/*
 * Maps the measuring period to its keys, with each end split into an hour and a minute entry.
 */
#include "QVDeviceManager/Interface/Model/Setting/HeartRateCfg.h"

void yy_modelDescribe(YYModelClass<HeartRateCfg>& model)
{
    model.property("endHour", &HeartRateCfg::endHour);
    model.property("endMin", &HeartRateCfg::endMin);
    model.property("startHour", &HeartRateCfg::startHour);
    model.property("startMin", &HeartRateCfg::startMin);
    model.property("enable", &HeartRateCfg::enable);
}
