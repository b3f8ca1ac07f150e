/*
 * Maps the network name, the model's one field, to ssid.
 */
#include "QVDeviceManager/Interface/Model/Setting/WiFiCfg.h"

void yy_modelDescribe(YYModelClass<WiFiCfg>& model)
{
    model.property("ssid", &WiFiCfg::ssid);
}
