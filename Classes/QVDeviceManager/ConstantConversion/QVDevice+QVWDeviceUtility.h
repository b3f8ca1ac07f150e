#pragma once

#include <memory>
#include <optional>
#include <string>

class QVDevice;
class UIImage;

// The finer device types of the capability tables, worked out from the model code (and for one
// wristband family from the firmware version); 0 when no row of the tables matches. The
// wristband table is tried before the scale table; the sales model takes part in neither.
int QVWDU_deviceTypeWithModel(const std::optional<std::string>& model, const std::optional<std::string>& salesModel,
    const std::optional<std::string>& softwareVersion);
int QVWDU_braceletDeviceTypeWithModel(const std::optional<std::string>& model, const std::optional<std::string>& salesModel,
    const std::optional<std::string>& softwareVersion);
int QVWDU_braceletDeviceTypeWithModel(const std::optional<std::string>& model);
int QVWDU_weightScaleDeviceTypeWithModel(const std::optional<std::string>& model, const std::optional<std::string>& salesModel,
    const std::optional<std::string>& softwareVersion);

int QVWDU_deviceType(const QVDevice& device);
int QVWDU_braceletDeviceType(const QVDevice& device);
int QVWDU_weightScaleDeviceType(const QVDevice& device);

// The number after the version's first character ("V105" is 105); -1 without a version of at
// least two characters.
long long QVWDU_softwareVersionIntegerValue(const QVDevice& device);

// By product type code.
bool QVWDU_isBandDevice(const QVDevice& device);
bool QVWDU_isScaleDevice(const QVDevice& device);
bool QVWDU_isBloodPressureDevice(const QVDevice& device);
bool QVWDU_isThirdDevice(const QVDevice& device);

// By device type.
bool QVWDU_isPayCard(const QVDevice& device);
bool QVWDU_isThirdDeviecSleepace(const QVDevice& device);
bool QVWDU_isScalCanOTA(const QVDevice& device);
bool QVWDU_deviceG4Family(const QVDevice& device);
bool QVWDU_isG4(const QVDevice& device);
bool QVWDU_isSupportAlipay(const QVDevice& device);
bool QVWDU_isG6Version200(const QVDevice& device);
bool QVWDU_isKorvaneInterconnectDevice(const QVDevice& device);
bool QVWDU_isCanSetUnit(const QVDevice& device);

// The battery fraction below which the battery counts as low in normal use.
float QVWDU_normoalUsageLowBatteryBorder(const QVDevice& device);

// Battery pictures and texts for a fraction of full charge; nothing while it is being read.
std::string QVWDU_powerLevelImageNameForPowerPersentage(std::optional<double> fraction);
std::string QVWDU_imageNameForChargingState();
// "80%"; the text key of the loading text while there is no value.
std::string QVWDU_powerDescriptionWithPowerPersentage(std::optional<double> fraction);

// The device's picture in the main bundle, by device type.
std::shared_ptr<UIImage> QVWDU_deviceIconImage(const QVDevice& device);
