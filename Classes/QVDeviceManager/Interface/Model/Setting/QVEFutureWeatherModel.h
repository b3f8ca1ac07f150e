#pragma once

#include "YYModel/YYModelClass.h"

#include <string>

// The forecast of one day: weather kind, the day's two temperatures and the air quality.
struct QVEFutureWeatherModel {
    unsigned type { 0 };
    int temperatureOne { 0 };
    int temperatureTwo { 0 };
    int AQI { 0 };
    int pm25 { 0 };

    // "type=<n>,temperatureOne=<n>,temperatureTwo=<n>,AQI=<n>", for logs.
    std::string description() const;
};

void yy_modelDescribe(YYModelClass<QVEFutureWeatherModel>& model);
