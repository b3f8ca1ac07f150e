/*
 * Ties the keys url, name and style to the fields of a watch-face entry.
 */
#include "QVDeviceManager/Interface/Model/QVEDialProertyValue.h"

void yy_modelDescribe(YYModelClass<QVEDialProertyValue>& model)
{
    model.property("url", &QVEDialProertyValue::url);
    model.property("name", &QVEDialProertyValue::name);
    model.property("style", &QVEDialProertyValue::style);
}
