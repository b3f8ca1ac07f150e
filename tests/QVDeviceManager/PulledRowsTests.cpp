/*
 * Checks that a server pull stored in bulk by QVPulledRows leaves the same rows as storing it
 * object by object. A pull is a Value with devices, deviceUsers, deviceSettings and deviceStatus;
 * pulledDevices builds regular ones and pullCases bends them into special cases. For the
 * comparison storeAsObjects stores the pull through the helper as the reference, and storedRows
 * turns all entities into text, read once through the store's own context and once through a
 * second stack on the same file. Primary keys are part of that text, so the two ways are run in
 * separate stores.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVPulledRows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

class PulledRowsTest : public testing::Test {
protected:
    CoreDataManager& m_store = CoreDataManager::sharedManager();
    QVLocalDataHelper& m_helper = QVLocalDataHelper::shareInstance();

    void SetUp() override { m_store.setDataBase("123"); }
    // The comparing tests close their own stores, so this may run when no store is open.
    void TearDown() override { m_store.cleanUp(); }
};

}

// Rows stored by one pull follow the rules a row-by-row store would: by id, marked synced, a
// setting by its device and class.
TEST_F(PulledRowsTest, OnePullStoresEveryKindAsTheSingleRowOperationsWould)
{
    // D1 is synced and open to the pull, while D2 has a local change still to be pushed. S-old
    // holds class A of D1 under another id than the server is going to send. Saving makes all
    // three stored rows before the pull arrives.
    m_helper.DeviceWithDictionary({ { "id", "D1" }, { "mac", "OLD" }, { "name", "kept" }, { "syncFlag", 1 } });
    m_helper.DeviceWithDictionary({ { "id", "D2" }, { "mac", "MINE" }, { "syncFlag", 0 } });
    m_helper.DeviceSettingWithDictionary({ { "id", "S-old" }, { "deviceId", "D1" }, { "settingClass", "A" }, { "content", "1" }, { "isDelete", 0 } });
    m_store.saveContext();

    // Besides plain rows the pull has an empty broadcastId, a user without an id, two settings of
    // class B for one device, a new setting already marked deleted, and a status given as a single
    // object instead of a list.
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
    // The pulled address aa:bb is stored in upper case, and the empty broadcast id is filled from
    // it.
    EXPECT_EQ(device->mac(), "AA:BB");
    EXPECT_EQ(device->broadcastId(), "AA:BB");
    EXPECT_EQ(device->name(), "kept") << "a key the server left out keeps its stored value";
    EXPECT_EQ(device->syncFlag(), 1);
    EXPECT_TRUE(m_helper.deviceUserWithId("U1"));
    // The pull brought a new address and a deletion for D2. Neither is applied, and syncFlag stays
    // 0, so the local change still waits to be pushed.
    auto changedHere = m_helper.deviceWithId("D2");
    ASSERT_TRUE(changedHere);
    EXPECT_EQ(changedHere->mac(), "MINE") << "a row not yet pushed stays as the phone has it";
    EXPECT_EQ(changedHere->isDelete(), 0);
    EXPECT_EQ(changedHere->syncFlag(), 0);

    auto a = m_helper.deviceSettingWithDeviceId("D1", "A");
    ASSERT_EQ(a.size(), 1u);
    // The setting is matched by device and class, not by id: the server's S-new-A changes the
    // content of S-old, whose id remains.
    EXPECT_EQ(a[0]->id(), "S-old");
    EXPECT_EQ(a[0]->content(), "2");
    auto b = m_helper.deviceSettingWithDeviceId("D1", "B");
    ASSERT_EQ(b.size(), 1u) << "the second setting of a class updates the one the first added";
    // S-B1 added the row and S-B2 changed it, which gives the id of the first with the content of
    // the second.
    EXPECT_EQ(b[0]->id(), "S-B1");
    EXPECT_EQ(b[0]->content(), "b2");
    EXPECT_EQ(b[0]->syncFlag(), 1);
    // Looked up by id because the query by device and class leaves out rows marked deleted.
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
    // Both ends are included: 0 to 9 makes ten devices, ten users, twenty settings and ten
    // statuses.
    for (int index = first; index <= last; ++index) {
        std::string id = "P" + std::to_string(index);
        devices.push_back({ { "id", id }, { "mac", "aa:" + std::to_string(index) }, { "name", text }, { "deleted", 0 } });
        users.push_back({ { "id", "U" + id }, { "deviceId", id }, { "userId", 123 }, { "nickname", text }, { "deleted", 0 } });
        // The setting's id begins with the text, so pulls with different texts send different ids
        // for the same device and class, such as firstAP3 and secondAP3. The ids of devices, users
        // and statuses stay the same from pull to pull.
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
    // P0 to P9 are known from the first pull, P10 to P19 are new.
    Value second = pulledDevices(0, 19, "second", 50);
    // A known device that the server has since deleted: P3 keeps its row and still takes the new
    // name.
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
        // The list leaves out rows marked deleted, hence 0 for P3, although deviceWithId found it
        // above.
        EXPECT_EQ(m_helper.getAllDeviceListWithDeviceId(id).size(), index == 3 ? 0u : 1u);
        auto users = m_helper.deviceUserWithDeviceId(id);
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0]->nickname(), "second");
        for (const std::string settingClass : { "A", "B" }) {
            auto settings = m_helper.deviceSettingWithDeviceId(id, settingClass);
            ASSERT_EQ(settings.size(), 1u) << settingClass;
            EXPECT_EQ(settings[0]->content(), "second");
            // P4 keeps firstAP4 from the first pull, whereas P14 gets secondAP14.
            EXPECT_EQ(settings[0]->id(), (index <= 9 ? "first" : "second") + settingClass + id) << "a known setting is updated, not added";
        }
        auto status = m_helper.deviceStatusWithId("T" + id);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->battery(), 50);
        EXPECT_EQ(status->syncFlag(), 1);
    }
    // Twenty devices with two classes each make 40, so one duplicate would show. The settings of
    // the deleted P3 are counted as well, since its deletion does not reach them.
    EXPECT_EQ(m_helper.deviceSettingsWithDeviceIds(ids).size(), 40u);
}

namespace {

// Every stored attribute of every row of every entity, by key, in a form that tells value kinds
// apart (1, 1.0, "1" and true differ).
std::string storedRows(NSManagedObjectContext& context, const NSManagedObjectModel& model)
{
    Value stored = Value::object();
    // Goes by the model instead of a fixed list, so an entity added to the model is compared
    // without a change here.
    for (const auto& entity : model.entities()) {
        auto rows = context.executeFetchRequest(NSFetchRequest::fetchRequestWithEntityName(entity.name()));
        // The fetch asks for no order, and the texts of two stores can be equal only if their rows
        // come in the same sequence.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->primaryKey() < b->primaryKey(); });
        Value list = Value::array();
        for (const auto& row : rows) {
            // With the primary key in the text, two stores match just when their rows were given
            // the same keys. The pending flag makes a row with unsaved changes differ from a saved
            // one.
            Value values = { { "Z_PK", row->primaryKey() }, { "pending", row->hasChanges() } };
            for (const auto& attribute : entity.attributes())
                values[attribute.name] = row->valueForKey(attribute.name);
            list.push_back(std::move(values));
        }
        stored[entity.name()] = std::move(list);
    }
    return stored.dump();
}

// The rows in the store's file, as a new stack on it reads them.
std::string rowsInFile(CoreDataManager& store)
{
    // The new coordinator and context share no loaded rows with the store's own context, so a
    // value that was set but not written cannot show up here.
    auto model = store.managedObjectModel();
    auto coordinator = std::make_shared<NSPersistentStoreCoordinator>(model);
    std::shared_ptr<NSError> error;
    // An EXPECT, because the function returns a value and a gtest ASSERT works only in functions
    // returning void.
    EXPECT_TRUE(coordinator->addPersistentStoreWithType(NSSQLiteStoreType, store.getDataBasePath().value_or(""), Value::object(), &error));
    auto fresh = NSManagedObjectContext::make(NSManagedObjectContextConcurrencyType::MainQueue);
    fresh->setPersistentStoreCoordinator(coordinator);
    return storedRows(*fresh, *model);
}

// The rows as the store's own context reads them, then as a new stack on the same file does.
std::pair<std::string, std::string> storedRows(CoreDataManager& store)
{
    // Has to be called before cleanUp, as both halves need the open store: the first its context,
    // the second its path.
    return { storedRows(*store.managedObjectContext(), *store.managedObjectModel()), rowsInFile(store) };
}

// Runs SQL over a separate connection to the store's file. The store must have been opened before,
// so that its tables exist: sqlite3_open would otherwise create an empty file, and a statement
// naming a table would fail.
void runOnStoreFile(CoreDataManager& store, const char* sql)
{
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(store.getDataBasePath().value_or("").c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(database);
}

// The pull stored row by row through the rows' own API, every row an object: the reference the
// pull's stored rows are compared with. A device or status not yet pushed stays; a setting
// updates the newest stored one of its device and class, or the one this pull added for them.
void storeAsObjects(QVLocalDataHelper& helper, const Value& pull)
{
    // True for a row that exists and is not yet pushed. A lookup that found nothing gives null and
    // counts as not kept, so new rows pass.
    auto keptHere = [](const auto& stored) { return stored && QVLocalDataHelper::isUnsynced(*stored); };
    for (const Value& device : QVServerRows::listOf(valueForKey(pull, "devices"))) {
        if (!keptHere(helper.deviceWithId(stringValue(valueForKey(device, "id")))))
            helper.DeviceWithDictionary(QVServerRows::deviceFromServer(device));
    }
    // Users are stored without the keptHere check that guards devices, settings and statuses, so a
    // pulled user replaces the local values even if those are unsynced.
    for (const Value& user : QVServerRows::listOf(valueForKey(pull, "deviceUsers")))
        helper.deviceUserWithDictionary(QVServerRows::rowFromServer(user, true));
    // Copies the content, the times and the deletion mark. The id, device and class of the row
    // stay, which is why a known setting keeps its old id.
    auto update = [](DeviceSetting& row, const Value& setting) {
        row.setSettingTime(integerValue(valueForKey(setting, "settingTime")));
        row.setContent(stringForKey(setting, "content"));
        row.setCreated(integerValue(valueForKey(setting, "created")));
        row.setUpdated(integerValue(valueForKey(setting, "updated")));
        row.setValueForKey("isDelete", valueForKey(setting, "deleted"));
        row.setValueForKey("syncFlag", 1);
    };
    // The rows this pull has added, by device and class. An entry may hold null: the first setting
    // of the pair was then held back by a local row with the same id, and later settings of that
    // pair are skipped.
    std::map<std::pair<std::string, std::string>, std::shared_ptr<DeviceSetting>> added;
    for (const Value& setting : QVServerRows::listOf(valueForKey(pull, "deviceSettings"))) {
        std::pair<std::string, std::string> key { stringValue(valueForKey(setting, "deviceId")), stringValue(valueForKey(setting, "settingClass")) };
        // Asked before the store. A setting added as deleted is not returned by
        // deviceSettingWithDeviceId, so without this step the next one of the same device and
        // class would become a second row.
        if (auto earlier = added.find(key); earlier != added.end()) {
            if (earlier->second)
                update(*earlier->second, setting);
            continue;
        }
        // A stored match ends the work on this setting either way: it is updated, or left alone if
        // its local change is still to be pushed.
        if (auto stored = helper.deviceSettingWithDeviceId(key.first, key.second); !stored.empty()) {
            if (!keptHere(stored.front()))
                update(*stored.front(), setting);
            continue;
        }
        // The reference creates the map entry at once, so the pair is remembered even if the next
        // step stores nothing.
        auto& row = added[key];
        // The check by id catches an unsynced row that the query by device and class did not
        // return, such as one stored under another class.
        if (!keptHere(helper.deviceSettingWithId(stringValue(valueForKey(setting, "id")))))
            row = helper.DeviceSettingWithDictionary(QVServerRows::rowFromServer(setting, true));
    }
    for (const Value& status : QVServerRows::listOf(valueForKey(pull, "deviceStatus"))) {
        if (!keptHere(helper.deviceStatusWithId(stringValue(valueForKey(status, "id")))))
            helper.DeviceStatusWithDictionary(QVServerRows::rowFromServer(status, true));
    }
    helper.dataManager().saveContext();
}

// One pull and the state it meets. The step before it may be empty; otherwise it runs in both
// stores of the case, so that both ways of storing start from the same rows.
struct PullCase {
    const char* name;
    std::function<void(QVLocalDataHelper&, CoreDataManager&)> before;
    Value pull;
};

Value withDevices(Value pull, std::initializer_list<Value> devices)
{
    for (const Value& device : devices)
        pull["devices"].push_back(device);
    return pull;
}

std::vector<PullCase> pullCases()
{
    Value repeated = pulledDevices(0, 3, "new", 30);
    // Goes in right behind the first P1, giving P0, P1, P1, P2, P3, so the repeated id comes with
    // another address and name before the list is through.
    repeated["devices"].insert(repeated["devices"].begin() + 2, { { "id", "P1" }, { "mac", "bb:01" }, { "name", "again" }, { "deleted", 0 } });
    // Repeats a status at the far end of the list, with 99 against the earlier 30.
    repeated["deviceStatus"].push_back({ { "id", "TP0" }, { "deviceId", "P0" }, { "battery", 99 }, { "deleted", 0 } });
    // Here the incomplete row comes first: UP3 has no userId until the full row of the same id
    // follows at the end.
    repeated["deviceUsers"].insert(repeated["deviceUsers"].begin(), { { "id", "UP3" }, { "deviceId", "P3" }, { "nickname", "first" } });
    // A second setting of a device and class updates the row the first added.
    repeated["deviceSettings"].insert(repeated["deviceSettings"].begin() + 1, { { "id", "other" }, { "deviceId", "P0" }, { "settingClass", "A" }, { "content", "later" } });

    Value deleted = pulledDevices(0, 2, "new", 30);
    // One new row each of three kinds arrives already deleted: device P1, the class A setting of
    // P0, and status TP2.
    deleted["devices"][1]["deleted"] = 1;
    deleted["deviceSettings"][0]["deleted"] = 1;
    deleted["deviceStatus"][2]["deleted"] = 1;

    Value loose = Value::object();
    // Sends values of other kinds than the attributes have: a number as id and name, numbers as
    // text, an array for a text field. It also carries its own syncFlag and isDelete beside
    // deleted, a key named extra, and a null model. Both ways of storing must turn these into the
    // same values.
    loose["devices"] = Value::array({ { { "id", 7 }, { "mac", "" }, { "broadcastId", "cc:dd" }, { "communicationType", "4" }, { "isActive", true },
        { "battery", "80.5" }, { "bindTime", 1.75e12 }, { "name", 5 }, { "productProperties", Value::array({ { { "key", 1 } } }) }, { "syncFlag", 0 },
        { "isDelete", 1 }, { "deleted", "1" }, { "extra", "x" }, { "model", nullptr } } });
    // The device id is a number here and the text "7" in the settings and status below.
    loose["deviceUsers"] = Value::array({ { { "id", "U7" }, { "deviceId", 7 }, { "userId", "123" }, { "weight", 60.5 }, { "deleted", true }, { "headimg", Value::array({ 1 }) } } });
    loose["deviceSettings"] = Value::array({ { { "id", "S7" }, { "deviceId", "7" }, { "settingClass", "A" }, { "content", { { "a", 1 } } }, { "settingTime", "12" } } });
    loose["deviceStatus"] = { { "id", "T7" }, { "deviceId", "7" }, { "battery", "80" }, { "online", false }, { "deleted", 0 } };

    return {
        { "all new", nullptr, withDevices(pulledDevices(0, 4, "new", 30), { { { "id", "B1" }, { "broadcastId", "bb:01" } } }) },
        { "new beside known and a local change",
            [](QVLocalDataHelper& helper, CoreDataManager& store) {
                // Known rows P0 to P2, an unsynced device P4 and a locally created status TP5 all
                // lie within the range P0 to P6 of the pull that follows.
                QVPulledRows::store(helper, pulledDevices(0, 2, "first", 10));
                helper.DeviceWithDictionary({ { "id", "P4" }, { "mac", "mine" }, { "syncFlag", 0 } });
                helper.createDeviceStatusWithId("TP5");
                store.saveContext();
            },
            pulledDevices(0, 6, "second", 20) },
        { "an id repeated within one pull", nullptr, repeated },
        { "new rows marked deleted", nullptr, deleted },
        { "values the store converts", nullptr, loose },
        { "unsaved objects waiting before the pull",
            [](QVLocalDataHelper& helper, CoreDataManager&) {
                // No save follows, so these rows are still pending when the pull starts and have
                // to be written together with it.
                helper.DeviceWithDictionary({ { "id", "L1" }, { "name", "unsaved" } });
                // Has the id of the pull's class A setting for P1 but another device and class.
                // The search by device and class misses it; a lookup by id finds it.
                helper.DeviceSettingWithDictionary({ { "id", "newAP1" }, { "deviceId", "P9" }, { "settingClass", "Z" }, { "syncFlag", 1 } });
            },
            pulledDevices(0, 2, "new", 30) },
    };
}

} // namespace

// The rows of a pull, the new ones inserted without objects, end up in the file, and read back,
// exactly as the same rows stored one object at a time: same keys, values and value kinds, in
// every entity.
TEST_F(PulledRowsTest, NewRowsInsertedAsValuesAreStoredAsObjectsWouldBe)
{
    // Counts on through all cases, so the first uses pull-1 and pull-2, the next pull-3 and
    // pull-4. A reused store would bring in old rows and shift the primary keys.
    int round = 0;
    for (const auto& c : pullCases()) {
        SCOPED_TRACE(c.name);
        // Indexed by asObjects: 0 holds the result of the bulk store, 1 the reference.
        std::pair<std::string, std::string> stored[2];
        for (bool asObjects : { true, false }) {
            m_store.setDataBase("pull-" + std::to_string(++round));
            if (c.before)
                c.before(m_helper, m_store);
            if (asObjects)
                storeAsObjects(m_helper, c.pull);
            else
                QVPulledRows::store(m_helper, c.pull);
            // Both ways must have saved by themselves, or the reading through the file would lack
            // rows.
            EXPECT_FALSE(m_store.managedObjectContext()->hasChanges());
            stored[asObjects] = storedRows(m_store);
            m_store.cleanUp();
        }
        EXPECT_EQ(stored[0].first, stored[1].first) << "read through the store's context";
        EXPECT_EQ(stored[0].second, stored[1].second) << "read through a new stack";
        // Ties the reference's two readings together; with the two checks above, all four texts
        // are then equal.
        EXPECT_EQ(stored[1].first, stored[1].second);
    }
}

// A pull whose save fails writes nothing, reports the store's error and keeps every row, those
// inserted without objects too, for the next save.
TEST_F(PulledRowsTest, APullWhoseSaveFailsKeepsItsRowsForTheNextSave)
{
    const Value pull = pulledDevices(0, 3, "new", 30);
    m_store.setDataBase("failed-reference");
    // The text of a store without rows. It later shows that the failed save wrote nothing, and
    // that the final comparison is not between two empty stores.
    const std::string empty = rowsInFile(m_store);
    storeAsObjects(m_helper, pull);
    auto reference = storedRows(m_store);
    m_store.cleanUp();

    m_store.setDataBase("failed");
    // Asking for the context opens the store, which the trigger needs, as the DeviceStatus table
    // must exist by then.
    ASSERT_TRUE(m_store.managedObjectContext());
    // Refuses inserts into the status table alone. Devices, users and settings could be written,
    // so finding none of them in the file shows that the save succeeds or fails as a whole.
    runOnStoreFile(m_store, "CREATE TRIGGER refuse BEFORE INSERT ON \"DeviceStatus\" BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    auto before = m_store.lastError();

    QVPulledRows::store(m_helper, pull);
    auto error = m_store.lastError();
    ASSERT_TRUE(error);
    // Compares with the error held before the pull, so an older one cannot pass for the failure of
    // this save.
    EXPECT_NE(error, before);
    EXPECT_EQ(error->code(), NSPersistentStoreSaveError);
    EXPECT_TRUE(m_store.managedObjectContext()->hasChanges());
    EXPECT_EQ(rowsInFile(m_store), empty) << "nothing of the pull in the file";

    runOnStoreFile(m_store, "DROP TRIGGER refuse");
    // A plain save, without handing over the pull again: the rows have to come from what the
    // context kept.
    m_store.saveContext();
    EXPECT_FALSE(m_store.managedObjectContext()->hasChanges());
    EXPECT_TRUE(m_helper.deviceStatusWithId("TP3"));
    auto stored = storedRows(m_store);
    m_store.cleanUp();
    // The text includes the primary keys, so the failed attempt must not have used any up: the
    // rows carry the same keys as in the store that saved at the first try.
    EXPECT_EQ(stored.first, reference.first);
    EXPECT_EQ(stored.second, reference.second);
    EXPECT_NE(stored.second, empty);
}
