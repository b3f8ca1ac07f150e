#include "QVDeviceManager/Interface/Model/Setting/ScreenContentCfg.h"

// Nested models are written and read through the model functions.
#include "YYModel/NSObject+YYModel.h"

void yy_modelDescribe(YYModelClass<ScreenContentCfg>& model)
{
    model.property("content", &ScreenContentCfg::content);
}
