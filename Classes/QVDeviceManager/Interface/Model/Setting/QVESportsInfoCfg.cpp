/*
 * Maps speed and distance to keys, both as unsigned whole numbers.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVESportsInfoCfg.h"

void yy_modelDescribe(YYModelClass<QVESportsInfoCfg>& model)
{
    model.property("speed", &QVESportsInfoCfg::speed);
    model.property("distance", &QVESportsInfoCfg::distance);
}
