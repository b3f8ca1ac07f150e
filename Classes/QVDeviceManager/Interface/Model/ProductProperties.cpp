/*
 * Maps the six fields of a product property to JSON keys of the same names, so YYModel can convert
 * the records.
 */
#include "QVDeviceManager/Interface/Model/ProductProperties.h"

void yy_modelDescribe(YYModelClass<ProductProperties>& model)
{
    model.property("id", &ProductProperties::id);
    model.property("key", &ProductProperties::key);
    model.property("value", &ProductProperties::value);
    model.property("sort", &ProductProperties::sort);
    model.property("memo", &ProductProperties::memo);
    model.property("productId", &ProductProperties::productId);
}
