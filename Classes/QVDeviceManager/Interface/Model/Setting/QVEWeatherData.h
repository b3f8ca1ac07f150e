#pragma once

#include "QVDeviceManager/Interface/Model/Setting/QVEFutureWeatherModel.h"
#include "YYModel/YYModelClass.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The weather sent to a band: where and when it was taken, and the forecast day by day.
struct QVEWeatherData {
    std::int64_t updateTime { 0 };
    std::optional<std::string> where;
    std::vector<QVEFutureWeatherModel> weatherModels;

    // "updateTime=<n>,weatherModels=(...)", the list written one forecast a line, for logs.
    std::string description() const;
};

void yy_modelDescribe(YYModelClass<QVEWeatherData>& model);
