/*
 * Makes a model from its runtime class and fills it from JSON, giving null if either step fails.
 */
#include "NSObject+YYModel.h"

std::shared_ptr<NSObject> yy_modelWithJSON(const ClassInfo& modelClass, const Value& json)
{
    std::shared_ptr<NSObject> model = modelClass.make();
    if (!model || !yy_modelSetWithJSON(*model, json))
        return nullptr;
    return model;
}
