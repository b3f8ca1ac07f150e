/*
 * Maps a stored alarm to its keys and supplies an identifier for one that has none.
 */
#include "QVDeviceManager/Interface/Model/Setting/AlarmClockCfg.h"

#include "foundation/NSUUID.h"

#include <algorithm>

// Without a clockUuid each call makes a different identifier, so a caller that needs a lasting one
// must store the result itself.
std::string AlarmClockCfg::uuidString() const
{
    if (clockUuid && !clockUuid->empty())
        return *clockUuid;
    // The standard form has 36 characters; taking out its four hyphens leaves 32.
    std::string uuid = NSUUID().UUIDString();
    uuid.erase(std::remove(uuid.begin(), uuid.end(), '-'), uuid.end());
    return uuid;
}

void yy_modelDescribe(YYModelClass<AlarmClockCfg>& model)
{
    model.property("index", &AlarmClockCfg::index);
    model.property("enable", &AlarmClockCfg::enable);
    model.property("weeks", &AlarmClockCfg::weeks);
    model.property("startHour", &AlarmClockCfg::startHour);
    model.property("startMin", &AlarmClockCfg::startMin);
    model.property("shockTime", &AlarmClockCfg::shockTime);
    model.property("label", &AlarmClockCfg::label);
    model.property("ringTime", &AlarmClockCfg::ringTime);
    model.property("clockUuid", &AlarmClockCfg::clockUuid);
    model.property("clockType", &AlarmClockCfg::clockType);
}
