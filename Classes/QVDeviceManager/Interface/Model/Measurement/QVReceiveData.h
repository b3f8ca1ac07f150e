/*
 * Declares the measurement records, which share a base holding the record's id, user and device,
 * and the numbers of the queues they wait in. The records are plain data with zero or empty
 * defaults, filled in field by field and turned into JSON through the yy_modelDescribe overloads
 * at the end. Time units differ by type: steps, weight and blood pressure use milliseconds, sleep
 * and heart rate use seconds, so a time must be converted before it is compared across them.
 */
#pragma once

#include "YYModel/YYModelClass.h"
#include "runtime/NSObject.h"

#include <cstdint>
#include <string>
#include <vector>

// The upload queue a record waits in.
enum class QVMeasurementDataType : unsigned {
    Steps = 1,
    Sleep = 2,
    HeartRate = 3,
    // The numbers have gaps: 4 and 6 name no queue here, so don't loop over the range or use a
    // value as an array index.
    Sport = 5,
    SportHeartRate = 7,
    SportCalories = 8,
    Weight = 9,
    BloodPressure = 10,
};

// One measurement in the framework's own form; its JSON text is what the queue stores.
class QVReceiveData : public NSObject {
public:
    // A new record gets a fresh 32-character lower-case hexadecimal dataId.
    QVReceiveData();

    std::string dataId;
    long long userId { 0 };
    std::string deviceId;
    std::string softVer;
    std::string model;
};

class WalkingData : public QVReceiveData {
public:
    unsigned long step { 0 };
    double calories { 0 };
    // Holds at most 65535; a larger value wraps on assignment, so 65536 is stored as 0.
    std::uint16_t distance { 0 };
    long long measurementTime { 0 }; // ms since 1970
};

class SleepingData : public QVReceiveData {
public:
    long restCount { 0 };
    long utcoffset { 0 };
    std::vector<long> statusList;
    long currentCount { 0 };
    long long measurementTime { 0 }; // s since 1970
    long long createTime { 0 }; // s since 1970
};

class HeartRateData : public QVReceiveData {
public:
    long long measurementDate { 0 }; // s since 1970 of the first sample
    long utcoffset { 0 }; // spacing of the samples in seconds
    // Sample i belongs to measurementDate + i * utcoffset: with a start of 1000 and a spacing of
    // 60, the third sample is at 1120.
    std::vector<long> heartRateList;
    std::string srcData; // the device's raw bytes; never sent
};

// An element of a sport record's timeStates, not a record itself, so it has no dataId.
struct QVTimeState {
    unsigned long pauseUtc { 0 };
    unsigned long reStartUtc { 0 };
};

class QVBaseSportData : public QVReceiveData {
public:
    long exerciseType { 0 };
    long sportSubMode { 0 };
    long sportMode { 0 };
    long long startTime { 0 };
    long long endTime { 0 };
    long exerciseTime { 0 };
    double calories { 0 };
    long maxHeartRate { 0 };
    long avgHeartRate { 0 };
    long avgSportFrequency { 0 };
    long maxSportFrequency { 0 };
    double maxSpeed { 0 };
    // A float, while maxSpeed is a double: 0.1 stored in both does not compare equal.
    float avgSpeed { 0 };
    double distance { 0 };
    long totalStep { 0 };
    std::vector<QVTimeState> timeStates;
};

class RunningCaloriesData : public QVReceiveData {
public:
    unsigned long type { 0 };
    unsigned long sportMode { 0 };
    unsigned long subMode { 0 };
    long utcoffset { 0 };
    std::vector<double> calorieList;
    long currentCount { 0 };
    long long measurementTime { 0 };
};

class WeightData : public QVReceiveData {
public:
    double weight { 0 };
    long long measurementDate { 0 }; // ms since 1970
    long deviceUserNo { 0 };
    double resistance50K { 0 };
};

class QVBloodPressureData : public QVReceiveData {
public:
    long long measurementDate { 0 }; // ms since 1970
    long systolicPressure { 0 };
    long diastolicPressure { 0 };
    long heartRate { 0 };
    long userNo { 0 };
    long movementError { 0 };
    std::string remark;
    double temperature { 0 };
};

// Unlike the other records here, it has no time field of its own.
class SportStateData : public QVReceiveData {
public:
    unsigned long functionTest { 0 };
    long state { 0 };
    unsigned long type { 0 };
};

// One overload per mapped type. A new field must also be added to its type's overload, or it is
// neither written to JSON nor read from it.
void yy_modelDescribe(YYModelClass<QVReceiveData>& model);
void yy_modelDescribe(YYModelClass<WalkingData>& model);
void yy_modelDescribe(YYModelClass<SleepingData>& model);
void yy_modelDescribe(YYModelClass<HeartRateData>& model);
void yy_modelDescribe(YYModelClass<QVTimeState>& model);
void yy_modelDescribe(YYModelClass<QVBaseSportData>& model);
void yy_modelDescribe(YYModelClass<RunningCaloriesData>& model);
void yy_modelDescribe(YYModelClass<WeightData>& model);
void yy_modelDescribe(YYModelClass<QVBloodPressureData>& model);
void yy_modelDescribe(YYModelClass<SportStateData>& model);
