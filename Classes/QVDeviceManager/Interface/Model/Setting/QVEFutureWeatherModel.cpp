/*
 * Writes one day's forecast as log text and names its dictionary keys; QVEWeatherData puts this
 * text into its own description.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVEFutureWeatherModel.h"

std::string QVEFutureWeatherModel::description() const
{
    // pm25 is a stored property but is not part of this text.
    return "type=" + std::to_string(type) + ",temperatureOne=" + std::to_string(temperatureOne)
        + ",temperatureTwo=" + std::to_string(temperatureTwo) + ",AQI=" + std::to_string(AQI);
}

void yy_modelDescribe(YYModelClass<QVEFutureWeatherModel>& model)
{
    model.property("type", &QVEFutureWeatherModel::type);
    model.property("temperatureOne", &QVEFutureWeatherModel::temperatureOne);
    model.property("temperatureTwo", &QVEFutureWeatherModel::temperatureTwo);
    model.property("AQI", &QVEFutureWeatherModel::AQI);
    model.property("pm25", &QVEFutureWeatherModel::pm25);
}
