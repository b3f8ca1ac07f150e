/*
 * Stores the step goal under the singular key step.
 */
#include "QVDeviceManager/Interface/Model/Setting/StepTargetCfg.h"

void yy_modelDescribe(YYModelClass<StepTargetCfg>& model)
{
    model.property("step", &StepTargetCfg::step);
}
