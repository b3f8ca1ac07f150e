#include "QVDeviceManager/Interface/Model/Setting/QVSportItemsCfg.h"

// Nested models are written and read through the model functions.
#include "YYModel/NSObject+YYModel.h"

void yy_modelDescribe(YYModelClass<QVSportItemsCfg>& model)
{
    model.property("items", &QVSportItemsCfg::items);
}
