#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

// The older capability tables, keyed by their own numbering of device models (not the device
// types of QVDevice+QVWDeviceUtility).
class QVDeviceConstants {
public:
    // The device model of a model code, 0 when none matches; the version tells the QV608
    // generations apart and the sales model takes no part.
    static int deviceModelWithModel(const std::optional<std::string>& model, const std::optional<std::string>& salesModel,
        const std::optional<std::string>& softwareVersion);
    static int deviceModelWithModel(const std::optional<std::string>& model);

    // Function 17 is the electrocardiogram.
    static std::set<int> functionsByDeviceModel(int deviceModel);
    // In the order the settings screens show them.
    static std::vector<int> settingFunctionsByDeviceModel(int deviceModel);
    static bool deviceModel(int deviceModel, int shouldSupportFunction);

    // The UTC offset in quarter hours counted from UTC-12 (UTC+8 is 80).
    static int timezoneWithGTMOffset(int secondsEastOfUTC);
};
