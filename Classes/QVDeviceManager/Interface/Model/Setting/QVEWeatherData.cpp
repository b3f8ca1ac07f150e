/*
 * Writes a weather record as log text and names its keys; the entries of weatherModels are models
 * with a key table of their own.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVEWeatherData.h"

// Nested models are written and read through the model functions.
#include "YYModel/NSObject+YYModel.h"

std::string QVEWeatherData::description() const
{
    std::string models = "(\n";
    // A comma follows each forecast but the last; an empty list still prints its two brackets.
    for (std::size_t i = 0; i < weatherModels.size(); ++i)
        models += "    " + weatherModels[i].description() + (i + 1 < weatherModels.size() ? ",\n" : "\n");
    models += ")";
    // The place is left out of the text.
    return "updateTime=" + std::to_string(updateTime) + ",weatherModels=" + models;
}

void yy_modelDescribe(YYModelClass<QVEWeatherData>& model)
{
    model.property("updateTime", &QVEWeatherData::updateTime);
    model.property("where", &QVEWeatherData::where);
    model.property("weatherModels", &QVEWeatherData::weatherModels);
}
