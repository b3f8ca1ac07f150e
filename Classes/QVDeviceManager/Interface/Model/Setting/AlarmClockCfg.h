#pragma once

#include "YYModel/YYModelClass.h"

#include <cstdint>
#include <optional>
#include <string>

// One stored alarm (an element of the code-163 list); index tells the band's alarm slots apart.
struct AlarmClockCfg {
    // -1 until the alarm is given a slot on the band.
    int index { -1 };
    bool enable { false };
    std::optional<std::string> weeks;
    int startHour { 0 };
    int startMin { 0 };
    int shockTime { 0 };
    std::optional<std::string> label;
    // Next ring, milliseconds since 1970.
    std::int64_t ringTime { 0 };
    std::optional<std::string> clockUuid;
    unsigned clockType { 0 };

    // clockUuid when it has one, else a fresh 32-character upper-case identifier; the model
    // keeps no identifier it did not have.
    std::string uuidString() const;
};

void yy_modelDescribe(YYModelClass<AlarmClockCfg>& model);
