/*
 * Maps the do-not-disturb period to its keys; the minute keys are spelled startMinute and
 * endMinute, not startMin and endMin as in SedentaryCfg.
 */
#include "QVDeviceManager/Interface/Model/Setting/NoDisturbModeCfg.h"

void yy_modelDescribe(YYModelClass<NoDisturbModeCfg>& model)
{
    model.property("isOpen", &NoDisturbModeCfg::isOpen);
    model.property("isRaise", &NoDisturbModeCfg::isRaise);
    model.property("startHour", &NoDisturbModeCfg::startHour);
    model.property("startMinute", &NoDisturbModeCfg::startMinute);
    model.property("endHour", &NoDisturbModeCfg::endHour);
    model.property("endMinute", &NoDisturbModeCfg::endMinute);
}
