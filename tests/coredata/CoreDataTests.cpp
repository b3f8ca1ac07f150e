/*
 * Exercises managed objects stored in a real SQLite file: saving, fetching, key assignment,
 * migration, errors and the main-thread rule. The fixture's open builds a complete stack from a
 * model text, and calling it again reaches the same file, which is how tests see what was really
 * stored. Inner blocks end one stack before the next is opened. Rows enter either as objects
 * through insert or as plain values through row, rows and insertRows, and both ways share one
 * sequence of keys, so the order of these calls decides the expected numbers.
 */
#include "coredata/NSManagedObjectContext.h"
#include "coredata/NSManagedObjectModel.h"
#include "coredata/NSPersistentStoreCoordinator.h"
#include "runtime/ClassRegistry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

// Named by "class" in the model texts, so a fetch that returns this type shows that the entity's
// class was honoured.
class Device : public NSManagedObject {
public:
    std::string mac() const { return stringForKey("mac").value_or(""); }
};

const char* kModelV1 = R"({ "entities": [
    { "name": "Device", "class": "Device",
      "attributes": { "id": "string", "mac": "string", "created": "integer64", "isDelete": "integer64" } } ] })";
// Purely additive over the first model: one more attribute on Device and one more entity, which
// names no class.
const char* kModelV2 = R"({ "entities": [
    { "name": "Device", "class": "Device",
      "attributes": { "id": "string", "mac": "string", "created": "integer64", "isDelete": "integer64", "battery": "integer64" } },
    { "name": "DeviceUser", "attributes": { "id": "string", "userId": "integer64" } } ] })";
// Same names as the first model, but mac changes from string to integer64, a change that adding
// columns or tables cannot express.
const char* kModelTypeChanged = R"({ "entities": [
    { "name": "Device", "class": "Device",
      "attributes": { "id": "string", "mac": "integer64", "created": "integer64", "isDelete": "integer64" } } ] })";

class CoreDataTest : public testing::Test {
protected:
    // QV_HOME has to be set, since getenv returns null otherwise and a path cannot be built from
    // null. SetUp does not remove an existing store, so a test that counts rows or keys relies on
    // a fresh folder.
    std::filesystem::path m_folder = std::filesystem::path(std::getenv("QV_HOME")) / "store";

    void SetUp() override
    {
        // The string has to equal the "class" value in the model texts, because that is how the
        // entity finds its C++ type.
        ClassRegistry::registerClass<Device>("Device");
        std::filesystem::create_directories(m_folder / "bundle");
    }

    std::shared_ptr<NSManagedObjectModel> model(const char* text)
    {
        auto path = m_folder / "bundle" / "Device.qvmodel.json";
        // The temporary stream is closed at the end of this statement, so the text is complete on
        // disk before the merge reads it. The file is overwritten each time, which leaves one
        // model in the bundle folder.
        std::ofstream(path) << text;
        return NSManagedObjectModel::mergedModelFromBundles({ (m_folder / "bundle").string() });
    }

    // Gives null when the store cannot be added, with the reason in error if the caller passed
    // one. With migrate false the options stay an empty dictionary, so a differing model is
    // refused.
    std::shared_ptr<NSManagedObjectContext> open(const char* modelText, bool migrate = true, std::shared_ptr<NSError>* error = nullptr)
    {
        auto coordinator = std::make_shared<NSPersistentStoreCoordinator>(model(modelText));
        Value options = Value::object();
        if (migrate)
            options = { { NSMigratePersistentStoresAutomaticallyOption, true }, { NSInferMappingModelAutomaticallyOption, true } };
        if (!coordinator->addPersistentStoreWithType(NSSQLiteStoreType, (m_folder / "123.sqlite").string(), options, error))
            return nullptr;
        // A context of this kind accepts calls from the main thread alone; the death test below
        // shows what happens otherwise.
        auto context = NSManagedObjectContext::make(NSManagedObjectContextConcurrencyType::MainQueue);
        context->setPersistentStoreCoordinator(coordinator);
        return context;
    }

    // Leaves mac unset. The object has no stored row until the context is saved.
    static std::shared_ptr<NSManagedObject> insert(NSManagedObjectContext& context, const std::string& id, long long created, long long isDelete = 0)
    {
        auto row = context.insertNewObjectForEntityForName("Device");
        row->setValueForKey("id", id);
        row->setValueForKey("created", created);
        row->setValueForKey("isDelete", isDelete);
        return row;
    }

    // A Device row's values in the order of the entity's attributes, for insertRows.
    static std::vector<Value> row(const NSManagedObjectContext& context, const std::string& id, long long created, long long isDelete, Value mac)
    {
        // Values for insertRows are matched by position, so the order is taken from the entity
        // itself and not from the order in the model text. Collecting them by name first keeps
        // callers independent of it.
        const auto* entity = context.persistentStoreCoordinator()->managedObjectModel()->entityNamed("Device");
        Value named = { { "id", id }, { "created", created }, { "isDelete", isDelete }, { "mac", std::move(mac) } };
        std::vector<Value> values;
        for (const auto& attribute : entity->attributes())
            values.push_back(named[attribute.name]);
        return values;
    }

    // Rows of values in the order of the entity's attributes, as a source for insertRows.
    class ValueRows : public NSRowSource {
    public:
        explicit ValueRows(std::vector<std::vector<Value>> rows) : m_rows(std::move(rows)) { }

        std::size_t rowCount() const override { return m_rows.size(); }
        // Passes each value on together with its attribute's position, which is how the receiver
        // knows where it belongs.
        void readRow(std::size_t row, const Take& take) const override
        {
            for (std::size_t attribute = 0; attribute < m_rows[row].size(); ++attribute)
                take(attribute, m_rows[row][attribute]);
        }

    private:
        std::vector<std::vector<Value>> m_rows;
    };

    static std::shared_ptr<const NSRowSource> rows(std::vector<std::vector<Value>> values) { return std::make_shared<ValueRows>(std::move(values)); }

    // A row without an id becomes "?", so it shows up in a comparison instead of vanishing from
    // the list.
    static std::vector<std::string> ids(const std::vector<std::shared_ptr<NSManagedObject>>& rows)
    {
        std::vector<std::string> result;
        for (const auto& row : rows)
            result.push_back(row->stringForKey("id").value_or("?"));
        return result;
    }
};

}

TEST_F(CoreDataTest, SavedRowsSurviveANewStackAndComeAsTheirClass)
{
    {
        auto context = open(kModelV1);
        ASSERT_TRUE(context);
        auto row = insert(*context, "d1", 1);
        row->setValueForKey("mac", "AA:BB");
        EXPECT_TRUE(context->hasChanges());
        ASSERT_TRUE(context->save());
        EXPECT_FALSE(context->hasChanges());
        // The key is checked after the save, the point at which the row has been stored.
        EXPECT_GT(row->primaryKey(), 0);
    }
    auto context = open(kModelV1);
    auto rows = context->executeFetchRequest(NSFetchRequest::fetchRequestWithEntityName("Device"));
    ASSERT_EQ(rows.size(), 1u);
    auto device = std::dynamic_pointer_cast<Device>(rows[0]);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->mac(), "AA:BB");
    EXPECT_EQ(device->integerForKey("created"), 1);
    // The value has to come back from the file as an integer, not as text or a float that happens
    // to equal 1.
    EXPECT_TRUE(device->valueForKey("created").is_number_integer());
}

// A value set to null is written as null, also when the row saved just before it had one.
TEST_F(CoreDataTest, AValueSetToNullIsWrittenAsNull)
{
    {
        auto context = open(kModelV1);
        ASSERT_TRUE(context);
        auto first = insert(*context, "d1", 1);
        first->setValueForKey("mac", "AA:BB");
        auto second = insert(*context, "d2", 2);
        second->setValueForKey("mac", "AA:CC");
        ASSERT_TRUE(context->save());
        // Both rows change in one save. If a value stayed bound from the first row's statement,
        // the second would come back with "AA:DD" instead of null.
        first->setValueForKey("mac", "AA:DD");
        second->setValueForKey("mac", Value());
        ASSERT_TRUE(context->save());
    }
    auto all = NSFetchRequest::fetchRequestWithEntityName("Device");
    all.sortDescriptors = { { "created", true } };
    // The context is a temporary that ends with this statement, so the fetched objects have to
    // remain readable without it.
    auto rows = open(kModelV1)->executeFetchRequest(all);
    ASSERT_EQ(ids(rows), std::vector<std::string>({ "d1", "d2" }));
    EXPECT_EQ(rows[0]->stringForKey("mac"), "AA:DD");
    EXPECT_TRUE(rows[1]->valueForKey("mac").is_null());
    EXPECT_EQ(rows[1]->integerForKey("created"), 2);
}

TEST_F(CoreDataTest, FetchSeesUnsavedChangesAndKeepsOneObjectPerRow)
{
    auto context = open(kModelV1);
    insert(*context, "a", 1);
    insert(*context, "b", 2);
    ASSERT_TRUE(context->save());

    auto request = NSFetchRequest::fetchRequestWithEntityName("Device");
    // %K takes the attribute name and %@ the value, in the order of the list.
    request.predicate = NSPredicate::predicateWithFormat("%K=%@", { "isDelete", 0 });
    request.sortDescriptors = { { "created", false } };

    auto first = context->executeFetchRequest(request);
    EXPECT_EQ(ids(first), std::vector<std::string>({ "b", "a" }));
    EXPECT_EQ(context->executeFetchRequest(request)[0], first[0]) << "one object per stored row";

    insert(*context, "c", 3);                // unsaved insert that matches
    first[0]->setValueForKey("isDelete", 1); // "b" no longer matches in memory
    context->deleteObject(first[1]);         // "a" deleted, unsaved
    // The stored rows alone would give b and a. Memory has the last word: b no longer matches, a
    // is deleted, and c exists only in the context.
    EXPECT_EQ(ids(context->executeFetchRequest(request)), std::vector<std::string>({ "c" }));

    ASSERT_TRUE(context->save());
    auto all = NSFetchRequest::fetchRequestWithEntityName("Device");
    all.sortDescriptors = { { "created", true } };
    // Without the predicate b is listed again: isDelete is an ordinary attribute, unlike
    // deleteObject, which removed a.
    EXPECT_EQ(ids(context->executeFetchRequest(all)), std::vector<std::string>({ "b", "c" }));
}

TEST_F(CoreDataTest, SaveWithoutChangesWritesNothing)
{
    auto context = open(kModelV1);
    auto path = m_folder / "123.sqlite";
    // Read after opening, so whatever opening writes does not count as a change made by the save.
    auto before = std::filesystem::last_write_time(path);
    EXPECT_TRUE(context->save());
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST_F(CoreDataTest, FetchLimitAndUnknownEntity)
{
    auto context = open(kModelV1);
    for (int i = 0; i < 5; ++i)
        insert(*context, "d" + std::to_string(i), i);
    auto request = NSFetchRequest::fetchRequestWithEntityName("Device");
    request.sortDescriptors = { { "created", false } };
    request.fetchLimit = 2;
    // None of the five rows is saved, so sorting and the limit have to cover unsaved objects too:
    // created 4 and 3 come first, and the limit cuts the rest.
    EXPECT_EQ(ids(context->executeFetchRequest(request)), std::vector<std::string>({ "d4", "d3" }));

    std::shared_ptr<NSError> error;
    // An unknown entity gives an empty result, so the error is what tells it from an entity
    // without rows.
    EXPECT_TRUE(context->executeFetchRequest(NSFetchRequest::fetchRequestWithEntityName("Nope"), &error).empty());
    EXPECT_TRUE(error);
    EXPECT_EQ(context->insertNewObjectForEntityForName("Nope"), nullptr);
}

// A deleted row's key is not given to a later row, in a store made now or in a file whose
// tables counted their keys with AUTOINCREMENT.
TEST_F(CoreDataTest, AKeyIsNeverGivenTwice)
{
    for (bool earlierFile : { false, true }) {
        SCOPED_TRACE(earlierFile ? "file of the earlier tables" : "new store");
        // The two companion files go as well: SQLite would otherwise meet a write-ahead log that
        // belongs to the removed database.
        std::filesystem::remove_all(m_folder / "123.sqlite");
        std::filesystem::remove_all(m_folder / "123.sqlite-wal");
        std::filesystem::remove_all(m_folder / "123.sqlite-shm");
        if (earlierFile) {
            // Builds the table by hand. The three rows get keys 1 to 3, and AUTOINCREMENT keeps 3
            // on record after its row is deleted, so the next key is 4.
            sqlite3* database = nullptr;
            ASSERT_EQ(sqlite3_open((m_folder / "123.sqlite").c_str(), &database), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(database,
                          "CREATE TABLE \"Device\" (Z_PK INTEGER PRIMARY KEY AUTOINCREMENT, \"id\" TEXT, \"mac\" TEXT, \"created\" INTEGER, "
                          "\"isDelete\" INTEGER);"
                          "INSERT INTO \"Device\" (\"id\") VALUES ('a'), ('b'), ('c');"
                          "DELETE FROM \"Device\" WHERE \"id\" = 'c';",
                          nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(database);
        } else {
            auto context = open(kModelV1);
            ASSERT_TRUE(context);
            insert(*context, "a", 1);
            insert(*context, "b", 2);
            // Takes key 3 and is deleted after its save, which brings this store to the same
            // state: rows 1 and 2, with 3 already used.
            auto c = insert(*context, "c", 3);
            ASSERT_TRUE(context->save());
            EXPECT_EQ(c->primaryKey(), 3);
            context->deleteObject(c);
            ASSERT_TRUE(context->save());
        }
        // Kept outside the block so that it outlives the stack which assigned it.
        std::int64_t key = 0;
        {
            auto context = open(kModelV1);
            ASSERT_TRUE(context);
            auto d = insert(*context, "d", 4);
            ASSERT_TRUE(context->save());
            key = d->primaryKey();
            EXPECT_EQ(key, 4) << "past the deleted row's key";
            // After this the highest key among the rows is 2 again. Deriving the next key from the
            // rows present would give 3, where e has to get 5.
            context->deleteObject(d);
            ASSERT_TRUE(context->save());
        }
        auto context = open(kModelV1);
        auto e = insert(*context, "e", 5);
        auto f = insert(*context, "f", 6);
        ASSERT_TRUE(context->save());
        EXPECT_EQ(e->primaryKey(), key + 1) << "past the key of the row deleted before the store was opened again";
        EXPECT_EQ(f->primaryKey(), key + 2);
        auto all = NSFetchRequest::fetchRequestWithEntityName("Device");
        // In the hand-made file a and b have no created value; they are expected ahead of 5 and 6.
        all.sortDescriptors = { { "created", true } };
        EXPECT_EQ(ids(context->executeFetchRequest(all)), std::vector<std::string>({ "a", "b", "e", "f" }));
    }
}

TEST_F(CoreDataTest, AdditiveMigrationKeepsRowsOnlyWhenAllowed)
{
    {
        auto context = open(kModelV1);
        insert(*context, "old", 1);
        ASSERT_TRUE(context->save());
    }
    std::shared_ptr<NSError> error;
    // The model differs and migration is off, so the store is refused. The open with migration
    // below succeeds on the same file, so the refusal must leave it intact.
    EXPECT_FALSE(open(kModelV2, false, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NSPersistentStoreIncompatibleVersionHashError);

    auto context = open(kModelV2);
    ASSERT_TRUE(context);
    auto rows = context->executeFetchRequest(NSFetchRequest::fetchRequestWithEntityName("Device"));
    ASSERT_EQ(rows.size(), 1u);
    // The row was stored before the attribute existed, so it reads as null and not as 0.
    EXPECT_TRUE(rows[0]->valueForKey("battery").is_null());
    auto user = context->insertNewObjectForEntityForName("DeviceUser");
    ASSERT_TRUE(user);
    user->setValueForKey("userId", 42);
    EXPECT_TRUE(context->save());
}

TEST_F(CoreDataTest, StoresThatCannotOpenGiveAnError)
{
    {
        auto context = open(kModelV1);
        insert(*context, "x", 1);
        ASSERT_TRUE(context->save());
    }
    std::shared_ptr<NSError> error;
    // Allowing migration does not help here, because the inferred change is not an addition.
    EXPECT_FALSE(open(kModelTypeChanged, true, &error));
    ASSERT_TRUE(error);

    // Removed so that SQLite finds no log of the old database beside the text that replaces it.
    std::filesystem::remove(m_folder / "123.sqlite-wal");
    std::filesystem::remove(m_folder / "123.sqlite-shm");
    std::ofstream(m_folder / "123.sqlite", std::ios::trunc) << "this is not a database, just some text that is long enough";
    // Cleared so that the check below cannot be met by the error from the first attempt.
    error.reset();
    EXPECT_FALSE(open(kModelV1, true, &error));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->localizedDescription().empty());
}

TEST_F(CoreDataTest, AMainQueueContextTouchedFromAnotherThreadEndsTheProcess)
{
    // This style starts the child process afresh instead of continuing from a fork, as suits a
    // test whose death statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto context = open(kModelV1);
    ASSERT_TRUE(context);
    auto saved = insert(*context, "a", 1);
    ASSERT_TRUE(context->save());
    auto all = NSFetchRequest::fetchRequestWithEntityName("Device");
    struct Case {
        const char* name;
        std::function<void()> touch;
    };
    // The lambdas capture context, saved and all by reference, so they are valid only while these
    // locals live. The order counts for the second loop: change comes before delete, and save is
    // last.
    const Case cases[] = {
        { "fetch", [&] { context->executeFetchRequest(all); } },
        { "insert", [&] { context->insertNewObjectForEntityForName("Device"); } },
        { "change", [&] { saved->setValueForKey("created", 2); } },
        { "delete", [&] { context->deleteObject(saved); } },
        { "save", [&] { context->save(); } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The thread runs in the child process, so these attempts leave the parent's objects
        // untouched for the loop that follows.
        EXPECT_DEATH(std::thread(test.touch).join(), "not on queue com.apple.main-thread");
    }
    // On the main thread every one of them goes through.
    for (const Case& test : cases)
        test.touch();
    EXPECT_TRUE(saved->isDeleted());
    EXPECT_FALSE(context->hasChanges()) << "the last case saved the others";
}

TEST_F(CoreDataTest, InListsOfAnyLengthMatchAsTheAttributesType)
{
    auto context = open(kModelV1);
    ASSERT_TRUE(context);
    insert(*context, "a", 1);
    insert(*context, "b", 2);
    insert(*context, "c", 3);
    ASSERT_TRUE(context->save());

    // Longer than SQLite's limit of bound parameters in one statement.
    Value manyIds = Value::array();
    // None of these ids exists. The two that do are appended behind them, so they are found only
    // if the whole list is taken into account.
    for (int i = 0; i < 40'000; ++i)
        manyIds.push_back("x" + std::to_string(i));
    manyIds.push_back("c");
    manyIds.push_back("a");
    struct Case {
        const char* name;
        const char* format;
        Value list;
        std::vector<std::string> ids;
    };
    // In the second case the created values are integers, so "1" and true both mean 1 and 3.0
    // means 3; row a is returned once although two items match it. An empty list matches nothing
    // and is not an error.
    const Case cases[] = {
        { "texts", "%K in %@", { "id", manyIds }, { "a", "c" } },
        { "numbers given as text", "%K in %@", { "created", Value::array({ "1", 3.0, true }) }, { "a", "c" } },
        { "empty list", "%K in %@", { "id", Value::array() }, {} },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto request = NSFetchRequest::fetchRequestWithEntityName("Device");
        // Item 0 of the list is the attribute name for %K and item 1 is the complete list for %@.
        request.predicate = NSPredicate::predicateWithFormat(test.format, { test.list[0], test.list[1] });
        ASSERT_TRUE(request.predicate);
        std::shared_ptr<NSError> error;
        EXPECT_EQ(ids(context->executeFetchRequest(request, &error)), test.ids);
        EXPECT_FALSE(error);
    }
}

// Rows inserted as values take the keys objects inserted at that point would take, and read
// back through the context as inserted objects before the save and as stored rows after it.
TEST_F(CoreDataTest, RowsInsertedAsValuesAreKeyedAndReadAsObjectsInsertedThere)
{
    auto context = open(kModelV1);
    ASSERT_TRUE(context);
    insert(*context, "a", 1);
    auto b = insert(*context, "b", 2);
    ASSERT_TRUE(context->save());
    // Leaves key 2 used but its row gone, so the next row has to get key 3.
    context->deleteObject(b);
    ASSERT_TRUE(context->save());

    auto unsaved = insert(*context, "x", 9);
    EXPECT_FALSE(context->insertRows("Device", rows({ row(*context, "c", 3, 0, Value()) }))) << "the unsaved object would take the next key";
    // Deleting the unsaved object cancels its insertion, and the refused calls leave nothing
    // behind, so the context has no changes below.
    context->deleteObject(unsaved);
    EXPECT_FALSE(context->insertRows("Device", nullptr));
    EXPECT_FALSE(context->insertRows("Nope", rows({})));
    EXPECT_FALSE(context->hasChanges());

    // This row is due key 3 and the next call's row key 4. Further rows are accepted while earlier
    // ones still wait for the save.
    ASSERT_TRUE(context->insertRows("Device", rows({ row(*context, "c", 3, 0, "AA:CC") })));
    ASSERT_TRUE(context->insertRows("Device", rows({ row(*context, "d", 4, 1, Value()) })));
    EXPECT_TRUE(context->hasChanges());
    auto e = insert(*context, "e", 5);
    // Refused again because e is unsaved, while the rows accepted before e stay in line.
    EXPECT_FALSE(context->insertRows("Device", rows({ row(*context, "late", 6, 0, Value()) })));
    ASSERT_TRUE(context->save());
    EXPECT_EQ(e->primaryKey(), 5) << "after the rows inserted before it, past the deleted row's key";

    // These two are due keys 6 and 7, and h follows with 8.
    ASSERT_TRUE(context->insertRows("Device", rows({ row(*context, "f", 6, 0, Value()), row(*context, "g", 7, 1, Value()) })));
    auto h = insert(*context, "h", 8);
    auto request = NSFetchRequest::fetchRequestWithEntityName("Device");
    request.predicate = NSPredicate::predicateWithFormat("%K=%@", { "isDelete", 0 });
    request.sortDescriptors = { { "created", true } };
    auto live = context->executeFetchRequest(request);
    // d and g have isDelete 1 and are filtered out. Among the rest f comes from plain values and h
    // from an object, both unsaved, next to the stored rows.
    EXPECT_EQ(ids(live), std::vector<std::string>({ "a", "c", "e", "f", "h" }));
    ASSERT_EQ(live.size(), 5u);
    EXPECT_TRUE(live[3]->isInserted());
    EXPECT_TRUE(std::dynamic_pointer_cast<Device>(live[3])) << "made as the entity's class";
    live[3]->setValueForKey("mac", "AA:FF");
    EXPECT_EQ(context->executeFetchRequest(request)[3], live[3]) << "one object per row";
    // This is c, already stored, so the save has to combine an update with the pending insertions.
    live[1]->setValueForKey("isDelete", 1);
    ASSERT_TRUE(context->save());
    // The fetch turned f into an object, yet it keeps its place in line. h getting 8 shows that g
    // holds 7 although it was never fetched.
    EXPECT_EQ(live[3]->primaryKey(), 6);
    EXPECT_EQ(h->primaryKey(), 8) << "after the rows inserted before it, fetched or not";

    auto fresh = open(kModelV1);
    auto all = NSFetchRequest::fetchRequestWithEntityName("Device");
    all.sortDescriptors = { { "created", true } };
    auto rows = fresh->executeFetchRequest(all);
    ASSERT_EQ(ids(rows), std::vector<std::string>({ "a", "c", "d", "e", "f", "g", "h" }));
    // Key 2 is missing because it belonged to the deleted b.
    const std::int64_t keys[] = { 1, 3, 4, 5, 6, 7, 8 };
    for (std::size_t index = 0; index < rows.size(); ++index)
        EXPECT_EQ(rows[index]->primaryKey(), keys[index]) << ids(rows)[index];
    EXPECT_EQ(rows[1]->integerForKey("isDelete"), 1) << "changed after its save, through the context";
    EXPECT_EQ(rows[1]->stringForKey("mac"), "AA:CC");
    EXPECT_TRUE(rows[2]->valueForKey("mac").is_null());
    // The change was made to the object before its first save, so it has to replace the value
    // originally supplied for f.
    EXPECT_EQ(rows[4]->stringForKey("mac"), "AA:FF");
    EXPECT_TRUE(rows[5]->valueForKey("created").is_number_integer());
}

// A save that fails writes none of the rows inserted as values and keeps them for the next.
TEST_F(CoreDataTest, AFailedSaveKeepsRowsInsertedAsValues)
{
    // Opened before any SQL runs, because a trigger can only be created on a table that already
    // exists.
    auto context = open(kModelV1);
    ASSERT_TRUE(context);
    // Uses a connection of its own on the same file, closed again before the context saves.
    auto execute = [&](const char* sql) {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open((m_folder / "123.sqlite").c_str(), &database), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(database);
    };
    // Lets "good" through and aborts on "bad", so the failure comes when one row may already have
    // been inserted and has to be taken back.
    execute("CREATE TRIGGER refuse BEFORE INSERT ON \"Device\" WHEN NEW.\"id\" = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END;");

    ASSERT_TRUE(context->insertRows("Device", rows({ row(*context, "good", 1, 0, Value()), row(*context, "bad", 2, 0, Value()) })));
    std::shared_ptr<NSError> error;
    EXPECT_FALSE(context->save(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NSPersistentStoreSaveError);
    EXPECT_TRUE(context->hasChanges());
    // A second stack reads the file itself, so it shows that "good" was not left behind by the
    // failed save.
    EXPECT_TRUE(open(kModelV1)->executeFetchRequest(NSFetchRequest::fetchRequestWithEntityName("Device")).empty());

    execute("DROP TRIGGER refuse");
    // The rows are not supplied again: the context still held them, and with the trigger gone the
    // same save goes through.
    ASSERT_TRUE(context->save());
    auto all = NSFetchRequest::fetchRequestWithEntityName("Device");
    auto rows = open(kModelV1)->executeFetchRequest(all);
    ASSERT_EQ(ids(rows), std::vector<std::string>({ "good", "bad" }));
    EXPECT_EQ(rows[0]->primaryKey(), 1) << "the failed save gave out no keys";
    EXPECT_EQ(rows[1]->primaryKey(), 2);
}
