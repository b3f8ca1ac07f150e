/*
 * Gives each new measurement record a random id and tells YYModel which fields of each record type
 * pass to and from JSON. Constructing a record also registers the framework's model descriptions,
 * which lets code holding only a QVReceiveData write the subclass's fields. Each record subclass
 * inherits the base description and then adds its own fields, while QVTimeState stands alone as a
 * part of the sport record. The quoted names are the JSON keys, so renaming one also affects text
 * that was stored under the old name.
 */
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include "QVDeviceManager/QVDeviceManagerClasses.h"
#include "YYModel/NSObject+YYModel.h"
#include "foundation/NSUUID.h"

namespace {

// A fresh UUID's 32 hex digits in lower case, without dashes.
std::string newDataId()
{
    static constexpr char kDigits[] = "0123456789abcdef";
    NSUUID uuid;
    const auto& bytes = uuid.bytes();
    // Two characters per byte: the UUID's 16 bytes give the 32 characters. The string is sized up
    // front because the loop writes by index.
    std::string dataId(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // High half first, then low: the byte 0x3F becomes "3" and "f".
        dataId[2 * i] = kDigits[bytes[i] >> 4];
        dataId[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    return dataId;
}

}

QVReceiveData::QVReceiveData()
    : dataId(newDataId())
{
    // A record is written through its base class, which finds the subclass's description by type:
    // every description exists before the first record does.
    registerQVDeviceManagerClasses();
}

void yy_modelDescribe(YYModelClass<QVReceiveData>& model)
{
    // Reading JSON that holds a dataId replaces the one the constructor drew, so a record restored
    // from its text keeps its identity.
    model.property("dataId", &QVReceiveData::dataId);
    model.property("userId", &QVReceiveData::userId);
    model.property("deviceId", &QVReceiveData::deviceId);
    model.property("softVer", &QVReceiveData::softVer);
    model.property("model", &QVReceiveData::model);
}

void yy_modelDescribe(YYModelClass<WalkingData>& model)
{
    // Brings in the five base fields. Without this line the JSON would have the step values but no
    // dataId, user or device.
    model.inherit<QVReceiveData>();
    model.property("step", &WalkingData::step);
    model.property("calories", &WalkingData::calories);
    model.property("distance", &WalkingData::distance);
    model.property("measurementTime", &WalkingData::measurementTime);
}

void yy_modelDescribe(YYModelClass<SleepingData>& model)
{
    model.inherit<QVReceiveData>();
    model.property("restCount", &SleepingData::restCount);
    model.property("utcoffset", &SleepingData::utcoffset);
    model.property("statusList", &SleepingData::statusList);
    model.property("currentCount", &SleepingData::currentCount);
    model.property("measurementTime", &SleepingData::measurementTime);
    model.property("createTime", &SleepingData::createTime);
}

void yy_modelDescribe(YYModelClass<HeartRateData>& model)
{
    model.inherit<QVReceiveData>();
    model.property("measurementDate", &HeartRateData::measurementDate);
    model.property("utcoffset", &HeartRateData::utcoffset);
    model.property("heartRateList", &HeartRateData::heartRateList);
    model.property("srcData", &HeartRateData::srcData);
    // The blacklist overrides the srcData line above: YYModel skips the field in both directions,
    // so the raw bytes are not written and a record read back has srcData empty.
    model.modelPropertyBlacklist({ "srcData" });
}

// Not a QVReceiveData, so there is nothing to inherit. The description is needed because these
// objects are elements of a sport record's timeStates.
void yy_modelDescribe(YYModelClass<QVTimeState>& model)
{
    model.property("pauseUtc", &QVTimeState::pauseUtc);
    model.property("reStartUtc", &QVTimeState::reStartUtc);
}

void yy_modelDescribe(YYModelClass<QVBaseSportData>& model)
{
    model.inherit<QVReceiveData>();
    model.property("exerciseType", &QVBaseSportData::exerciseType);
    model.property("sportSubMode", &QVBaseSportData::sportSubMode);
    model.property("sportMode", &QVBaseSportData::sportMode);
    model.property("startTime", &QVBaseSportData::startTime);
    model.property("endTime", &QVBaseSportData::endTime);
    model.property("exerciseTime", &QVBaseSportData::exerciseTime);
    model.property("calories", &QVBaseSportData::calories);
    model.property("maxHeartRate", &QVBaseSportData::maxHeartRate);
    model.property("avgHeartRate", &QVBaseSportData::avgHeartRate);
    model.property("avgSportFrequency", &QVBaseSportData::avgSportFrequency);
    model.property("maxSportFrequency", &QVBaseSportData::maxSportFrequency);
    model.property("maxSpeed", &QVBaseSportData::maxSpeed);
    model.property("avgSpeed", &QVBaseSportData::avgSpeed);
    model.property("distance", &QVBaseSportData::distance);
    model.property("totalStep", &QVBaseSportData::totalStep);
    // A list of objects, not numbers: each element is mapped through the QVTimeState description
    // and becomes a dictionary of its own.
    model.property("timeStates", &QVBaseSportData::timeStates);
}

void yy_modelDescribe(YYModelClass<RunningCaloriesData>& model)
{
    model.inherit<QVReceiveData>();
    model.property("type", &RunningCaloriesData::type);
    model.property("sportMode", &RunningCaloriesData::sportMode);
    // The key is "subMode" here but "sportSubMode" in QVBaseSportData, so the two records can't be
    // read by the same key.
    model.property("subMode", &RunningCaloriesData::subMode);
    model.property("utcoffset", &RunningCaloriesData::utcoffset);
    model.property("calorieList", &RunningCaloriesData::calorieList);
    model.property("currentCount", &RunningCaloriesData::currentCount);
    model.property("measurementTime", &RunningCaloriesData::measurementTime);
}

void yy_modelDescribe(YYModelClass<WeightData>& model)
{
    model.inherit<QVReceiveData>();
    model.property("weight", &WeightData::weight);
    // The weight upload sends this same value as "measurementTime"; the key here applies only to
    // the record's own JSON.
    model.property("measurementDate", &WeightData::measurementDate);
    model.property("deviceUserNo", &WeightData::deviceUserNo);
    // Written with a capital K here, while the weight upload uses "resistance50k". Keys are
    // case-sensitive, so the two forms are not interchangeable.
    model.property("resistance50K", &WeightData::resistance50K);
}

void yy_modelDescribe(YYModelClass<QVBloodPressureData>& model)
{
    model.inherit<QVReceiveData>();
    model.property("measurementDate", &QVBloodPressureData::measurementDate);
    model.property("systolicPressure", &QVBloodPressureData::systolicPressure);
    model.property("diastolicPressure", &QVBloodPressureData::diastolicPressure);
    model.property("heartRate", &QVBloodPressureData::heartRate);
    // The blood-pressure record says "userNo" where the weight record says "deviceUserNo".
    model.property("userNo", &QVBloodPressureData::userNo);
    model.property("movementError", &QVBloodPressureData::movementError);
    model.property("remark", &QVBloodPressureData::remark);
    model.property("temperature", &QVBloodPressureData::temperature);
}

void yy_modelDescribe(YYModelClass<SportStateData>& model)
{
    model.inherit<QVReceiveData>();
    model.property("functionTest", &SportStateData::functionTest);
    model.property("state", &SportStateData::state);
    model.property("type", &SportStateData::type);
}
