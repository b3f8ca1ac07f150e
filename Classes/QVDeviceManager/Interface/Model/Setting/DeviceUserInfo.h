#pragma once

#include "YYModel/YYModelClass.h"

// The user's body data as a device takes it; weight in kilograms, height in centimetres.
struct DeviceUserInfo {
    float weight { 0 };
    int height { 0 };
    int age { 0 };
    int sex { 0 };
    long id_p { 0 };
};

void yy_modelDescribe(YYModelClass<DeviceUserInfo>& model);
