/*
 * Stores the clock format as a 16-bit number under type.
 */
#include "QVDeviceManager/Interface/Model/Setting/TimeFormatCfg.h"

void yy_modelDescribe(YYModelClass<TimeFormatCfg>& model)
{
    model.property("type", &TimeFormatCfg::type);
}
