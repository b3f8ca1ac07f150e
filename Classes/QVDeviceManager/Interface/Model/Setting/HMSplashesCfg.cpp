/*
 * Maps the splash period to its keys; each end is stored as an hour and a minute, not as one time.
 */
#include "QVDeviceManager/Interface/Model/Setting/HMSplashesCfg.h"

void yy_modelDescribe(YYModelClass<HMSplashesCfg>& model)
{
    model.property("enable", &HMSplashesCfg::enable);
    model.property("startHour", &HMSplashesCfg::startHour);
    model.property("startMin", &HMSplashesCfg::startMin);
    model.property("endHour", &HMSplashesCfg::endHour);
    model.property("endMin", &HMSplashesCfg::endMin);
}
