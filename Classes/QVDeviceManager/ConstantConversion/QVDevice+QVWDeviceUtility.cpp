/*
 * Turns a device's model code and firmware version into a device type number, then derives feature
 * flags, the low-battery threshold and the device picture from it. The lookup tries the wristband
 * rows and falls back to the scale rows, with 0 for no match in either. Row order matters within a
 * table: narrower codes such as QV695-B3 stand ahead of QV695-B, which would otherwise claim them.
 * The band, scale, blood pressure and third-device checks use the separate product code from
 * device.deviceType(), so the two numberings must not be mixed.
 */
#include "QVDeviceManager/ConstantConversion/QVDevice+QVWDeviceUtility.h"

#include "QVDeviceManager/ConstantConversion/QVModelRow.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "foundation/NSString.h"
#include "graphics/UIImage.h"

#include <cmath>
#include <span>

namespace {

using Match = QVModelRow::Match;

// The QV608 family's type depends on its firmware version.
constexpr QVModelRow kBraceletRows[] = {
    { Match::Contains, "QV612", 1 },
    { Match::Contains, "QV634", 2 },
    { Match::Contains, "QV608", QVModelRow::kByFirmwareVersion },
    { Match::Is, "QV657-B", 7 },
    { Match::Contains, "QV657", 6 },
    { Match::Contains, "QV671", 10 },
    { Match::Contains, "QV683-F", 9 },
    { Match::Contains, "QV683", 8 },
    { Match::Contains, "QV625-B", 11 },
    { Match::Contains, "QV649", 12 },
    { Match::Contains, "QV690-B", 13 },
    { Match::Contains, "QV616-B", 14 },
    { Match::Contains, "QV641", 15 },
    { Match::Contains, "QV668", 16 },
    { Match::Contains, "QV695-B3", 18 },
    { Match::Contains, "QV695-B7", 19 },
    { Match::Contains, "QV695-B", 17 },
    { Match::Contains, "QV932-H", 38 },
    { Match::Contains, "RVX-3274", 40 },
    { Match::Contains, "07342D", 39 },
    { Match::Contains, "QV964-F2", 41 },
    { Match::Contains, "QV964-NB", 42 },
    { Match::Contains, "QV964-B", 43 },
    { Match::Contains, "RD700-1", 44 },
};

// Exact rows stand before the Contains row of the same code: QV385-B gives 25, while other codes
// containing QV385 give 23, the type QV329-F also has. The QV932-H row matters only to a direct
// scale lookup, since the combined lookup finds that code in the wristband table first.
constexpr QVModelRow kScaleRows[] = {
    { Match::Is, "QV318-C", 20 },
    { Match::Contains, "QV318", 21 },
    { Match::Is, "QV347-F", 22 },
    { Match::Contains, "QV347", 21 },
    { Match::Is, "QV329-F", 23 },
    { Match::Is, "QV385-B", 25 },
    { Match::Contains, "QV385", 23 },
    { Match::Is, "QV356-B", 26 },
    { Match::Is, "QV356-F", 27 },
    { Match::Is, "QV574-F", 29 },
    { Match::Is, "QV574-A", 30 },
    { Match::Is, "QV538", 32 },
    { Match::Is, "QV538-B", 31 },
    { Match::Is, "QV521-B", 33 },
    { Match::Is, "QV597-B", 34 },
    { Match::Is, "QV563-B", 35 },
    { Match::Is, "QV309-B", 28 },
    { Match::Contains, "QV582-B", 36 },
    { Match::Contains, "QV546-B", 37 },
    { Match::Contains, "QV932-H", 38 },
};

// Drops the first UTF-16 unit and reads the rest as a number, so "V" alone gives -1. That value
// lies below the version thresholds used here, which treats a device of unknown version like one
// with the oldest firmware.
long long versionInteger(const std::optional<std::string>& version)
{
    if (!version || utf16Length(*version) < 2)
        return -1;
    return integerValue(substringFromIndex(*version, 1));
}

// V27 gives 3, V28 and V59 give 4, V60 gives 5; a missing version counts as -1 and gives 3.
int qv608Type(const std::optional<std::string>& softwareVersion)
{
    long long number = versionInteger(softwareVersion);
    if (number < 28)
        return 3;
    return number < 60 ? 4 : 5;
}

int typeFromRows(std::span<const QVModelRow> rows, const std::optional<std::string>& model, const std::optional<std::string>& softwareVersion)
{
    // A missing model and an unmatched one both end as 0.
    const QVModelRow* row = model ? QVModelRow::firstMatch(rows, *model) : nullptr;
    if (!row)
        return 0;
    // kByFirmwareVersion is a marker, not a type, and must be resolved before it leaves this
    // function.
    return row->value == QVModelRow::kByFirmwareVersion ? qv608Type(softwareVersion) : row->value;
}

bool hasProductCode(const QVDevice& device, std::initializer_list<unsigned long> codes)
{
    auto code = device.deviceType();
    for (auto candidate : codes) {
        if (code == candidate)
            return true;
    }
    return false;
}

} // namespace

int QVWDU_braceletDeviceTypeWithModel(const std::optional<std::string>& model, const std::optional<std::string>&,
    const std::optional<std::string>& softwareVersion)
{
    return typeFromRows(kBraceletRows, model, softwareVersion);
}

int QVWDU_braceletDeviceTypeWithModel(const std::optional<std::string>& model)
{
    return QVWDU_braceletDeviceTypeWithModel(model, std::string(), std::string());
}

int QVWDU_weightScaleDeviceTypeWithModel(const std::optional<std::string>& model, const std::optional<std::string>&,
    const std::optional<std::string>& softwareVersion)
{
    return typeFromRows(kScaleRows, model, softwareVersion);
}

int QVWDU_deviceTypeWithModel(const std::optional<std::string>& model, const std::optional<std::string>& salesModel,
    const std::optional<std::string>& softwareVersion)
{
    int type = QVWDU_braceletDeviceTypeWithModel(model, salesModel, softwareVersion);
    // Zero serves as the no-match value, so no row may use it as a type.
    return type ? type : QVWDU_weightScaleDeviceTypeWithModel(model, salesModel, softwareVersion);
}

int QVWDU_deviceType(const QVDevice& device)
{
    return QVWDU_deviceTypeWithModel(device.model(), device.salesModel(), device.softwareVersion());
}

int QVWDU_braceletDeviceType(const QVDevice& device)
{
    return QVWDU_braceletDeviceTypeWithModel(device.model(), device.salesModel(), device.softwareVersion());
}

int QVWDU_weightScaleDeviceType(const QVDevice& device)
{
    return QVWDU_weightScaleDeviceTypeWithModel(device.model(), device.salesModel(), device.softwareVersion());
}

long long QVWDU_softwareVersionIntegerValue(const QVDevice& device)
{
    return versionInteger(device.softwareVersion());
}

// These four test the product code, so they also work for devices whose model matches no table
// row.
bool QVWDU_isBandDevice(const QVDevice& device) { return hasProductCode(device, { 4, 10 }); }
bool QVWDU_isScaleDevice(const QVDevice& device) { return hasProductCode(device, { 1, 2 }); }
bool QVWDU_isBloodPressureDevice(const QVDevice& device) { return hasProductCode(device, { 8 }); }
bool QVWDU_isThirdDevice(const QVDevice& device) { return hasProductCode(device, { 11, 12, 0 }); }

bool QVWDU_isPayCard(const QVDevice& device) { return QVWDU_deviceType(device) == 40; }
bool QVWDU_isThirdDeviecSleepace(const QVDevice& device) { return QVWDU_deviceType(device) == 44; }
bool QVWDU_isScalCanOTA(const QVDevice& device) { return QVWDU_deviceType(device) == 37; }

bool QVWDU_deviceG4Family(const QVDevice& device)
{
    int type = QVWDU_deviceType(device);
    return type == 14 || type == 17;
}

bool QVWDU_isG4(const QVDevice& device) { return QVWDU_braceletDeviceType(device) == 14; }

bool QVWDU_isSupportAlipay(const QVDevice& device)
{
    int type = QVWDU_braceletDeviceType(device);
    // Type 19 is left out, so QV695-B7 models fail this test while the other QV695-B models pass.
    return type == 17 || type == 18;
}

bool QVWDU_isG6Version200(const QVDevice& device)
{
    // V199 fails and V200 passes; a missing version is -1 and fails.
    return QVWDU_isSupportAlipay(device) && QVWDU_softwareVersionIntegerValue(device) > 199;
}

bool QVWDU_isKorvaneInterconnectDevice(const QVDevice& device)
{
    auto vender = device.venderId();
    if (!vender || vender->empty())
        return false;
    int type = QVWDU_deviceType(device);
    // The type serves only to exclude 36 and 37, so a device of unmatched type 0 that has a vendor
    // id passes.
    return type != 36 && type != 37;
}

bool QVWDU_isCanSetUnit(const QVDevice& device)
{
    int type = QVWDU_deviceType(device);
    if (type == 29 || type == 30)
        return true;
    // Type 23 also covers QV385 models, so the exact code is compared; a missing model compares
    // unequal.
    return type == 23 && device.model() == "QV329-F";
}

float QVWDU_normoalUsageLowBatteryBorder(const QVDevice& device)
{
    if (QVWDU_deviceType(device) == 11)
        return QVWDU_softwareVersionIntegerValue(device) < 28 ? 0.2f : 0.1f;
    return 0.2f;
}

// Each band includes its upper bound: 0.05 gives battery_0, 0.2 gives battery_25 and 0.91 gives
// battery_100. Charging plays no part here; QVWDU_imageNameForChargingState supplies that picture.
std::string QVWDU_powerLevelImageNameForPowerPersentage(std::optional<double> fraction)
{
    if (!fraction)
        return "DB_power_loading";
    double p = *fraction;
    if (p >= 0 && p <= 0.05)
        return "DB_icon_battery_0";
    if (p > 0.05 && p <= 0.2)
        return "DB_icon_battery_25";
    if (p > 0.2 && p <= 0.5)
        return "DB_icon_battery_50";
    if (p > 0.5 && p <= 0.9)
        return "DB_icon_battery_75";
    return "DB_icon_battery_100";
}

std::string QVWDU_imageNameForChargingState()
{
    return "DB_icon_power_charging";
}

std::string QVWDU_powerDescriptionWithPowerPersentage(std::optional<double> fraction)
{
    if (!fraction)
        return "BraceletManagement.loadingPowerInfoStr";
    // Rounds to the nearest percent, so 0.796 gives "80%". This is finished text, while the key
    // returned above still has to be looked up by the caller.
    return std::to_string(std::llround(*fraction * 100)) + "%";
}

std::shared_ptr<UIImage> QVWDU_deviceIconImage(const QVDevice& device)
{
    // Stays in place for types without a case below, 0 included.
    const char* name = "DB_icon_sablolanya";
    switch (QVWDU_deviceType(device)) {
    case 1:
        name = "DB_icon_tumbo";
        break;
    case 2:
        name = "DB_icon_tumboc";
        break;
    case 3:
        name = "DB_icon_rondel";
        break;
    case 4:
        name = "DB_icon_rondellaidian";
        break;
    case 5:
        name = "DB_icon_rondelhr";
        break;
    case 6:
    case 7:
        name = "DB_icon_rondelplus";
        break;
    case 21:
        name = "Device_icon_K5";
        break;
    case 27:
        name = "Device_icon_K6";
        break;
    }
    return UIImage::imageNamed(name);
}
