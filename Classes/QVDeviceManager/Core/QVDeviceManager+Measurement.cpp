/*
 * Turns measurements delivered by the Bluetooth framework into records for the receive queue. The
 * device() entry point picks a handler by type code; the handler rejects unusable readings, stamps
 * the owner and the device on a new record and passes it to queue(), which either saves it or
 * saves it and has it uploaded. Sport states are only logged, and pace samples are dropped. No
 * state is kept here between deliveries: the user is read from the hub each time a record is
 * built.
 */
#include "QVDeviceManager/Core/QVDeviceManager.h"

#include "JXBluetooth/JXBloodPressureMeasurementData.h"
#include "JXBluetooth/JXCaloriesMeasurementData.h"
#include "JXBluetooth/JXDayMeasurementData.h"
#include "JXBluetooth/JXHeartRateMeasurementData.h"
#include "JXBluetooth/JXSleepMeasurementData.h"
#include "JXBluetooth/JXSportMeasurementData.h"
#include "JXBluetooth/JXSportStateMeasurementData.h"
#include "JXBluetooth/JXWeightMeasurementData.h"
#include "QVDeviceManager/Interface/DeviceManager/jxReceiveDataManager.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVDeviceManager/Utils/QVDataUtil.h"

#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

namespace {

using Records = std::vector<std::shared_ptr<QVReceiveData>>;

long long userIdOf(const QVDeviceManager& hub)
{
    return integerValue(hub.currentUserId().value_or(""));
}

// The hub's device behind a record: by the framework's device id, or for scales and monitors,
// which may not know their id yet, by MAC address.
std::shared_ptr<QVDevice> hubDeviceById(const QVDeviceManager& hub, const JXDeviceProtocol& device)
{
    return hub.getDeviceInfo(device.deviceId());
}

// Compares addresses as QVMacAddress values rather than as text, and returns the first known
// device that matches.
std::shared_ptr<QVDevice> hubDeviceByMac(const QVDeviceManager& hub, const JXDeviceProtocol& device)
{
    const QVMacAddress mac(device.mac());
    for (const auto& [id, known] : hub.devices()) {
        if (known && known->macAddress() == mac)
            return known;
    }
    return nullptr;
}

// The record's owner and device; a device the hub does not know leaves the device fields empty.
void stamp(QVReceiveData& record, long long userId, const std::shared_ptr<QVDevice>& device)
{
    // Set before the device is checked, so a record from a device the hub does not know still
    // belongs to the user.
    record.userId = userId;
    if (!device)
        return;
    record.deviceId = device->id().value_or("");
    record.model = device->model().value_or("");
    record.softVer = device->softwareVersion().value_or("");
}

// Without checkNow the records are only saved. The handlers pass false while more packets of the
// same transfer are to come, so the upload waits for the last one.
void queue(const Records& records, QVMeasurementDataType type, long long userId, bool checkNow)
{
    auto manager = jxReceiveDataManager::shareInstance();
    auto dataType = static_cast<unsigned long>(type);
    if (checkNow)
        manager->saveAndUploadWithDataAry(records, dataType, std::to_string(userId));
    else
        manager->saveWithDataAry(records, dataType);
}

// A device's time in seconds as milliseconds; none when they do not fit, as from a device whose
// clock is broken: such a time names no moment the server could keep.
std::optional<long long> millisecondsOf(std::int64_t seconds, const char* kind)
{
    long long milliseconds = 0;
    // The built-in reports an overflow instead of letting the product wrap: 1700000000 s gives
    // 1700000000000 ms, while a count near the 64-bit limit gives none.
    if (__builtin_mul_overflow(seconds, 1000, &milliseconds)) {
        QVDataUtil::log2file("%@ at %@ s dropped: its time has no milliseconds", kind, seconds);
        return std::nullopt;
    }
    return milliseconds;
}

// The integer value of a device's speed; 0, unknown, when it has none (not a number, or beyond
// any integer).
long long integerSpeedOf(double speed)
{
    // The fraction is cut off, not rounded: 3.7 becomes 3.
    return truncatedInteger(speed).value_or(0);
}

// A measured quantity; 0, unknown, when it is no number or beyond its record's type. JSON has no
// such numbers: the queue would read them back as 0 anyway.
double measuredOf(double value)
{
    return std::isfinite(value) ? value : 0;
}

float measuredFloatOf(double value)
{
    // The range is tested before the cast, because converting a double beyond float's range is
    // undefined. So 1e39, above the float limit of about 3.4e38, becomes 0, and 250.5 stays as it
    // is.
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value) : 0;
}

// A device's count; a negative one counts nothing and is left unknown, as 0.
unsigned long countOf(int count)
{
    // Without the test, -1 would turn into the largest unsigned long.
    return count < 0 ? 0 : static_cast<unsigned long>(count);
}

template<typename Data>
const Data& as(const JXMeasurementData& data)
{
    return static_cast<const Data&>(data);
}

void handlerWithDayData(const QVDeviceManager& hub, const JXDayMeasurementData& data, const JXDeviceProtocol& device)
{
    if (data.contentDatas.empty())
        return;
    auto userId = userIdOf(hub);
    // Day records take their id and firmware version from the live device rather than from the
    // hub's, so both are filled in even for a device the hub does not know.
    auto softVer = stringForKey(device.deviceInfo(), kJXBluetoothDeviceInfoKeySoftwareVersion).value_or("");
    auto deviceId = device.deviceId();
    Records records;
    records.reserve(data.contentDatas.size());
    for (const auto& item : data.contentDatas) {
        auto measurementTime = millisecondsOf(item.utc, "day activity");
        // An item with an impossible time drops only itself; the rest of the packet is still
        // queued.
        if (!measurementTime)
            continue;
        auto record = std::make_shared<WalkingData>();
        record->step = countOf(item.step);
        record->calories = measuredOf(item.calories);
        record->distance = static_cast<std::uint16_t>(item.distance);
        record->deviceId = deviceId;
        record->userId = userId;
        record->measurementTime = *measurementTime;
        record->softVer = softVer;
        records.push_back(std::move(record));
    }
    // Each item may have been dropped above, and an empty batch is not queued.
    if (!records.empty())
        queue(records, QVMeasurementDataType::Steps, userId, true);
}

void handlerWithSleepData(const QVDeviceManager& hub, const JXSleepMeasurementData& data, const JXDeviceProtocol& device)
{
    if (data.levelSet.empty())
        return;
    auto record = std::make_shared<SleepingData>();
    stamp(*record, userIdOf(hub), hubDeviceById(hub, device));
    // The time is copied without conversion, unlike the day records, whose times are turned into
    // milliseconds.
    record->measurementTime = data.utc;
    record->restCount = data.reside;
    record->statusList.assign(data.levelSet.begin(), data.levelSet.end());
    // This counts the levels in the present packet, while restCount above carries the device's own
    // reside value.
    record->currentCount = static_cast<long>(data.levelSet.size());
    record->utcoffset = data.utcOffset;
    record->createTime = static_cast<long long>(std::time(nullptr));
    queue({ record }, QVMeasurementDataType::Sleep, record->userId, true);
}

void handlerWithHrData(const QVDeviceManager& hub, const JXHeartRateMeasurementData& data, const JXDeviceProtocol& device)
{
    if (data.heartRates.empty())
        return;
    auto record = std::make_shared<HeartRateData>();
    stamp(*record, userIdOf(hub), hubDeviceById(hub, device));
    // Only the device id of the hub's device goes with a heart-rate record.
    record->model.clear();
    record->softVer.clear();
    record->heartRateList.assign(data.heartRates.begin(), data.heartRates.end());
    record->measurementDate = data.utc;
    record->utcoffset = data.utcOffset;
    record->srcData = std::string(data.srcData.view());
    // Two type codes share this handler, and this test alone decides which of the two heart-rate
    // queues the record goes to.
    bool sport = data.measurementDataType == static_cast<unsigned>(JXMeasurementDataType::SportModeHeartRate);
    // The device has more packets of this transfer while reside is above 0.
    queue({ record }, sport ? QVMeasurementDataType::SportHeartRate : QVMeasurementDataType::HeartRate, record->userId, data.reside == 0);
}

void handlerWithSportCaloriesData(const QVDeviceManager& hub, const JXCaloriesMeasurementData& data, const JXDeviceProtocol& device)
{
    if (data.calories.empty())
        return;
    auto record = std::make_shared<RunningCaloriesData>();
    stamp(*record, userIdOf(hub), hubDeviceById(hub, device));
    // As with heart rate, only the device id is kept from the stamp.
    record->model.clear();
    record->softVer.clear();
    record->measurementTime = data.utc;
    record->utcoffset = data.utcOffset;
    record->calorieList.assign(data.calories.begin(), data.calories.end());
    record->currentCount = static_cast<long>(data.calories.size());
    // Both kinds of calories go into the same queue, so this field is what tells them apart: 1 for
    // SportModeCalories, 0 for SportCalories.
    record->type = data.measurementDataType == static_cast<unsigned>(JXMeasurementDataType::SportModeCalories) ? 1 : 0;
    record->subMode = static_cast<unsigned long>(data.subMode);
    record->sportMode = static_cast<unsigned long>(data.sportMode);
    // The upload is asked for only with the last packet: a transfer arriving with reside 2, 1 and
    // 0 is saved three times and uploaded on the third.
    queue({ record }, QVMeasurementDataType::SportCalories, record->userId, data.reside == 0);
}

void handlerWithSportData(const QVDeviceManager& hub, const JXSportMeasurementData& data, const JXDeviceProtocol& device)
{
    auto record = std::make_shared<QVBaseSportData>();
    stamp(*record, userIdOf(hub), hubDeviceById(hub, device));
    record->exerciseType = QVDeviceManager::exerciseTypeWithSportMode(data.sportMode);
    record->sportSubMode = data.subMode;
    record->sportMode = data.sportMode;
    // Both speeds lose their fraction before they are stored: 12.9 is kept as 12, and a value that
    // is not a number as 0.
    record->maxSpeed = static_cast<double>(integerSpeedOf(data.maxSpeed));
    record->avgSpeed = static_cast<float>(integerSpeedOf(data.avgSpeed));
    record->startTime = data.start;
    record->endTime = data.end;
    record->exerciseTime = data.sportTime;
    record->calories = measuredFloatOf(data.calories);
    record->maxHeartRate = data.maxHr;
    record->avgHeartRate = data.avgHr;
    record->avgSportFrequency = data.avgStepFreq;
    record->maxSportFrequency = data.maxStepFreq;
    record->distance = measuredOf(data.distance);
    record->totalStep = data.step;
    queue({ record }, QVMeasurementDataType::Sport, record->userId, true);
}

void handlerWithSportState(QVDeviceManager& hub, const JXSportStateMeasurementData& data, const JXDeviceProtocol& device)
{
    auto record = std::make_shared<SportStateData>();
    stamp(*record, userIdOf(hub), hubDeviceById(hub, device));
    record->state = data.sportStatus;
    record->type = static_cast<unsigned long>(data.sportMode);
    record->functionTest = static_cast<unsigned long>(data.function);
    // A live state is never queued; the listeners have no call for it, so it goes to the log.
    hub.runBlockInIsolationQueue([record] {
        QVDataUtil::log2file("sport state %@ mode %@ function %@ of device %@", record->state, record->type, record->functionTest, record->deviceId);
    });
}

void handlerWithWeightData(const QVDeviceManager& hub, const JXWeightMeasurementData& data, const JXDeviceProtocol& device)
{
    // Checked before a record is built: here the whole weighing is dropped, whereas a sport record
    // with a bad calorie value is kept with 0 in its place.
    if (!std::isfinite(data.weightValue)) {
        QVDataUtil::log2file("weighing at %@ s dropped: its weight is no number", data.utc);
        return;
    }
    auto measurementDate = millisecondsOf(data.utc, "weighing");
    if (!measurementDate)
        return;
    auto record = std::make_shared<WeightData>();
    stamp(*record, userIdOf(hub), hubDeviceByMac(hub, device));
    record->measurementDate = *measurementDate;
    record->resistance50K = data.impedanceValue;
    record->weight = data.weightValue;
    record->deviceUserNo = data.userNumber;
    queue({ record }, QVMeasurementDataType::Weight, record->userId, true);
}

void handlerWithBpData(const QVDeviceManager& hub, const JXBloodPressureMeasurementData& data, const JXDeviceProtocol& device)
{
    // A reading that lacks either pressure is dropped whole, pulse included: 120 over 0 is not
    // queued.
    if (data.systolic == 0 || data.diastolic == 0)
        return;
    auto measurementDate = millisecondsOf(data.utc, "blood-pressure reading");
    if (!measurementDate)
        return;
    auto record = std::make_shared<QVBloodPressureData>();
    stamp(*record, userIdOf(hub), hubDeviceByMac(hub, device));
    record->measurementDate = *measurementDate;
    record->systolicPressure = data.systolic;
    record->diastolicPressure = data.diastolic;
    record->userNo = data.userID;
    record->heartRate = data.pulseRate;
    record->movementError = data.irregularPulseDetection;
    queue({ record }, QVMeasurementDataType::BloodPressure, record->userId, true);
}

}

void QVDeviceManager::device(const std::shared_ptr<JXDeviceProtocol>& device, const std::shared_ptr<JXMeasurementData>& data)
{
    if (!device || !data)
        return;
    // The framework builds the subclass that belongs to each code it knows; a code it does not
    // know arrives as the base class, so the cast is checked.
    switch (static_cast<JXMeasurementDataType>(data->measurementDataType)) {
    // In each case a cast that gives null ends the call without a record. A code that is not
    // listed leaves the switch with the same result.
    case JXMeasurementDataType::DayActivity:
    case JXMeasurementDataType::DayActivityTotal:
        if (auto day = std::dynamic_pointer_cast<JXDayMeasurementData>(data))
            handlerWithDayData(*this, *day, *device);
        return;
    case JXMeasurementDataType::Sleep:
        if (auto sleep = std::dynamic_pointer_cast<JXSleepMeasurementData>(data))
            handlerWithSleepData(*this, *sleep, *device);
        return;
    case JXMeasurementDataType::HeartRate:
    case JXMeasurementDataType::SportModeHeartRate:
        if (auto heartRate = std::dynamic_pointer_cast<JXHeartRateMeasurementData>(data))
            handlerWithHrData(*this, *heartRate, *device);
        return;
    case JXMeasurementDataType::SportRecord:
    case JXMeasurementDataType::SportModeRecord:
        if (auto sport = std::dynamic_pointer_cast<JXSportMeasurementData>(data))
            handlerWithSportData(*this, *sport, *device);
        return;
    case JXMeasurementDataType::SportCalories:
    case JXMeasurementDataType::SportModeCalories:
        if (auto calories = std::dynamic_pointer_cast<JXCaloriesMeasurementData>(data))
            handlerWithSportCaloriesData(*this, *calories, *device);
        return;
    case JXMeasurementDataType::SportModeState:
        if (auto state = std::dynamic_pointer_cast<JXSportStateMeasurementData>(data))
            handlerWithSportState(*this, *state, *device);
        return;
    case JXMeasurementDataType::SportModePace:
        // Pace samples are accepted and not kept.
        return;
    case JXMeasurementDataType::Weight:
        if (auto weight = std::dynamic_pointer_cast<JXWeightMeasurementData>(data))
            handlerWithWeightData(*this, *weight, *device);
        return;
    case JXMeasurementDataType::BloodPressure:
        if (auto bloodPressure = std::dynamic_pointer_cast<JXBloodPressureMeasurementData>(data))
            handlerWithBpData(*this, *bloodPressure, *device);
        return;
    }
}

// Modes count from 1 and the table from 0, so mode 1 reads entry 0 and gives 1, mode 7 gives 15
// and mode 20 gives 20. Several modes can share a type: 1, 6 and 17 all give 1, so the mode cannot
// be recovered from the type.
long QVDeviceManager::exerciseTypeWithSportMode(long sportMode)
{
    static constexpr std::array<long, 20> exerciseTypes { 1, 2, 3, 4, 5, 1, 15, 16, 17, 6, 7, 8, 9, 10, 11, 12, 1, 2, 19, 20 };
    // Must come before the index is formed: for mode 0 the subtraction gives -1, which as a size_t
    // would point far outside the table.
    if (sportMode < 1 || sportMode > 20)
        return 0;
    return exerciseTypes[static_cast<std::size_t>(sportMode - 1)];
}
