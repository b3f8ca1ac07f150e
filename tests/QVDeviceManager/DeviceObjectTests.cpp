/*
 * Checks how a QVDevice answers from its two possible sources, a stored Device row and a live
 * Bluetooth object, and how the QVWDU_ functions turn model, version, product code and battery
 * fraction into types, flags, picture names and texts. The fixture opens the store of user 7
 * before a test and closes it afterwards, since the rows under test are inserted into that store.
 * Its helpers build on each other: row inserts, stored wraps the row in a QVDevice, and model adds
 * a model code and version first. The two table tests work on plain values and do without the
 * fixture.
 */
#include "QVDeviceManager/ConstantConversion/QVDevice+QVWDeviceUtility.h"
#include "QVDeviceManager/ConstantConversion/QVDevice+Utility.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"

#include <gtest/gtest.h>

namespace {

// A live device as the Bluetooth framework would report it.
class FakeBlueDevice : public JXDeviceProtocol {
public:
    // The getters below read these fields on every call, so a test can change one after a QVDevice
    // has wrapped the object and see the new value at once.
    std::string m_deviceId { "live-id" };
    std::string m_mac { "AA:00:00:00:00:01" };
    std::string m_name { "Live band" };
    std::string m_sn { "SN-LIVE" };
    // Comes out of a QVDevice as blueDeviceType, not as deviceType: the first test expects 1 from
    // the former and 0 from the latter.
    unsigned m_type { 1 };
    int m_rssi { -55 };
    // Source of softwareVersion, hardwareVersion and model for a QVDevice that has no stored row.
    Value m_info { { kJXBluetoothDeviceInfoKeySoftwareVersion, "V105" }, { kJXBluetoothDeviceInfoKeyHardwareVersion, "H2" },
        { kJXBluetoothDeviceInfoKeyModelName, "QV657" } };
    // Optional so that a test can take the reading away. The number is the percentage, the flag is
    // what isChanging reports.
    std::optional<JXBatteryInfo> m_battery { JXBatteryInfo { 64, true } };
    // Differs from 0, the status a QVDevice gives when it has no live object, so the two can be
    // told apart.
    unsigned m_connect { 2 };

    std::string deviceId() const override { return m_deviceId; }
    void setDeviceId(const std::string& deviceId) override { m_deviceId = deviceId; }
    std::string mac() const override { return m_mac; }
    std::string name() const override { return m_name; }
    std::string sn() const override { return m_sn; }
    unsigned deviceType() const override { return m_type; }
    int rssi() const override { return m_rssi; }
    Value deviceInfo() const override { return m_info; }
    std::optional<JXBatteryInfo> batteryInfo() const override { return m_battery; }
    unsigned connectStatus() const override { return m_connect; }
    // The prefix shows that QVDevice passes on the live object's own description when it has no
    // row.
    std::string description() const override { return "live " + m_mac; }
};

class DeviceObjectTest : public testing::Test {
protected:
    void SetUp() override { CoreDataManager::sharedManager().setDataBase("7"); }
    void TearDown() override { CoreDataManager::sharedManager().cleanUp(); }

    // Takes the fields by value because it writes its own id into them; an id given by the caller
    // is replaced.
    std::shared_ptr<Device> row(Value fields)
    {
        // The counter runs on across tests. DeviceWithDictionary updates the row of a known id, so
        // a repeated id would bring fields of an earlier case into the new one.
        static int next = 0;
        fields["id"] = "stored-" + std::to_string(++next);
        return QVLocalDataHelper::shareInstance().DeviceWithDictionary(fields);
    }
    std::shared_ptr<QVDevice> stored(Value fields) { return QVDevice::initWithDevice(row(std::move(fields))); }
    // Builds a stored device of the given model. Without a version the key is left out, so the row
    // has no version at all, which differs from an empty one. A model in the extra fields is
    // overwritten.
    std::shared_ptr<QVDevice> model(const std::string& modelCode, std::optional<std::string> version = std::nullopt, Value fields = Value::object())
    {
        fields["model"] = modelCode;
        if (version)
            fields["softwareVersion"] = *version;
        return stored(std::move(fields));
    }
};

} // namespace

// With no stored row, identity, versions and model come from the live object. What belongs to a
// row falls back: isActive is false, deviceType is 0, and imgUrl and lastDataTime have no value.
TEST_F(DeviceObjectTest, LiveDeviceOnlyAnswersFromTheFramework)
{
    auto live = std::make_shared<FakeBlueDevice>();
    auto device = QVDevice::initWithBlueDevice(live);
    EXPECT_EQ(device->name(), "Live band");
    EXPECT_EQ(device->mac(), "AA:00:00:00:00:01");
    EXPECT_EQ(device->sn(), "SN-LIVE");
    EXPECT_EQ(device->id(), "live-id");
    EXPECT_EQ(device->softwareVersion(), "V105");
    EXPECT_EQ(device->hardwareVersion(), "H2");
    EXPECT_EQ(device->model(), "QV657");
    EXPECT_FALSE(device->isActive());
    EXPECT_EQ(device->deviceType(), 0u);
    EXPECT_EQ(device->blueDeviceType(), 1u);
    EXPECT_EQ(device->batteryPercentage(), 64u);
    EXPECT_TRUE(device->isChanging());
    EXPECT_EQ(device->rssi(), -55);
    EXPECT_EQ(device->connectStatus(), 2u);
    EXPECT_FALSE(device->imgUrl());
    EXPECT_FALSE(device->lastDataTime());
    EXPECT_EQ(device->description(), "live AA:00:00:00:00:01");
    // The live model QV657 leads to type 6, as in the type table below.
    EXPECT_EQ(QVWDU_deviceType(*device), 6) << "tables read the live model";

    // The wrapper holds no copy of the battery: once the live reading is gone, the next call has
    // none. The percentage is then empty, whereas isChanging is a plain false.
    live->m_battery.reset();
    EXPECT_FALSE(device->batteryPercentage());
    EXPECT_FALSE(device->isChanging());
}

// A device that reports more than a full battery (255 is a common "unknown") gives no reading,
// so the screens show none rather than "255%" beside a full icon.
TEST_F(DeviceObjectTest, ABatteryAboveFullIsNoReading)
{
    // Covers both sides of the limit: 100 is still a reading, 101 is not. A reported 0 comes back
    // as a reading of 0, which is not the same as no reading.
    const std::pair<unsigned, std::optional<unsigned>> levels[] = { { 0, 0u }, { 100, 100u }, { 101, std::nullopt }, { 255, std::nullopt } };
    auto live = std::make_shared<FakeBlueDevice>();
    auto device = QVDevice::initWithBlueDevice(live);
    for (auto [reported, read] : levels) {
        live->m_battery = JXBatteryInfo { reported, false };
        EXPECT_EQ(device->batteryPercentage(), read) << reported;
    }
}

TEST_F(DeviceObjectTest, StoredRowOnlyHasNoLiveValues)
{
    // The image field holds a comma-separated list, of which imgUrl gives the first entry. The
    // product code is text in the row and comes out of deviceType as a number, "10" as 10.
    auto device = stored({ { "name", "Scale" }, { "mac", "BB:01" }, { "productTypeCode", "10" }, { "isActive", 1 }, { "imgUrl", "a.png,b.png" },
        { "lastDataTime", 0 }, { "softwareVersion", "V2" }, { "communicationType", 4 } });
    // Without a live object the connection status is 0, while battery and signal strength are
    // empty instead of 0.
    EXPECT_EQ(device->connectStatus(), 0u);
    EXPECT_FALSE(device->batteryPercentage());
    EXPECT_FALSE(device->rssi());
    EXPECT_TRUE(device->isActive());
    EXPECT_EQ(device->imgUrl(), "a.png");
    EXPECT_EQ(device->lastDataTime(), 0) << "a stored 0 is a value, not nothing";
    EXPECT_EQ(device->deviceType(), 10u);
    EXPECT_EQ(device->communicationType(), 4u);
    // No live object is attached, so the 1 is derived from product code 10.
    EXPECT_EQ(device->blueDeviceType(), 1u);
    EXPECT_FALSE(device->hardwareVersion());
}

// When both sources exist, the row decides name, id, serial number and versions even where it has
// no value for them, and battery and connection status come from the live object. The address is
// treated differently, as the second half shows.
TEST_F(DeviceObjectTest, StoredRowWinsOverLiveDeviceExceptForLiveValues)
{
    auto device = stored({ { "mac", "CC:02" }, { "productTypeCode", "4" } });
    device->setBlueDevice(std::make_shared<FakeBlueDevice>());
    EXPECT_EQ(device->name(), "") << "a stored row without a name does not borrow the live one";
    EXPECT_EQ(device->mac(), "CC:02");
    EXPECT_EQ(device->id(), device->device()->id());
    EXPECT_FALSE(device->sn());
    EXPECT_FALSE(device->softwareVersion()) << "versions come from the stored row when there is one";
    EXPECT_EQ(device->batteryPercentage(), 64u);
    EXPECT_EQ(device->connectStatus(), 2u);

    // A row without an address takes the live one, unlike the missing name above, which stays
    // empty.
    auto withoutMac = stored({ { "name", "Band" } });
    withoutMac->setBlueDevice(std::make_shared<FakeBlueDevice>());
    EXPECT_EQ(withoutMac->mac(), "AA:00:00:00:00:01");
}

TEST_F(DeviceObjectTest, BlueDeviceTypeFromStoredProductCode)
{
    // Codes 4 and 10 give 1, codes 1 and 2 give 2, and 8 gives 3. Other numbers and text that is
    // no number give 0.
    const std::pair<const char*, unsigned> cases[] = {
        { "4", 1 }, { "10", 1 }, { "1", 2 }, { "2", 2 }, { "8", 3 }, { "11", 0 }, { "5", 0 }, { "abc", 0 },
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(stored({ { "productTypeCode", code } })->blueDeviceType(), expected) << code;
    // A null row is accepted: the result is still a usable object, with type 0.
    EXPECT_EQ(QVDevice::initWithDevice(nullptr)->blueDeviceType(), 0u);
}

TEST_F(DeviceObjectTest, ProductCodePredicates)
{
    // A code may fit none of the four groups: "3" is false in every column, while "0" counts as a
    // third device together with 11 and 12.
    struct Case {
        const char* code;
        bool band, scale, bloodPressure, third;
    };
    const Case cases[] = {
        { "4", true, false, false, false },
        { "10", true, false, false, false },
        { "1", false, true, false, false },
        { "2", false, true, false, false },
        { "8", false, false, true, false },
        { "11", false, false, false, true },
        { "12", false, false, false, true },
        { "0", false, false, false, true },
        { "3", false, false, false, false },
    };
    for (const Case& c : cases) {
        auto device = stored({ { "productTypeCode", c.code } });
        // Two functions answer the same question for bands, and two for scales; a change to one
        // must be made in the other or they drift apart.
        EXPECT_EQ(QVWDU_isBandDevice(*device), c.band) << c.code;
        EXPECT_EQ(isBandDevice(*device), c.band) << c.code;
        EXPECT_EQ(QVWDU_isScaleDevice(*device), c.scale) << c.code;
        EXPECT_EQ(isScaleDevice(*device), c.scale) << c.code;
        EXPECT_EQ(QVWDU_isBloodPressureDevice(*device), c.bloodPressure) << c.code;
        EXPECT_EQ(QVWDU_isThirdDevice(*device), c.third) << c.code;
    }
}

TEST(DeviceTypeTables, ModelAndVersionGiveTheDeviceType)
{
    struct Case {
        std::optional<std::string> model;
        std::optional<std::string> version;
        // 0 means that no entry matched. A type does not identify one model: QV318-A and QV347-G
        // are both 21, QV329-F and QV385-C both 23.
        int type;
    };
    // QV608 depends on the version: up to V27, or with no number, it is 3, from V28 to V59 it is
    // 4, and at V60 it is 5. Suffixes matter too: QV657-B is 7 but QV657-B2 is 6 like plain QV657,
    // and QV329-F1 is not taken for QV329-F. Matching respects case, so qv612 finds nothing.
    const Case cases[] = {
        // Wristbands, in table order.
        { "QV612", {}, 1 },
        { "QV634-A", {}, 2 },
        { "QV608", {}, 3 },
        { "QV608", "V", 3 },
        { "QV608", "V27", 3 },
        { "QV608", "V28", 4 },
        { "QV608", "V59", 4 },
        { "QV608", "V60", 5 },
        { "QV657-B", {}, 7 },
        { "QV657-B2", {}, 6 },
        { "QV657", {}, 6 },
        { "QV671", {}, 10 },
        { "QV683-F1", {}, 9 },
        { "QV683", {}, 8 },
        { "QV625-B", {}, 11 },
        { "QV649", {}, 12 },
        { "QV690-B", {}, 13 },
        { "QV616-B", {}, 14 },
        { "QV641", {}, 15 },
        { "QV668", {}, 16 },
        { "QV695-B3", {}, 18 },
        { "QV695-B7", {}, 19 },
        { "QV695-B", {}, 17 },
        { "QV932-H", {}, 38 },
        { "RVX-3274", {}, 40 },
        { "07342D", {}, 39 },
        { "QV964-F2", {}, 41 },
        { "QV964-NB", {}, 42 },
        { "QV964-B", {}, 43 },
        { "RD700-1", {}, 44 },
        // Scales, in table order.
        { "QV318-C", {}, 20 },
        { "QV318-A", {}, 21 },
        { "QV347-F", {}, 22 },
        { "QV347-G", {}, 21 },
        { "QV329-F", {}, 23 },
        { "QV329-F1", {}, 0 },
        { "QV385-B", {}, 25 },
        { "QV385-C", {}, 23 },
        { "QV356-B", {}, 26 },
        { "QV356-F", {}, 27 },
        { "QV574-F", {}, 29 },
        { "QV574-A", {}, 30 },
        { "QV538", {}, 32 },
        { "QV538-B", {}, 31 },
        { "QV521-B", {}, 33 },
        { "QV597-B", {}, 34 },
        { "QV563-B", {}, 35 },
        { "QV309-B", {}, 28 },
        { "QV582-B2", {}, 36 },
        { "QV546-B", {}, 37 },
        // Nothing matches.
        { "qv612", {}, 0 },
        { "QV999", {}, 0 },
        { "", {}, 0 },
        { std::nullopt, {}, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVWDU_deviceTypeWithModel(c.model, std::nullopt, c.version), c.type) << c.model.value_or("(nil)") << " " << c.version.value_or("");

    EXPECT_EQ(QVWDU_deviceTypeWithModel("QV999", "QV612", std::nullopt), 0) << "the sales model takes no part";
    // The wristband lookup does not reach into the scale table. Its one-argument form has no
    // version, so QV608 gets type 3, as in the case without a version above.
    EXPECT_EQ(QVWDU_braceletDeviceTypeWithModel("QV318-C"), 0);
    EXPECT_EQ(QVWDU_braceletDeviceTypeWithModel("QV608"), 3);
    // The scale lookup knows nothing of QV612 but does find QV932-H, although the cases above list
    // that model among the wristbands.
    EXPECT_EQ(QVWDU_weightScaleDeviceTypeWithModel("QV612", std::nullopt, std::nullopt), 0);
    EXPECT_EQ(QVWDU_weightScaleDeviceTypeWithModel("QV932-H", std::nullopt, std::nullopt), 38);
}

TEST_F(DeviceObjectTest, SoftwareVersionIntegerValue)
{
    // The first character is dropped whatever it is, so V105 and x105 both give 105. If nothing
    // follows it, or there is no version, the result is -1. The rest is read up to the first
    // character that is no digit: "2.07" gives 2, and "abc" gives 0.
    const std::pair<std::optional<std::string>, long long> cases[] = {
        { "V105", 105 }, { "x105", 105 }, { "V", -1 }, { "", -1 }, { std::nullopt, -1 }, { "V2.07", 2 }, { "Vabc", 0 },
    };
    for (const auto& [version, expected] : cases) {
        Value fields = Value::object();
        if (version)
            fields["softwareVersion"] = *version;
        EXPECT_EQ(QVWDU_softwareVersionIntegerValue(*stored(fields)), expected) << version.value_or("(nil)");
    }
}

TEST_F(DeviceObjectTest, DeviceTypePredicates)
{
    EXPECT_TRUE(QVWDU_isPayCard(*model("RVX-3274")));
    EXPECT_TRUE(QVWDU_isThirdDeviecSleepace(*model("RD700-1")));
    EXPECT_TRUE(QVWDU_isScalCanOTA(*model("QV546-B")));
    // The family takes in QV616-B and QV695-B, but not the B3 variant of the latter, which has a
    // type of its own.
    EXPECT_TRUE(QVWDU_deviceG4Family(*model("QV616-B")));
    EXPECT_TRUE(QVWDU_deviceG4Family(*model("QV695-B")));
    EXPECT_FALSE(QVWDU_deviceG4Family(*model("QV695-B3")));
    EXPECT_TRUE(QVWDU_isG4(*model("QV616-B")));
    EXPECT_TRUE(QVWDU_isSupportAlipay(*model("QV695-B3")));
    EXPECT_FALSE(QVWDU_isSupportAlipay(*model("QV695-B7")));
    // V199 and V200 stand on the two sides of the version limit.
    EXPECT_TRUE(QVWDU_isG6Version200(*model("QV695-B", "V200")));
    EXPECT_FALSE(QVWDU_isG6Version200(*model("QV695-B", "V199")));

    // The vendor id in the row is required, yet not enough: QV582-B and QV546-B are refused even
    // with it. The empty braces passed to model stand for no version.
    EXPECT_FALSE(QVWDU_isKorvaneInterconnectDevice(*model("QV612")));
    EXPECT_TRUE(QVWDU_isKorvaneInterconnectDevice(*model("QV612", {}, { { "venderId", "QV" } })));
    EXPECT_FALSE(QVWDU_isKorvaneInterconnectDevice(*model("QV582-B", {}, { { "venderId", "QV" } })));
    EXPECT_FALSE(QVWDU_isKorvaneInterconnectDevice(*model("QV546-B", {}, { { "venderId", "QV" } })));

    // Type alone cannot decide this. QV329-F and QV385-C share type 23, and just the first may set
    // its unit.
    EXPECT_TRUE(QVWDU_isCanSetUnit(*model("QV574-F")));
    EXPECT_TRUE(QVWDU_isCanSetUnit(*model("QV574-A")));
    EXPECT_TRUE(QVWDU_isCanSetUnit(*model("QV329-F")));
    EXPECT_FALSE(QVWDU_isCanSetUnit(*model("QV385-C"))) << "type 23 by another model";

    // For QV625-B the border drops from 0.2 to 0.1 at V28. A missing version keeps 0.2, and so
    // does a high version on QV612.
    EXPECT_FLOAT_EQ(QVWDU_normoalUsageLowBatteryBorder(*model("QV625-B", "V27")), 0.2f);
    EXPECT_FLOAT_EQ(QVWDU_normoalUsageLowBatteryBorder(*model("QV625-B", "V28")), 0.1f);
    EXPECT_FLOAT_EQ(QVWDU_normoalUsageLowBatteryBorder(*model("QV625-B")), 0.2f);
    EXPECT_FLOAT_EQ(QVWDU_normoalUsageLowBatteryBorder(*model("QV612", "V99")), 0.2f);
}

TEST(DeviceTypeTables, BatteryPicturesAndTexts)
{
    // Takes a fraction, not a percentage. The upper limits 0.05, 0.2, 0.5 and 0.9 belong to the
    // lower picture: 0.2 still shows 25, 0.21 already 50. No fraction at all means the level is
    // still being loaded.
    const std::pair<std::optional<double>, const char*> pictures[] = {
        { std::nullopt, "DB_power_loading" },
        { 0.0, "DB_icon_battery_0" },
        { 0.05, "DB_icon_battery_0" },
        { 0.06, "DB_icon_battery_25" },
        { 0.2, "DB_icon_battery_25" },
        { 0.21, "DB_icon_battery_50" },
        { 0.5, "DB_icon_battery_50" },
        { 0.51, "DB_icon_battery_75" },
        { 0.9, "DB_icon_battery_75" },
        { 0.91, "DB_icon_battery_100" },
        { 1.0, "DB_icon_battery_100" },
        { -0.1, "DB_icon_battery_100" },
    };
    // The -9 merely labels the missing fraction in a failure message; it is not passed to the
    // function.
    for (const auto& [fraction, name] : pictures)
        EXPECT_EQ(QVWDU_powerLevelImageNameForPowerPersentage(fraction), name) << fraction.value_or(-9);
    EXPECT_EQ(QVWDU_imageNameForChargingState(), "DB_icon_power_charging");

    EXPECT_EQ(QVWDU_powerDescriptionWithPowerPersentage(std::nullopt), "BraceletManagement.loadingPowerInfoStr");
    // The percentage is rounded, not cut: 45.6 becomes 46%.
    EXPECT_EQ(QVWDU_powerDescriptionWithPowerPersentage(0.456), "46%");
    EXPECT_EQ(QVWDU_powerDescriptionWithPowerPersentage(1.0), "100%");
    EXPECT_EQ(QVWDU_powerDescriptionWithPowerPersentage(0.0), "0%");
}
