/*
 * Maps a model code to a device model number and lists the functions and setting functions of each
 * model. One table serves wristbands and scales, with narrower codes ahead of wider ones. The
 * numbering is coarser than that of QVWDU_deviceType: the QV695-B variants that are types 17, 18
 * and 19 there share model 14 here. A result of 0 means no match and leads to empty function
 * lists.
 */
#include "QVDeviceManager/ConstantConversion/QVDeviceConstants.h"

#include "QVDeviceManager/ConstantConversion/QVDevice+QVWDeviceUtility.h"
#include "QVDeviceManager/ConstantConversion/QVModelRow.h"
#include "foundation/NSString.h"

namespace {

using Match = QVModelRow::Match;

// The QV608 generations follow the firmware version as the wristband type table does.
constexpr QVModelRow kModelRows[] = {
    { Match::Contains, "QV612", 1 },
    { Match::Contains, "QV634", 2 },
    { Match::Contains, "QV608", QVModelRow::kByFirmwareVersion },
    { Match::Is, "QV657-B", 7 },
    { Match::Contains, "QV657", 6 },
    { Match::Contains, "QV671", 9 },
    { Match::Contains, "QV683", 8 },
    { Match::Contains, "QV625-B", 10 },
    { Match::Contains, "QV649", 11 },
    { Match::Contains, "QV690-B", 12 },
    { Match::Contains, "QV616-B", 13 },
    { Match::Contains, "QV641", 15 },
    { Match::Contains, "QV668", 16 },
    { Match::Contains, "QV695-B", 14 },
    { Match::Contains, "QV932-H", 36 },
    { Match::Contains, "RVX-3274", 35 },
    { Match::Is, "QV318-C", 17 },
    { Match::Contains, "QV318", 18 },
    { Match::Is, "QV347-F", 19 },
    { Match::Contains, "QV347", 18 },
    { Match::Is, "QV329-F", 20 },
    { Match::Is, "QV385-B", 22 },
    { Match::Contains, "QV385", 20 },
    { Match::Is, "QV356-B", 23 },
    { Match::Is, "QV356-F", 24 },
    { Match::Is, "QV574-F", 26 },
    { Match::Is, "QV574-A", 27 },
    { Match::Is, "QV538", 29 },
    { Match::Is, "QV538-B", 28 },
    { Match::Is, "QV521-B", 30 },
    { Match::Is, "QV597-B", 31 },
    { Match::Is, "QV563-B", 32 },
    { Match::Is, "QV309-B", 25 },
    { Match::Contains, "QV582-B", 33 },
    { Match::Contains, "QV546-B", 34 },
};

} // namespace

// Sales model and version matter only on the QV608 path, where the wristband types 3, 4 and 5
// double as models: version V30 gives 4.
int QVDeviceConstants::deviceModelWithModel(const std::optional<std::string>& model, const std::optional<std::string>& salesModel,
    const std::optional<std::string>& softwareVersion)
{
    if (!model)
        return 0;
    const QVModelRow* row = QVModelRow::firstMatch(kModelRows, *model);
    if (!row)
        return 0;
    // The wristband table reaches its QV608 row after the same two rows as this one.
    if (row->value == QVModelRow::kByFirmwareVersion)
        return QVWDU_braceletDeviceTypeWithModel(model, salesModel, softwareVersion);
    return row->value;
}

int QVDeviceConstants::deviceModelWithModel(const std::optional<std::string>& model)
{
    return deviceModelWithModel(model, std::string(), std::string());
}

std::set<int> QVDeviceConstants::functionsByDeviceModel(int deviceModel)
{
    // The result is a sorted set, so the order written here is lost. Only models 15 and 16 have
    // functions; for others the deviceModel check is false. Model 16 has function 18 here, which
    // its setting list lacks.
    switch (deviceModel) {
    case 15:
        return { 12, 13 };
    case 16:
        return { 17, 12, 13, 3, 4, 5, 15, 18 };
    default:
        return {};
    }
}

std::vector<int> QVDeviceConstants::settingFunctionsByDeviceModel(int deviceModel)
{
    // The written order reaches the caller, as this is a vector. The numbers are separate from the
    // setting kinds of QVWDU_supportedDeviceSettings: for a QV625-B this list starts with 14 and
    // 15, the other with 18 and 19.
    switch (deviceModel) {
    case 4:
    case 5:
        return { 0, 3 };
    case 6:
    case 7:
        return { 0, 4, 3, 1 };
    case 8:
    case 9:
        return { 14, 0, 5, 4, 3, 2, 8, 9, 10 };
    case 10:
        return { 14, 15, 0, 5, 4, 3, 2, 10, 11, 12, 13 };
    case 11:
        return { 0, 5, 4, 3, 2, 8, 9, 10 };
    case 12:
        return { 3, 0, 4, 13 };
    case 13:
        return { 14, 15, 0, 5, 4, 3, 2, 16, 10, 11, 12, 13 };
    case 14:
        return { 14, 15, 0, 6, 7, 4, 3, 2, 16, 10, 11, 12, 13 };
    case 15:
        return { 0, 5, 4, 3, 2, 12, 13 };
    case 16:
        return { 17, 12, 13, 3, 4, 5, 15 };
    default:
        return {};
    }
}

bool QVDeviceConstants::deviceModel(int deviceModel, int shouldSupportFunction)
{
    return functionsByDeviceModel(deviceModel).contains(shouldSupportFunction);
}

int QVDeviceConstants::timezoneWithGTMOffset(int secondsEastOfUTC)
{
    // Counts quarter hours from UTC-12: UTC gives 43200 / 900 = 48 and UTC+8 gives 72000 / 900 =
    // 80. Widening before the addition avoids int overflow, and the division drops part quarters.
    return static_cast<int>((static_cast<long long>(secondsEastOfUTC) + 43200) / 900);
}
