#pragma once

#include "YYModel/YYModelClass.h"

#include <optional>
#include <string>

// The network a device joins.
struct WiFiCfg {
    std::optional<std::string> ssid;
};

void yy_modelDescribe(YYModelClass<WiFiCfg>& model);
