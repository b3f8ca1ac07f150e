/*
 * Keys for the lower and upper limit of one zone.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVEHRSection.h"

void yy_modelDescribe(YYModelClass<QVEHRSection>& model)
{
    model.property("min", &QVEHRSection::min);
    model.property("max", &QVEHRSection::max);
}
