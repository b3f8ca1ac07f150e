/*
 * Exercises the local database through two shared objects: CoreDataManager opens, saves and closes
 * one store per user, and QVLocalDataHelper inserts, updates, queries and deletes rows in
 * whichever store is open. A test names a store with setDataBase, works on rows through the
 * helper, and closes it with cleanUp. Inserts go by id, so a second dictionary with the same id
 * changes the existing row. Deleting has two forms, which the tests keep apart: marking a row with
 * isDelete, and removing it from the store.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"

#include "foundation/NSFileManager.h"
#include "foundation/NSString.h"

#include <gtest/gtest.h>

namespace {

class LocalStoreTest : public testing::Test {
protected:
    CoreDataManager& m_store = CoreDataManager::sharedManager();
    // The helper is given no store, it follows the manager: after a switch through m_store the
    // same helper answers from the other user's file.
    QVLocalDataHelper& m_helper = QVLocalDataHelper::shareInstance();

    void SetUp() override { m_store.setDataBase("123"); }
    void TearDown() override { m_store.cleanUp(); }

    // Stores a device and saves at once, unlike a bare DeviceWithDictionary, which leaves the row
    // pending. Passing 1 as isDelete makes a row that is marked deleted from the start.
    std::shared_ptr<Device> device(const std::string& id, long long created, long long isDelete = 0)
    {
        auto row = m_helper.DeviceWithDictionary({ { "id", id }, { "created", created }, { "isDelete", isDelete }, { "productTypeCode", "1" } });
        m_store.saveContext();
        return row;
    }
};

}

TEST_F(LocalStoreTest, EachUserHasTheirOwnFile)
{
    device("d1", 1);
    EXPECT_TRUE(hasSuffix(*m_store.getDataBasePath(), "/Documents/123.sqlite"));
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(*m_store.getDataBasePath()));

    // Unsaved changes of the first user are saved by the switch.
    m_helper.DeviceWithDictionary({ { "id", "pending" } });
    m_store.cleanUp();
    m_store.setDataBase("456");
    // The row d1 stays behind in 123.sqlite; nothing moves to the new user's file.
    EXPECT_EQ(m_helper.deviceWithId("d1"), nullptr);
    EXPECT_TRUE(hasSuffix(*m_store.getDataBasePath(), "/Documents/456.sqlite"));

    // Going back to the first file shows that both rows were written, including the one for which
    // saveContext was not called.
    m_store.cleanUp();
    m_store.setDataBase("123");
    EXPECT_TRUE(m_helper.deviceWithId("d1"));
    EXPECT_TRUE(m_helper.deviceWithId("pending"));

    m_store.cleanUp();
    EXPECT_FALSE(m_store.getDataBasePath());
    EXPECT_EQ(m_helper.deviceWithId("d1"), nullptr) << "no store: every query is empty";
}

TEST_F(LocalStoreTest, DamagedStoreGivesTheStoreErrorAndEmptyQueries)
{
    // This relies on setDataBase not opening the file yet: the damaged content has to be in place
    // before managedObjectContext is first asked for and opens it.
    auto path = m_store.getDataBasePath();
    NSFileManager::defaultManager().createDirectoryAtPath(stringByDeletingLastPathComponent(*path), true);
    // These bytes lack the header of an SQLite database, so opening fails. An empty file would not
    // do, as SQLite takes one for a new database.
    NSFileManager::defaultManager().createFileAtPath(*path, Data::dataWithString(std::string(4096, 'x')));
    EXPECT_EQ(m_store.managedObjectContext(), nullptr);
    ASSERT_TRUE(m_store.lastError());
    EXPECT_EQ(m_store.lastError()->domain(), "YOUR_ERROR_DOMAIN");
    EXPECT_EQ(m_store.lastError()->code(), 9999);
    EXPECT_EQ(m_store.lastError()->localizedDescription(), "Failed to initialize the application's saved data");
    // Inserts give null and queries give an empty list, just as an empty store would for the
    // query; lastError is what tells the two apart.
    EXPECT_EQ(m_helper.DeviceWithDictionary({ { "id", "d1" } }), nullptr);
    EXPECT_TRUE(m_helper.getNosyncDevice().empty());
}

TEST_F(LocalStoreTest, DeviceInsertOrUpdateCopiesFieldByField)
{
    Value properties = Value::array({ { { "key", 1 }, { "value", "{\"style\":2}" } } });
    auto row = m_helper.DeviceWithDictionary({ { "id", "d1" }, { "mac", "AA:BB" }, { "productProperties", properties }, { "deviceType", 9 }, { "battery", "80" } });
    ASSERT_TRUE(row);
    // Compares the parsed value, so spacing and key order in the stored text do not matter.
    EXPECT_EQ(parseJSON(*row->productProperties()), properties) << "arrays are stored as their JSON text";
    EXPECT_EQ(row->battery(), 80) << "loosely typed server values keep the attribute's type";

    auto again = m_helper.DeviceWithDictionary({ { "id", "d1" }, { "name", "Band" }, { "mac", nullptr } });
    // The same object, not an equal copy: the id was known, so the row was updated in place.
    EXPECT_EQ(again, row);
    EXPECT_EQ(row->name(), "Band");
    EXPECT_EQ(row->mac(), "AA:BB") << "null keeps the stored value";

    // An empty id and a value that is no dictionary are refused with null, and the query after the
    // save confirms that no row with an empty id was left behind.
    EXPECT_EQ(m_helper.DeviceWithDictionary({ { "id", "" } }), nullptr);
    EXPECT_EQ(m_helper.DeviceWithDictionary(Value::array()), nullptr);
    m_store.saveContext();
    EXPECT_EQ(m_helper.getAllDeviceListWithDeviceId("").size(), 0u);

    Value dictionary = m_helper.dictionaryByDevice(*row);
    EXPECT_EQ(dictionary["deviceType"], row->deviceType());
    EXPECT_FALSE(dictionary.contains("sn")) << "nil attributes are left out";
}

TEST_F(LocalStoreTest, DeletedAndDuplicateDevices)
{
    device("gone", 1, 1);
    // A row marked deleted is still found by id and in the history; getAllDeviceWithDeviceId
    // leaves it out.
    EXPECT_TRUE(m_helper.deviceWithId("gone"));
    EXPECT_TRUE(m_helper.getHistoryDeviceListWithDeviceId("gone"));
    EXPECT_EQ(m_helper.getAllDeviceWithDeviceId("gone"), nullptr);

    // Two rows with one id only come from direct inserts.
    auto context = m_store.managedObjectContext();
    // The newest row is inserted in the middle, so the expected 9 can come neither from the first
    // nor from the last insert but has to follow from the created value.
    for (long long created : { 5, 9, 7 }) {
        auto row = std::dynamic_pointer_cast<Device>(context->insertNewObjectForEntityForName("Device"));
        row->setId("twin");
        row->setCreated(created);
        row->setIsDelete(0);
    }
    m_store.saveContext();
    EXPECT_EQ(m_helper.getAllDeviceWithDeviceId("twin")->created(), 9);
    EXPECT_EQ(m_helper.getAllDeviceListWithDeviceId("twin").size(), 3u);

    // The result tells whether a row was found, and one already marked deleted counts.
    EXPECT_TRUE(m_helper.deleteDeviceWithId("gone"));
    EXPECT_FALSE(m_helper.deleteDeviceWithId("nothing"));
}

TEST_F(LocalStoreTest, DevicesOfAUserComeOncePerDevice)
{
    device("d1", 1);
    device("d2", 2);
    // User 42 is linked to d1 twice and to d2 once, which makes three links but two devices. The
    // link of user 7 must not add to them.
    m_helper.deviceUserWithDictionary({ { "id", "u1" }, { "userId", 42 }, { "deviceId", "d1" }, { "isDelete", 0 } });
    m_helper.deviceUserWithDictionary({ { "id", "u2" }, { "userId", 42 }, { "deviceId", "d1" }, { "isDelete", 0 } });
    m_helper.deviceUserWithDictionary({ { "id", "u3" }, { "userId", 42 }, { "deviceId", "d2" }, { "isDelete", 0 } });
    m_helper.deviceUserWithDictionary({ { "id", "u4" }, { "userId", 7 }, { "deviceId", "d2" }, { "isDelete", 0 } });
    auto devices = m_helper.getDeviceListWithUserId(42);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->id(), "d2") << "newest first";
    EXPECT_TRUE(m_helper.getDeviceListWithUserId(99).empty());
    // The links themselves are not merged: three of user 42 and one of user 7.
    EXPECT_EQ(m_helper.allDeviceUsersWithUserIds({ 7, 42 }).size(), 4u);

    // Marks the link and keeps the row, so it can still be read by id. The deletion by device
    // below returns false the second time, when nothing is left to delete.
    m_helper.deleteDeviceUserWithUserId(7);
    EXPECT_EQ(m_helper.deviceUserWithId("u4")->isDelete(), 1);
    EXPECT_TRUE(m_helper.deleteDeviceUserWithDeviceId("d1"));
    EXPECT_FALSE(m_helper.deleteDeviceUserWithDeviceId("d1"));
}

TEST_F(LocalStoreTest, UnsyncedQueriesGiveNothingWhenAllIsSynced)
{
    m_helper.DeviceWithDictionary({ { "id", "d1" }, { "syncFlag", 1 } });
    EXPECT_TRUE(m_helper.getNosyncDevice().empty());
    m_helper.DeviceWithDictionary({ { "id", "d2" }, { "syncFlag", 0 } });
    // Finds d2 although it has not been saved: queries see pending rows as well.
    EXPECT_EQ(m_helper.getNosyncDevice().size(), 1u);
}

TEST_F(LocalStoreTest, SettingsStatusAndAlarmRows)
{
    // Of the two updates that follow, the first changes the content alone, and the null in the
    // second leaves "b" in place.
    m_helper.DeviceSettingWithDictionary({ { "id", "s1" }, { "deviceId", "d1" }, { "settingClass", "AlarmClockCfg" }, { "content", "a" }, { "isDelete", 0 }, { "syncFlag", 0 } });
    m_helper.DeviceSettingWithDictionary({ { "id", "s1" }, { "content", "b" } });
    m_helper.DeviceSettingWithDictionary({ { "id", "s1" }, { "content", nullptr } });
    EXPECT_EQ(m_helper.deviceSettingWithId("s1")->content(), "b");
    m_helper.DeviceSettingWithDictionary({ { "id", "s2" }, { "deviceId", "d1" }, { "settingClass", "AlarmClockCfg" }, { "isDelete", 1 } });
    // s2 has the same device and class but is marked deleted, so the query skips it while the
    // lookup by id still finds it.
    EXPECT_EQ(m_helper.deviceSettingWithDeviceId("d1", "AlarmClockCfg").size(), 1u);
    EXPECT_TRUE(m_helper.deviceSettingWithId("s2"));

    // Marks the rows instead of removing them. s1 was stored with syncFlag 0, so the empty
    // unsynced list below shows that this call changed the flag too.
    m_helper.deleteAllAlarmClockWithDeviceId("d1");
    EXPECT_EQ(m_helper.deviceSettingWithId("s1")->isDelete(), 1);
    EXPECT_TRUE(m_helper.getNosyncDeviceSetting().empty()) << "deleted alarms are marked synced";

    m_helper.DeviceSettingWithDictionary({ { "id", "s3" }, { "deviceId", "d1" }, { "isDelete", 0 } });
    // This one removes rows from the store, but just those not yet marked deleted: s3 goes, s2
    // stays.
    EXPECT_TRUE(m_helper.deleteDeviceSettingWithDeviceId("d1"));
    m_store.saveContext();
    EXPECT_TRUE(m_helper.deviceSettingWithId("s2")) << "rows already marked deleted stay";
    EXPECT_EQ(m_helper.deviceSettingWithId("s3"), nullptr);

    m_helper.DeviceStatusWithDictionary({ { "id", "st1" }, { "deviceId", "d1" }, { "isDelete", 1 } });
    m_helper.DeviceStatusWithDictionary({ { "id", "st2" }, { "deviceId", "d1" } });
    // Creating a status whose id exists returns that row, even one marked deleted; without an id
    // there is no row.
    EXPECT_EQ(m_helper.createDeviceStatusWithId("st1"), m_helper.deviceStatusWithId("st1"));
    EXPECT_EQ(m_helper.createDeviceStatusWithId(std::nullopt), nullptr);
    EXPECT_TRUE(m_helper.deleteDeviceStatusWithDeviceId("d1"));
    m_store.saveContext();
    EXPECT_EQ(m_helper.deviceStatusWithDeviceId("d1"), nullptr);

    m_helper.dl_saveAlarmDataToDic({ { "id", "a1" }, { "userId", 5 }, { "errorType", "low" } });
    m_helper.dl_saveAlarmDataToDic({ { "id", "a2" }, { "userId", 6 } });
    EXPECT_EQ(m_helper.dl_getAlarmDataWithUserId(5)->errorType(), "low");
    // Clears the alarms of both users, not just those of user 5.
    EXPECT_TRUE(m_helper.dl_deleteAllAlarmData());
    EXPECT_TRUE(m_helper.dl_getAllAlarmData().empty());
}
