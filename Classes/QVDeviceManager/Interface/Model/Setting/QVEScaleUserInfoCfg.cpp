/*
 * Maps a scale user's record to its keys; weight is the one fractional field, and userNumber is
 * the same key that QVEScaleTargetCfg uses for its user.
 */
#include "QVDeviceManager/Interface/Model/Setting/QVEScaleUserInfoCfg.h"

void yy_modelDescribe(YYModelClass<QVEScaleUserInfoCfg>& model)
{
    model.property("userNumber", &QVEScaleUserInfoCfg::userNumber);
    model.property("gender", &QVEScaleUserInfoCfg::gender);
    model.property("age", &QVEScaleUserInfoCfg::age);
    model.property("height", &QVEScaleUserInfoCfg::height);
    model.property("peopleType", &QVEScaleUserInfoCfg::peopleType);
    model.property("sportLevel", &QVEScaleUserInfoCfg::sportLevel);
    model.property("weight", &QVEScaleUserInfoCfg::weight);
}
