/*
 * Keys for the sport heart-rate limits, spelled as in QVEHRSection.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVESportHRSectionCfg.h"

void yy_modelDescribe(YYModelClass<QVESportHRSectionCfg>& model)
{
    model.property("min", &QVESportHRSectionCfg::min);
    model.property("max", &QVESportHRSectionCfg::max);
}
