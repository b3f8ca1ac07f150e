/*
 * Gives the log text and the key table of one sport's switch.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVEAutomaticSportstypeCfg.h"

std::string QVEAutomaticSportstypeCfg::description() const
{
    // Type 3 switched on reads "automaticSportstype=3,isOpen=1".
    return "automaticSportstype=" + std::to_string(automaticSportstype) + ",isOpen=" + std::to_string(isOpen ? 1 : 0);
}

void yy_modelDescribe(YYModelClass<QVEAutomaticSportstypeCfg>& model)
{
    model.property("automaticSportstype", &QVEAutomaticSportstypeCfg::automaticSportstype);
    model.property("isOpen", &QVEAutomaticSportstypeCfg::isOpen);
}
