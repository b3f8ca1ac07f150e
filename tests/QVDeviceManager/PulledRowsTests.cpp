#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVPulledRows.h"

#include <gtest/gtest.h>

namespace {

class PulledRowsTest : public testing::Test {
protected:
    CoreDataManager& m_store = CoreDataManager::sharedManager();
    QVLocalDataHelper& m_helper = QVLocalDataHelper::shareInstance();

    void SetUp() override { m_store.setDataBase("123"); }
    void TearDown() override { m_store.cleanUp(); }
};

}

// Rows stored by one pull follow the rules a row-by-row store would: by id, marked synced, a
// setting by its device and class.
TEST_F(PulledRowsTest, OnePullStoresEveryKindAsTheSingleRowOperationsWould)
{
    m_helper.DeviceWithDictionary({ { "id", "D1" }, { "mac", "OLD" }, { "name", "kept" }, { "syncFlag", 1 } });
    m_helper.DeviceWithDictionary({ { "id", "D2" }, { "mac", "MINE" }, { "syncFlag", 0 } });
    m_helper.DeviceSettingWithDictionary({ { "id", "S-old" }, { "deviceId", "D1" }, { "settingClass", "A" }, { "content", "1" }, { "isDelete", 0 } });
    m_store.saveContext();

    QVPulledRows::store(m_helper, {
        { "devices", Value::array({ { { "id", "D1" }, { "mac", "aa:bb" }, { "broadcastId", "" }, { "deleted", 0 } },
                         { { "id", "D2" }, { "mac", "cc:dd" }, { "deleted", 1 } } }) },
        { "deviceUsers", Value::array({ { { "id", "U1" }, { "deviceId", "D1" }, { "userId", 123 }, { "deleted", 0 } }, { { "mac", "no id" } } }) },
        { "deviceSettings", Value::array({
            { { "id", "S-new-A" }, { "deviceId", "D1" }, { "settingClass", "A" }, { "content", "2" }, { "deleted", 0 } },
            { { "id", "S-B1" }, { "deviceId", "D1" }, { "settingClass", "B" }, { "content", "b1" }, { "deleted", 0 } },
            { { "id", "S-B2" }, { "deviceId", "D1" }, { "settingClass", "B" }, { "content", "b2" }, { "deleted", 0 } },
            { { "id", "S-C" }, { "deviceId", "D1" }, { "settingClass", "C" }, { "content", "c" }, { "deleted", 1 } },
        }) },
        { "deviceStatus", { { "id", "T1" }, { "deviceId", "D1" }, { "battery", 40 }, { "deleted", 0 } } },
    });
    EXPECT_FALSE(m_store.managedObjectContext()->hasChanges()) << "saved in one go";

    auto device = m_helper.deviceWithId("D1");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->mac(), "AA:BB");
    EXPECT_EQ(device->broadcastId(), "AA:BB");
    EXPECT_EQ(device->name(), "kept") << "a key the server left out keeps its stored value";
    EXPECT_EQ(device->syncFlag(), 1);
    EXPECT_TRUE(m_helper.deviceUserWithId("U1"));
    auto changedHere = m_helper.deviceWithId("D2");
    ASSERT_TRUE(changedHere);
    EXPECT_EQ(changedHere->mac(), "MINE") << "a row not yet pushed stays as the phone has it";
    EXPECT_EQ(changedHere->isDelete(), 0);
    EXPECT_EQ(changedHere->syncFlag(), 0);

    auto a = m_helper.deviceSettingWithDeviceId("D1", "A");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->id(), "S-old");
    EXPECT_EQ(a[0]->content(), "2");
    auto b = m_helper.deviceSettingWithDeviceId("D1", "B");
    ASSERT_EQ(b.size(), 1u) << "the second setting of a class updates the one the first added";
    EXPECT_EQ(b[0]->id(), "S-B1");
    EXPECT_EQ(b[0]->content(), "b2");
    EXPECT_EQ(b[0]->syncFlag(), 1);
    auto c = m_helper.deviceSettingWithId("S-C");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->isDelete(), 1);
    EXPECT_EQ(m_helper.deviceStatusWithId("T1")->battery(), 40);
    EXPECT_EQ(m_helper.deviceStatusWithId("T1")->syncFlag(), 1);
}

namespace {

// A reply of devices P<first>..P<last>, each with one user, settings of classes A and B and
// one status, all carrying the given text and battery level.
Value pulledDevices(int first, int last, const std::string& text, int battery)
{
    Value devices = Value::array(), users = Value::array(), settings = Value::array(), statuses = Value::array();
    for (int index = first; index <= last; ++index) {
        std::string id = "P" + std::to_string(index);
        devices.push_back({ { "id", id }, { "mac", "aa:" + std::to_string(index) }, { "name", text }, { "deleted", 0 } });
        users.push_back({ { "id", "U" + id }, { "deviceId", id }, { "userId", 123 }, { "nickname", text }, { "deleted", 0 } });
        for (const char* settingClass : { "A", "B" })
            settings.push_back({ { "id", text + settingClass + id }, { "deviceId", id }, { "settingClass", settingClass }, { "content", text }, { "deleted", 0 } });
        statuses.push_back({ { "id", "T" + id }, { "deviceId", id }, { "battery", battery }, { "deleted", 0 } });
    }
    return { { "devices", devices }, { "deviceUsers", users }, { "deviceSettings", settings }, { "deviceStatus", statuses } };
}

}

// The second pull holds rows the first stored, changed by the server, beside new ones: each
// ends up stored once, with the second pull's values.
TEST_F(PulledRowsTest, APullOfKnownAndNewRowsStoresEachOnceWithTheServersValues)
{
    QVPulledRows::store(m_helper, pulledDevices(0, 9, "first", 10));
    Value second = pulledDevices(0, 19, "second", 50);
    second["devices"][3]["deleted"] = 1;
    QVPulledRows::store(m_helper, second);

    std::vector<std::string> ids;
    for (int index = 0; index <= 19; ++index) {
        std::string id = "P" + std::to_string(index);
        ids.push_back(id);
        SCOPED_TRACE(id);
        auto device = m_helper.deviceWithId(id);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->name(), "second");
        EXPECT_EQ(device->mac(), "AA:" + std::to_string(index));
        EXPECT_EQ(device->isDelete(), index == 3 ? 1 : 0);
        EXPECT_EQ(m_helper.getAllDeviceListWithDeviceId(id).size(), index == 3 ? 0u : 1u);
        auto users = m_helper.deviceUserWithDeviceId(id);
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0]->nickname(), "second");
        for (const std::string settingClass : { "A", "B" }) {
            auto settings = m_helper.deviceSettingWithDeviceId(id, settingClass);
            ASSERT_EQ(settings.size(), 1u) << settingClass;
            EXPECT_EQ(settings[0]->content(), "second");
            EXPECT_EQ(settings[0]->id(), (index <= 9 ? "first" : "second") + settingClass + id) << "a known setting is updated, not added";
        }
        auto status = m_helper.deviceStatusWithId("T" + id);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->battery(), 50);
        EXPECT_EQ(status->syncFlag(), 1);
    }
    EXPECT_EQ(m_helper.deviceSettingsWithDeviceIds(ids).size(), 40u);
}
