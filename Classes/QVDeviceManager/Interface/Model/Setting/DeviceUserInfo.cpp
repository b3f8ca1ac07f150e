/*
 * Names the dictionary keys of the user's body data; id_p is stored under that very spelling.
 */
#include "QVDeviceManager/Interface/Model/Setting/DeviceUserInfo.h"

void yy_modelDescribe(YYModelClass<DeviceUserInfo>& model)
{
    model.property("weight", &DeviceUserInfo::weight);
    model.property("height", &DeviceUserInfo::height);
    model.property("age", &DeviceUserInfo::age);
    model.property("sex", &DeviceUserInfo::sex);
    model.property("id_p", &DeviceUserInfo::id_p);
}
