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
