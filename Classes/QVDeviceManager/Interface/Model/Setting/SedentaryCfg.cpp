/*
 * Maps the long-sitting reminder to its keys; weeks is optional text, so a reminder without a
 * repeat string differs from one with an empty string.
 */
#include "QVDeviceManager/Interface/Model/Setting/SedentaryCfg.h"

void yy_modelDescribe(YYModelClass<SedentaryCfg>& model)
{
    model.property("enable", &SedentaryCfg::enable);
    model.property("startHour", &SedentaryCfg::startHour);
    model.property("startMin", &SedentaryCfg::startMin);
    model.property("endHour", &SedentaryCfg::endHour);
    model.property("endMin", &SedentaryCfg::endMin);
    model.property("sedentaryTime", &SedentaryCfg::sedentaryTime);
    model.property("weeks", &SedentaryCfg::weeks);
}
