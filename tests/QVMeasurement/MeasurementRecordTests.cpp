/*
 * Checks that measurement records get distinct dataids of 32 lowercase hex digits and survive the
 * trip to JSON text and back, including subclass fields written through a base reference, while
 * raw source bytes stay out of the JSON.
 */
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"

#include "YYModel/NSObject+YYModel.h"

#include <gtest/gtest.h>

#include <regex>

TEST(QVReceiveData, EveryRecordGetsItsOwnHexDataId)
{
    WalkingData first;
    QVBloodPressureData second;
    const std::regex hex32("[0-9a-f]{32}");
    EXPECT_TRUE(std::regex_match(first.dataId, hex32)) << first.dataId;
    EXPECT_TRUE(std::regex_match(second.dataId, hex32)) << second.dataId;
    EXPECT_NE(first.dataId, second.dataId);
}

TEST(QVReceiveData, RecordsRoundTripThroughTheirJsonText)
{
    QVBaseSportData sport;
    sport.userId = 42;
    sport.deviceId = "dev-1";
    sport.exerciseType = 3;
    sport.calories = 12.5;
    sport.avgSpeed = 2.25f;
    // Two pairs, so the list's length and the position of an element are both checked: the last
    // value of the second pair, 230, is read back below.
    sport.timeStates = { { 100, 160 }, { 200, 230 } };

    // Written through the base, as the queue does, it keeps the subclass fields.
    const QVReceiveData& asBase = sport;
    auto text = yy_modelToJSONString(asBase);
    ASSERT_TRUE(text);
    auto back = yy_modelWithJSON<QVBaseSportData>(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dataId, sport.dataId);
    EXPECT_EQ(back->userId, 42);
    EXPECT_EQ(back->deviceId, "dev-1");
    EXPECT_EQ(back->exerciseType, 3);
    EXPECT_DOUBLE_EQ(back->calories, 12.5);
    EXPECT_FLOAT_EQ(back->avgSpeed, 2.25f);
    ASSERT_EQ(back->timeStates.size(), 2u);
    EXPECT_EQ(back->timeStates[1].reStartUtc, 230u);
}

TEST(QVReceiveData, RawHeartRateBytesAreNeverWritten)
{
    HeartRateData heartRate;
    heartRate.heartRateList = { 60, 62 };
    // Filled on purpose: the missing key then shows that the field is skipped even when it holds
    // something.
    heartRate.srcData = std::string("\x01\x02", 2);
    Value json = yy_modelToJSONObject(heartRate);
    EXPECT_FALSE(json.contains("srcData"));
    EXPECT_EQ(json["heartRateList"], Value::array({ 60, 62 }));
}
