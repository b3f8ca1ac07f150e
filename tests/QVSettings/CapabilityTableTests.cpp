/*
 * Pins the lookup tables that decide which settings, screen pages, recordings and functions a
 * device model offers. A model code and firmware version are resolved to a number, and that number
 * selects a list. The QVWDU_ functions answer for a device type or a QVDevice, QVDeviceConstants
 * works on plain strings and numbers, and the qv_ functions answer for a stored row. Lists are
 * compared as vectors, so their order is part of what is fixed. Tests that need rows use the
 * fixture, which opens a store first and cleans it up afterwards.
 */
#include "QVDeviceManager/ConstantConversion/Device+Fuction.h"
#include "QVDeviceManager/ConstantConversion/QVDevice+QVWDeviceCapability.h"
#include "QVDeviceManager/ConstantConversion/QVDevice+QVWDeviceUtility.h"
#include "QVDeviceManager/ConstantConversion/QVDeviceConstants.h"
#include "QVDeviceManager/Interface/DB/CoreData/CoreDataManager.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Kinds = std::vector<unsigned>;

// Devices are stored rows of a user's store, told apart by model code and firmware version.
class CapabilityTest : public testing::Test {
protected:
    // Must come before row(), which creates its devices in this store.
    void SetUp() override { CoreDataManager::sharedManager().setDataBase("8"); }
    void TearDown() override { CoreDataManager::sharedManager().cleanUp(); }

    // Leaves a field out altogether when its argument is missing, so a row without a model differs
    // from one with an empty model. Each row gets its own id (device-1, device-2 and so on), so
    // rows of one test are not taken for the same device.
    std::shared_ptr<Device> row(const std::optional<std::string>& model, const std::optional<std::string>& version = std::nullopt)
    {
        Value fields { { "id", "device-" + std::to_string(++m_next) } };
        if (model)
            fields["model"] = *model;
        if (version)
            fields["softwareVersion"] = *version;
        return QVLocalDataHelper::shareInstance().DeviceWithDictionary(fields);
    }
    std::shared_ptr<QVDevice> device(const std::string& model, const std::optional<std::string>& version = std::nullopt)
    {
        return QVDevice::initWithDevice(row(model, version));
    }

private:
    // Incremented before use, so the first id is device-1. The framework builds a new fixture for
    // each test, which restarts the count.
    int m_next { 0 };
};

// Membership only, whatever the position; order is checked separately by comparing whole lists.
bool contains(const Kinds& kinds, unsigned kind)
{
    return std::ranges::find(kinds, kind) != kinds.end();
}

} // namespace

TEST(CapabilityTables, SettingKindsByDeviceTypeAndVersion)
{
    struct Case {
        int type;
        long long version;
        Kinds kinds;
    };
    // Neighbouring rows sit on both sides of a firmware limit. Type 6 gains kind 18 at 827 but not
    // at 826, and type 17 has kind 2 at 199 and kind 4 in its place at 200. A version of -1 falls
    // below either limit and gives the older list.
    const Case cases[] = {
        { 4, 0, { 0, 6 } },
        { 5, 900, { 0, 6 } },
        { 6, 826, { 0, 7, 6, 1 } },
        { 6, 827, { 0, 7, 6, 1, 18 } },
        { 7, -1, { 0, 7, 6, 1 } },
        { 7, 1000, { 0, 7, 6, 1, 18 } },
        { 8, 0, { 18, 0, 9, 7, 6, 2, 12, 13, 14 } },
        { 9, 0, { 18, 0, 9, 7, 6, 5, 12, 13, 14 } },
        { 10, 0, { 18, 0, 9, 7, 6, 2, 12, 13, 14 } },
        { 11, 0, { 18, 19, 0, 9, 7, 6, 2, 14, 15, 16, 17 } },
        { 12, 0, { 0, 9, 7, 6, 2, 12, 13, 14 } },
        { 13, 0, { 6, 0, 7, 17 } },
        { 14, 0, { 18, 19, 0, 9, 7, 6, 3, 20, 14, 15, 16, 17 } },
        { 15, 0, { 0, 9, 7, 6, 2, 16, 17 } },
        { 16, 0, { 9, 8, 6, 1, 16, 17, 19, 22, 14 } },
        { 17, 199, { 18, 19, 0, 10, 11, 7, 6, 2, 20, 14, 15, 16, 17 } },
        { 17, 200, { 18, 19, 0, 10, 11, 7, 6, 4, 20, 14, 15, 16, 17 } },
        { 18, -1, { 18, 19, 0, 10, 11, 7, 6, 2, 20, 14, 15, 16, 17 } },
        { 19, 300, { 18, 19, 0, 10, 11, 7, 6, 4, 20, 14, 15, 16, 17 } },
        { 38, 0, { 21 } },
        { 39, 0, { 21 } },
        { 41, 0, { 21 } },
        { 42, 0, { 21 } },
        { 43, 0, { 21 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVWDU_supportedDeviceSettingsForDeviceType(c.type, c.version), c.kinds) << c.type << " at " << c.version;
    // Types without a table give an empty list rather than a default. 37, 40 and 44 lie directly
    // beside types that do have one, so a range check that is too wide would show here.
    for (int type : { -1, 0, 1, 2, 3, 20, 25, 30, 37, 40, 44, 100 })
        EXPECT_TRUE(QVWDU_supportedDeviceSettingsForDeviceType(type, 900).empty()) << type;
}

// A device answers from its own type and version integer ("V827" is 827); each named
// predicate asks for its kind.
TEST_F(CapabilityTest, DevicePredicatesFollowTheTableOfItsTypeAndVersion)
{
    using Predicate = bool (*)(const QVDevice&);
    struct Named {
        unsigned kind;
        Predicate predicate;
    };
    // Pairs each kind with the function that asks for it. Kinds with no function in this list are
    // asked by number further down, and together the two loops cover 0 to 22.
    const Named predicates[] = {
        { 0, QVWDU_isDeviceSupportAlarmSetting },
        { 1, QVWDU_isDeviceSupportMixedMessageRemind },
        { 2, QVWDU_isDeviceSupportSplitedMessageRemind },
        { 6, QVWDU_isDeviceSupportCallRemind },
        { 7, QVWDU_isDeviceSupportLongSitRemind },
        { 9, QVWDU_isDeviceSupportNightModeSetting },
        { 12, QVWDU_isDeviceSupportWearStateModeSetting },
        { 13, QVWDU_isDeviceSupportScreenDirectionSetting },
        { 14, QVWDU_isDeviceSupportScreenContentSetting },
        { 15, QVWDU_isDeviceSupportDialModeSetting },
        { 16, QVWDU_isDeviceSupportWwatherDataSetting },
        { 17, QVWDU_isDeviceSupportActivityTargetSetting },
        { 18, QVWDU_isDeviceSupportHeartrateSetting },
        { 19, QVWDU_isDeviceSupportHeartrateAlarmSetting },
    };
    struct Case {
        std::string model;
        std::optional<std::string> version;
        Kinds kinds;
    };
    // Links model codes to the lists of the previous test: QV657 changes between V826 and V827,
    // and without a version it gets the older list. Known codes such as QV612 can have no settings
    // at all, just like an unknown code.
    const Case cases[] = {
        { "QV657", "V826", { 0, 7, 6, 1 } },
        { "QV657", "V827", { 0, 7, 6, 1, 18 } },
        { "QV657-B", std::nullopt, { 0, 7, 6, 1 } },
        { "QV608", "V60", { 0, 6 } },
        { "QV683-F", "V10", { 18, 0, 9, 7, 6, 5, 12, 13, 14 } },
        { "QV668", "V1", { 9, 8, 6, 1, 16, 17, 19, 22, 14 } },
        { "QV695-B", "V199", { 18, 19, 0, 10, 11, 7, 6, 2, 20, 14, 15, 16, 17 } },
        { "QV695-B3", "V200", { 18, 19, 0, 10, 11, 7, 6, 4, 20, 14, 15, 16, 17 } },
        { "QV932-H", "V1", { 21 } },
        { "QV612", "V1", {} },
        { "QV318-C", "V1", {} },
        { "unknown", "V900", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model + " " + c.version.value_or("(no version)"));
        auto band = device(c.model, c.version);
        EXPECT_EQ(QVWDU_supportedDeviceSettings(*band), c.kinds);
        for (const auto& named : predicates)
            EXPECT_EQ(named.predicate(*band), contains(c.kinds, named.kind)) << "kind " << named.kind;
        for (unsigned kind : { 3u, 4u, 5u, 8u, 10u, 11u, 20u, 21u, 22u })
            EXPECT_EQ(QVWDU_isDeviceSupportSettingType(*band, kind), contains(c.kinds, kind)) << "kind " << kind;
    }
}

TEST_F(CapabilityTest, ScreenPagesByTypeAndVersion)
{
    struct Case {
        std::string model;
        std::optional<std::string> version;
        Kinds pages;
    };
    // Pages are added as firmware advances: V46 has five, V47 adds page 5, and V61 adds page 14,
    // which V60 still lacks. No version means the first five. Setting kind 14 does not imply
    // pages: QV695-B lists it at V199 in the test above, but has none here at V900.
    const Case cases[] = {
        { "QV683", "V46", { 0, 1, 4, 3, 2 } },
        { "QV683-F", "V47", { 0, 1, 4, 3, 2, 5 } },
        { "QV683-F", "V60", { 0, 1, 4, 3, 2, 5 } },
        { "QV671", "V61", { 0, 1, 4, 3, 2, 5, 14 } },
        { "QV671", std::nullopt, { 0, 1, 4, 3, 2 } },
        { "QV625-B", "V1", { 0, 11, 4, 5, 6, 12, 13, 14 } },
        { "QV649", "V99", { 0, 1, 2, 3 } },
        { "QV690-B", "V99", {} },
        { "QV616-B", "V1", { 0, 11, 4, 5, 6, 7, 8, 9, 18, 19, 20, 21, 22, 23, 12, 13, 14 } },
        { "QV657", "V900", {} },
        { "QV695-B", "V900", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVWDU_supportedScreenContent(*device(c.model, c.version)), c.pages) << c.model << " " << c.version.value_or("");
}

TEST_F(CapabilityTest, RecordingsByDeviceType)
{
    struct Case {
        std::string model;
        std::optional<std::string> version;
        // The values in the rows below are positional and must follow this order.
        bool sleep, heartrate, sport, gps, aerobic, ecg, splashes;
    };
    // Only QV608 is tried with different versions: it has no heart rate recording at V30 and gains
    // it at V60. Sport does not imply GPS (QV649, QV641), and QV695-B7 lacks the aerobic recording
    // that QV695-B and QV695-B3 have.
    const Case cases[] = {
        { "QV612", std::nullopt, true, false, false, false, false, false, false },
        { "QV608", "V30", true, false, false, false, false, false, false },
        { "QV608", "V60", true, true, false, false, false, false, false },
        { "QV657", std::nullopt, true, true, true, true, false, false, false },
        { "QV625-B", std::nullopt, true, true, true, true, false, false, false },
        { "QV649", std::nullopt, true, false, true, false, false, false, false },
        { "QV690-B", std::nullopt, true, false, false, false, false, false, false },
        { "QV616-B", std::nullopt, true, true, true, true, true, false, false },
        { "QV641", std::nullopt, true, true, true, false, false, false, false },
        { "QV668", std::nullopt, true, true, true, true, false, true, true },
        { "QV695-B", std::nullopt, true, true, true, true, true, false, false },
        { "QV695-B3", std::nullopt, true, true, true, true, true, false, false },
        { "QV695-B7", std::nullopt, true, true, true, true, false, false, false },
        { "QV318-C", std::nullopt, false, false, false, false, false, false, false },
        { "QV932-H", std::nullopt, false, false, false, false, false, false, false },
        { "unknown", std::nullopt, false, false, false, false, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model + " " + c.version.value_or(""));
        auto band = device(c.model, c.version);
        EXPECT_EQ(QVWDU_isDeviceSupportSleepRecording(*band), c.sleep);
        EXPECT_EQ(QVWDU_isDeviceSupportHeartrateRecording(*band), c.heartrate);
        EXPECT_EQ(QVWDU_isDeviceSupportSprotRecording(*band), c.sport);
        EXPECT_EQ(QVWDU_isDeviceTypeSupportGPSRecording(*band), c.gps);
        EXPECT_EQ(QVWDU_isDeviceSupportAerobicSport(*band), c.aerobic);
        EXPECT_EQ(QVWDU_isDeviceSupportEcg(*band), c.ecg);
        EXPECT_EQ(QVWDU_isDeviceSupportHMSplashes(*band), c.splashes);
    }
}

TEST(CapabilityTables, DeviceModelsOfTheOlderTables)
{
    struct Case {
        // No model at all and an empty string are separate inputs; both must give 0.
        std::optional<std::string> model;
        std::optional<std::string> version;
        int deviceModel;
    };
    // Codes differ in how strictly they match. QV309-B gives 25 but QV309-BX gives 0, while
    // xQV582-B is accepted despite its leading letter. QV657-B is 7, yet QV657-B2 falls back to 6
    // like plain QV657. QV608 is split by version: 3 up to V27, 4 from V28, 5 at V60, and 3 when
    // the version is missing. A version without a model gives 0.
    const Case cases[] = {
        { "QV612", std::nullopt, 1 },
        { "QV634-X", std::nullopt, 2 },
        { "QV608", "V27", 3 },
        { "QV608", "V28", 4 },
        { "QV608", "V60", 5 },
        { "QV608", std::nullopt, 3 },
        { "QV657-B", std::nullopt, 7 },
        { "QV657-B2", std::nullopt, 6 },
        { "QV657", std::nullopt, 6 },
        { "QV671", std::nullopt, 9 },
        { "QV683-F", std::nullopt, 8 },
        { "QV625-B", std::nullopt, 10 },
        { "QV649", std::nullopt, 11 },
        { "QV690-B", std::nullopt, 12 },
        { "QV616-B", std::nullopt, 13 },
        { "QV641", std::nullopt, 15 },
        { "QV668", std::nullopt, 16 },
        { "QV695-B3", std::nullopt, 14 },
        { "QV932-H", std::nullopt, 36 },
        { "RVX-3274", std::nullopt, 35 },
        { "QV318-C", std::nullopt, 17 },
        { "QV318-CX", std::nullopt, 18 },
        { "QV347-F", std::nullopt, 19 },
        { "QV347", std::nullopt, 18 },
        { "QV329-F", std::nullopt, 20 },
        { "QV329", std::nullopt, 0 },
        { "QV385-B", std::nullopt, 22 },
        { "QV385-F", std::nullopt, 20 },
        { "QV356-B", std::nullopt, 23 },
        { "QV356-F", std::nullopt, 24 },
        { "QV356", std::nullopt, 0 },
        { "QV574-F", std::nullopt, 26 },
        { "QV574-A", std::nullopt, 27 },
        { "QV538", std::nullopt, 29 },
        { "QV538-B", std::nullopt, 28 },
        { "QV521-B", std::nullopt, 30 },
        { "QV597-B", std::nullopt, 31 },
        { "QV563-B", std::nullopt, 32 },
        { "QV309-B", std::nullopt, 25 },
        { "QV309-BX", std::nullopt, 0 },
        { "xQV582-B", std::nullopt, 33 },
        { "QV546-B1", std::nullopt, 34 },
        { "QV999", std::nullopt, 0 },
        { "", std::nullopt, 0 },
        { std::nullopt, "V60", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model.value_or("(none)") + " " + c.version.value_or(""));
        // QV612 on its own would give 1, so a lookup that used this second argument would show up
        // in nearly every row.
        EXPECT_EQ(QVDeviceConstants::deviceModelWithModel(c.model, "QV612", c.version), c.deviceModel) << "the sales model takes no part";
        // The short form has no version to pass, so it can only be compared where the case has
        // none either.
        if (!c.version) {
            EXPECT_EQ(QVDeviceConstants::deviceModelWithModel(c.model), c.deviceModel);
        }
    }
}

TEST(CapabilityTables, FunctionsAndSettingFunctionsByDeviceModel)
{
    struct Case {
        int deviceModel;
        // A set, because functions are only asked for by membership; the setting functions are a
        // vector because their order counts.
        std::set<int> functions;
        std::vector<int> settingFunctions;
    };
    // These numbers are not the setting kinds used earlier. QV608 at V60 has kinds 0 and 6, while
    // as model 5 it has setting functions 0 and 3. Model 3, the same code on older firmware, has
    // none.
    const Case cases[] = {
        { 0, {}, {} },
        { 3, {}, {} },
        { 4, {}, { 0, 3 } },
        { 5, {}, { 0, 3 } },
        { 6, {}, { 0, 4, 3, 1 } },
        { 7, {}, { 0, 4, 3, 1 } },
        { 8, {}, { 14, 0, 5, 4, 3, 2, 8, 9, 10 } },
        { 9, {}, { 14, 0, 5, 4, 3, 2, 8, 9, 10 } },
        { 10, {}, { 14, 15, 0, 5, 4, 3, 2, 10, 11, 12, 13 } },
        { 11, {}, { 0, 5, 4, 3, 2, 8, 9, 10 } },
        { 12, {}, { 3, 0, 4, 13 } },
        { 13, {}, { 14, 15, 0, 5, 4, 3, 2, 16, 10, 11, 12, 13 } },
        { 14, {}, { 14, 15, 0, 6, 7, 4, 3, 2, 16, 10, 11, 12, 13 } },
        { 15, { 12, 13 }, { 0, 5, 4, 3, 2, 12, 13 } },
        { 16, { 3, 4, 5, 12, 13, 15, 17, 18 }, { 17, 12, 13, 3, 4, 5, 15 } },
        { 17, {}, {} },
        { 36, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deviceModel);
        EXPECT_EQ(QVDeviceConstants::functionsByDeviceModel(c.deviceModel), c.functions);
        EXPECT_EQ(QVDeviceConstants::settingFunctionsByDeviceModel(c.deviceModel), c.settingFunctions);
        // Asks for every number from 0 to 20, beyond the largest in the sets (18), so the
        // yes-or-no form must agree with the set on absent functions too.
        for (int function = 0; function <= 20; ++function)
            EXPECT_EQ(QVDeviceConstants::deviceModel(c.deviceModel, function), c.functions.contains(function)) << function;
    }
}

TEST(CapabilityTables, TimeZoneInQuarterHoursFromUTCMinus12)
{
    struct Case {
        int seconds;
        int quarters;
    };
    // The result counts steps of 900 seconds from UTC-12. For UTC+5:45 that is (20700 + 43200) /
    // 900 = 71. Fractions are cut towards zero: 899 seconds past UTC+8 is still 80, and 450
    // seconds before UTC-12 gives 0, not -1. The last row is the largest 32-bit int; adding 43200
    // to it in 32 bits would overflow, yet 2386140 is expected.
    const Case cases[] = {
        { 8 * 3600, 80 },
        { 0, 48 },
        { -12 * 3600, 0 },
        { 14 * 3600, 104 },
        { 5 * 3600 + 45 * 60, 71 },
        { -(3 * 3600 + 30 * 60), 34 },
        { 8 * 3600 + 899, 80 },
        { -12 * 3600 - 450, 0 },
        { -12 * 3600 - 900, -1 },
        { 2147483647, 2386140 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVDeviceConstants::timezoneWithGTMOffset(c.seconds), c.quarters) << c.seconds;
}

TEST_F(CapabilityTest, StoredRowsAnswerFromTheirModel)
{
    struct Case {
        std::optional<std::string> model;
        std::optional<std::string> version;
        int deviceModel;
        int bleProtocol;
    };
    // Models 15 and 16 use protocol 3, the other rows 1, including the row that has neither model
    // nor version.
    const Case cases[] = {
        { "QV641", std::nullopt, 15, 3 },
        { "QV668", "V5", 16, 3 },
        { "QV608", "V60", 5, 1 },
        { "QV612", std::nullopt, 1, 1 },
        { std::nullopt, std::nullopt, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model.value_or("(none)"));
        auto stored = row(c.model, c.version);
        EXPECT_EQ(qv_deviceModel(*stored), c.deviceModel);
        EXPECT_EQ(qv_deviceBleProtocol(*stored), c.bleProtocol);
        // Compared with the tables by model number, so a stored row must give the same answer as a
        // direct lookup.
        EXPECT_EQ(qv_deviceFunctions(*stored), QVDeviceConstants::functionsByDeviceModel(c.deviceModel));
        EXPECT_EQ(qv_deviceSettingFuctions(*stored), QVDeviceConstants::settingFunctionsByDeviceModel(c.deviceModel));
        EXPECT_EQ(qv_deviceTransform(*stored), 0);
    }
    auto ecg = row("QV668");
    // QV668 is model 16, whose set contains 17 but not 16, so mixing up the model number and the
    // function number would fail. QV641 is model 15, which has only 12 and 13.
    EXPECT_TRUE(qv_supportFunction(*ecg, 17));
    EXPECT_FALSE(qv_supportFunction(*ecg, 16));
    EXPECT_FALSE(qv_supportFunction(*row("QV641"), 17));
}
