/*
 * Drives the sqlite queue of received records through its public calls and checks what is left in
 * the table. Rows go in as waiting (sync 0), a take marks them as out (sync 1), and a settle
 * either deletes them or puts them back to waiting; opening the queue again also puts them back.
 * Other tests cover which thread the work runs on, what a look for waiting rows may hold open, and
 * how an older or damaged file is opened. Near the end, records pass through the manager, which
 * turns them into rows of JSON text.
 */
#include "QVDeviceManager/Interface/DB/Sqlite/jxReceiveDataSqlite.h"
#include "QVDeviceManager/Interface/DeviceManager/jxReceiveDataManager.h"
#include "YYModel/NSObject+YYModel.h"

#include "dispatch/DispatchQueue.h"
#include "foundation/NSFileManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>

namespace {

// The model's fields run dataId, user, data, sync, type, which is not the order of these
// parameters. Sync is fixed at 0, so a row built here and compared with a stored one also states
// that the stored one is waiting.
jxReceiveDataSqliteModel row(const std::string& dataId, const std::string& data = "{}", unsigned long type = 1, const std::string& user = "42")
{
    return { dataId, user, data, 0, type };
}

// Keeps the order of the rows, so comparing the result with a list checks the order as well as the
// content.
std::vector<std::string> ids(const std::vector<jxReceiveDataSqliteModel>& rows)
{
    std::vector<std::string> result;
    for (const auto& r : rows)
        result.push_back(r.dataId);
    return result;
}

class QueueTest : public testing::Test {
protected:
    // Must stay declared above m_db: members are initialized in declaration order, and open()
    // reads this path while m_db is being built.
    std::string m_path = jxReceiveDataSqlite::defaultPath();
    std::unique_ptr<jxReceiveDataSqlite> m_db = open();

    // Also called by tests that close the queue and open it again. It uses EXPECT because gtest's
    // ASSERT macros return without a value and do not compile in a function that returns one.
    std::unique_ptr<jxReceiveDataSqlite> open()
    {
        auto db = std::make_unique<jxReceiveDataSqlite>(m_path);
        EXPECT_TRUE(db->jxCreateDB());
        return db;
    }
};

}

TEST_F(QueueTest, WritingADataIdTwiceKeepsOneRowWithTheSecondValues)
{
    ASSERT_TRUE(m_db->jxInsertDataWithModelAry({ row("a", "{\"step\":1}"), row("b") }));
    // Data, type and user all differ from the first write, so a replacement that forgot one of
    // these columns would show in the comparison below.
    ASSERT_TRUE(m_db->jxInsertDataWithModelAry({ row("a", "{\"step\":2}", 3, "7") }));
    auto rows = m_db->selectDataWithWhere("dataid = ?", { "a" });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0], row("a", "{\"step\":2}", 3, "7"));
}

// Rows are written many to a statement: whatever the size of a batch, every row lands once, and
// a dataid given twice keeps its later values, whether the two fall in one statement or not.
TEST_F(QueueTest, ABatchOfAnySizeKeepsEveryRowAndTheLaterOfARepeatedDataId)
{
    // The repeat of r0 added below makes each batch one row longer than its size: 49 hands in 50
    // rows, 50 hands in 51 and 99 hands in 100. Size 1 is the closest repeat, r0 directly followed
    // by r0.
    for (std::size_t size : { 1, 2, 49, 50, 51, 99, 1000 }) {
        SCOPED_TRACE(size);
        // Each round uses the same dataids from r0 on, so rows of the round before would be
        // replaced or left over instead of inserted.
        ASSERT_TRUE(m_db->deleteAll());
        std::vector<jxReceiveDataSqliteModel> rows;
        for (std::size_t i = 0; i < size; ++i)
            rows.push_back(row("r" + std::to_string(i), "{\"i\":" + std::to_string(i) + "}"));
        rows.push_back(row("r0", "{\"again\":true}", 3, "7"));
        ASSERT_TRUE(m_db->jxInsertDataWithModelAry(rows));

        // The text is used as a condition: 1 holds for every row, and the ORDER BY rides along
        // behind it.
        auto stored = m_db->selectDataWithWhere("1 ORDER BY dataid", {});
        ASSERT_TRUE(stored);
        // Turns the input into the expected result: the first r0 goes and the one at the end, with
        // the later values, stays. The sort compares text as the query does, so r10 comes before
        // r2.
        rows.erase(rows.begin());
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.dataId < b.dataId; });
        EXPECT_EQ(*stored, rows);
    }
}

TEST_F(QueueTest, CommitsGoToTheWriteAheadLogAndSyncAtCheckpoints)
{
    std::map<std::string, std::string> pragmas;
    // Asks on the queue's own connection. SQLite keeps synchronous per connection, so a second
    // connection would report its own setting and not the one the queue commits with.
    ASSERT_TRUE(m_db->execSqliteInTransaction([&](sqlite3* database) {
        for (const char* pragma : { "journal_mode", "synchronous" }) {
            sqlite3_exec(database, (std::string("PRAGMA ") + pragma).c_str(), [](void* into, int, char** values, char** names) {
                (*static_cast<std::map<std::string, std::string>*>(into))[names[0]] = values[0] ? values[0] : "";
                // Anything but 0 would make sqlite3_exec stop with an abort error.
                return 0;
            }, &pragmas, nullptr);
        }
        return true;
    }));
    EXPECT_EQ(pragmas["journal_mode"], "wal");
    EXPECT_EQ(pragmas["synchronous"], "1") << "NORMAL: no disk sync at every commit";
}

// A queue file written before each dataid had one row may hold one twice: opening it keeps the
// latest, and later writes of that dataid replace it.
TEST_F(QueueTest, AnOlderFileKeepsTheLatestRowOfEachDataId)
{
    // The queue has to let go of its file before the file is replaced, or it would go on working
    // with the removed one.
    m_db.reset();
    std::filesystem::remove(m_path);
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &file), SQLITE_OK);
    // The index on dataid is not unique here, so 'a' can be stored twice. The inserts get ids 1, 2
    // and 3: 'a' holds ids 1 and 3, and the row with id 3 is the latest.
    ASSERT_EQ(sqlite3_exec(file,
                  "CREATE TABLE jx_receiveData (id integer PRIMARY KEY AUTOINCREMENT,dataid text NOT NULL,userid text NOT NULL,"
                  "data text NOT NULL,sync integer NOT NULL,datatype integer NOT NULL);"
                  "CREATE INDEX jx_receiveData_dataid ON jx_receiveData (dataid);"
                  "INSERT INTO jx_receiveData (dataid,userid,data,sync,datatype) VALUES "
                  "('a','42','{\"step\":1}',0,1), ('b','42','{}',0,1), ('a','42','{\"step\":2}',1,1);",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(file);

    m_db = open();
    auto rows = m_db->selectDataWithWhere("1 ORDER BY dataid", {});
    ASSERT_TRUE(rows);
    // The latest 'a' was written with sync 1, yet row() stands for sync 0: opening a queue puts
    // rows that were out back to waiting.
    EXPECT_EQ(*rows, std::vector<jxReceiveDataSqliteModel>({ row("a", "{\"step\":2}"), row("b") }));
    ASSERT_TRUE(m_db->jxInsertDataWithModelAry({ row("a", "{\"step\":3}") }));
    EXPECT_EQ(m_db->selectDataWithWhere("dataid = 'a'", {})->size(), 1u);
}

TEST_F(QueueTest, QuotesInValuesAreData)
{
    // Serves as both dataid and user, so the insert, the select by user and the delete by dataid
    // each have to carry the quote through as a value.
    std::string tricky = "it's'); DROP TABLE jx_receiveData; --";
    ASSERT_TRUE(m_db->jxInsertDataWithModelAry({ row(tricky, "{\"remark\":\"o'clock\"}", 10, tricky) }));
    auto rows = m_db->jxSelectSqlDataWithUserId(tricky, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].data, "{\"remark\":\"o'clock\"}");
    EXPECT_TRUE(m_db->jxDeleteSqlWith({ tricky }));
    EXPECT_TRUE(m_db->jxSelectSqlDataWithUserId(tricky, 10).empty());
}

// A settle names its rows in one list: every kind of dataid is one entry of it, and only the
// named rows are touched.
TEST_F(QueueTest, SettlingDeletesAndReleasesExactlyTheNamedRows)
{
    // The control entry is split into two literals because a hex escape takes in as many hex
    // digits as follow: unsplit, the c would join it and give the single character 0x1c followed
    // by "ontrol". The last entry is an empty dataid, which is a key like the others.
    const std::vector<std::string> awkward { "plain", "quote\"inside", "back\\slash", "tab\tand\nnewline", "\x01" "control", "中文ü",
        "[\"looks\",\"like\",\"json\"]", "" };
    std::vector<jxReceiveDataSqliteModel> rows;
    for (const auto& dataId : awkward)
        rows.push_back(row(dataId));
    rows.push_back(row("bystander"));
    ASSERT_TRUE(m_db->jxInsertDataWithModelAry(rows));
    // Settling concerns rows that were taken, so all nine are taken first; the count also shows
    // that no awkward dataid was lost on insert.
    ASSERT_EQ(m_db->jxTakeWaitingDataWithUserId("42", 1).size(), rows.size());

    std::vector<std::string> deleted, released;
    // Even places are deleted and odd ones released, so each list gets a mix: "plain" and the
    // backslash go, while the quote and the empty dataid wait again.
    for (std::size_t i = 0; i < awkward.size(); ++i)
        (i % 2 ? released : deleted).push_back(awkward[i]);
    ASSERT_TRUE(m_db->jxSettleTakenIds({ deleted.begin(), deleted.end() }, { released.begin(), released.end() }));
    auto waiting = m_db->jxSelectSqlDataWithUserId("42", 1);
    // The released list follows the order of insertion, and the select is expected to give the
    // rows back in that order.
    EXPECT_EQ(ids(waiting), released) << "released rows wait again";
    auto left = m_db->selectDataWithWhere("sync = 1", {});
    ASSERT_TRUE(left);
    EXPECT_EQ(ids(*left), std::vector<std::string>({ "bystander" })) << "a row not named stays taken";

    EXPECT_TRUE(m_db->jxSettleTakenIds({}, {})) << "nothing to settle";
    ASSERT_TRUE(m_db->jxDeleteSqlWith(released));
    EXPECT_TRUE(m_db->jxSelectSqlDataWithUserId("42", 1).empty());
}

TEST_F(QueueTest, AFailingStatementRollsBackTheWholeBatch)
{
    ASSERT_TRUE(m_db->jxInsertDataWithModelAry({ row("kept") }));
    // The trigger makes SQLite itself refuse one dataid, which gives a failure in the middle of a
    // batch without touching the queue's code.
    m_db->execSqliteInTransaction([](sqlite3* database) {
        return sqlite3_exec(database, "CREATE TRIGGER refuse BEFORE INSERT ON jx_receiveData WHEN NEW.dataid = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END;", nullptr, nullptr, nullptr) == SQLITE_OK;
    });
    // Two writes come before the refused row, a new one and a change to a stored one. Both have to
    // be undone, which is why the data of "kept" is checked below as well as the list of dataids.
    EXPECT_FALSE(m_db->jxInsertDataWithModelAry({ row("new1"), row("kept", "{\"changed\":1}"), row("bad"), row("new2") }));
    auto rows = m_db->selectDataWithWhere("1", {});
    ASSERT_TRUE(rows);
    ASSERT_EQ(ids(*rows), std::vector<std::string>({ "kept" }));
    EXPECT_EQ((*rows)[0].data, "{}");
}

TEST_F(QueueTest, TakenRowsAreHiddenUntilTheNextStart)
{
    // The third row has another type, so it shows that a take of type 1 leaves type 2 waiting.
    ASSERT_TRUE(m_db->jxInsertDataWithModelAry({ row("a"), row("b"), row("c", "{}", 2) }));
    EXPECT_TRUE(m_db->hasWaitingDataWithUserId("42", 1));
    EXPECT_FALSE(m_db->hasWaitingDataWithUserId("7", 1)) << "another user's";
    auto taken = m_db->jxTakeWaitingDataWithUserId("42", 1);
    EXPECT_EQ(ids(taken), std::vector<std::string>({ "a", "b" }));
    EXPECT_FALSE(m_db->hasWaitingDataWithUserId("42", 1));
    EXPECT_TRUE(m_db->hasWaitingDataWithUserId("42", 2));
    EXPECT_TRUE(m_db->jxSelectSqlDataWithUserId("42", 1).empty());
    EXPECT_EQ(m_db->jxSelectSqlDataWithUserId("42", 2).size(), 1u);
    EXPECT_TRUE(m_db->jxTakeWaitingDataWithUserId("42", 1).empty()) << "taken rows are not taken twice";

    // Closing and opening stands for a new start of the program: whatever was out with an upload
    // then counts as unsent and waits again.
    m_db.reset();
    m_db = open();
    EXPECT_EQ(m_db->jxSelectSqlDataWithUserId("42", 1).size(), 2u);
}

// The look for waiting rows reads what was committed, without waiting for the queue's work.
TEST_F(QueueTest, LookingForWaitingRowsDoesNotWaitForTheQueue)
{
    ASSERT_TRUE(m_db->jxInsertDataWithModelAry({ row("a") }));
    std::atomic<bool> release { false };
    // Keeps the queue busy until the flag is set, and the flag is set only after the look has
    // returned. A look that went through the queue would therefore hang here.
    m_db->workLater([&] {
        while (!release)
            std::this_thread::yield();
    });
    EXPECT_TRUE(m_db->hasWaitingDataWithUserId("42", 1));
    release = true;
    // Returns once its empty block has run, which on a serial queue is after the spinning one.
    // Without it the spinning block could still read the flag after this function has ended.
    m_db->workIn([] { });
}

// A look that found a row holds no read transaction after it: the write-ahead log can still be
// checkpointed to its end and truncated.
TEST_F(QueueTest, LookingForWaitingRowsLeavesTheLogFreeToCheckpoint)
{
    ASSERT_TRUE(m_db->jxInsertDataWithModelAry({ row("a") }));
    ASSERT_TRUE(m_db->hasWaitingDataWithUserId("42", 1));
    // Commits after the look, so the log now holds something newer than what the look saw. A read
    // transaction still open from the look would keep the checkpoint below from finishing.
    ASSERT_TRUE(m_db->jxInsertDataWithModelAry({ row("b") }));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &other), SQLITE_OK);
    int busy = -1;
    // The first column of the checkpoint's row is 1 when a reader or writer kept it from finishing
    // and 0 when it did not.
    sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE);", [](void* into, int, char** values, char**) {
        *static_cast<int*>(into) = std::atoi(values[0]);
        return 0;
    }, &busy, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(busy, 0);
    EXPECT_TRUE(m_db->hasWaitingDataWithUserId("42", 1)) << "the kept look still reads";
}

TEST_F(QueueTest, ConcurrentTakersNeverShareARow)
{
    std::vector<jxReceiveDataSqliteModel> rows;
    for (int i = 0; i < 500; ++i)
        rows.push_back(row("r" + std::to_string(i)));
    ASSERT_TRUE(m_db->jxInsertDataWithModelAry(rows));

    std::atomic<std::size_t> total { 0 };
    std::vector<std::thread> takers;
    // The four takes add up their sizes: a row handed to two takers would push the total above
    // 500, and a lost one would leave it below.
    for (int t = 0; t < 4; ++t)
        takers.emplace_back([&] { total += m_db->jxTakeWaitingDataWithUserId("42", 1).size(); });
    for (auto& taker : takers)
        taker.join();
    EXPECT_EQ(total, 500u);
}

TEST_F(QueueTest, WorkInFromTheQueueRunsInline)
{
    bool inner = false;
    m_db->workIn([&] {
        EXPECT_TRUE(m_db->isInDBQueue());
        // Waiting from a serial queue's own block for another block on that queue would never end,
        // so the inner call has to run at once, in place.
        m_db->workIn([&] { inner = true; });
        EXPECT_TRUE(m_db->jxSelectSqlDataWithUserId("42", 1).empty());
    });
    EXPECT_TRUE(inner);
    EXPECT_FALSE(m_db->isInDBQueue());
}

// Work for a second database, asked for from the first one's queue, runs on the second one's.
TEST_F(QueueTest, EachDatabaseIsOnlyOnItsOwnQueue)
{
    jxReceiveDataSqlite other(m_path + ".other");
    ASSERT_TRUE(other.jxCreateDB());
    bool otherSeesItsQueue = false;
    m_db->workIn([&] {
        EXPECT_TRUE(m_db->isInDBQueue());
        EXPECT_FALSE(other.isInDBQueue());
        // The first queue is still waiting inside its block here, but the code runs on the second
        // one's, so the first must answer no.
        other.workIn([&] {
            otherSeesItsQueue = other.isInDBQueue();
            EXPECT_FALSE(m_db->isInDBQueue());
        });
    });
    EXPECT_TRUE(otherSeesItsQueue);
}

// Records handed in are stored one row per dataid, the last given in the place of the first, each
// row with its own user and JSON text; a record that is null is left out. A transfer's thousands
// of records go in one batch, repeats included.
TEST_F(QueueTest, HandedInRecordsAreStoredOncePerDataIdWithTheLastValues)
{
    struct Record {
        std::string dataId;
        long long user;
        unsigned long step;
    };
    struct Case {
        std::string name;
        std::vector<std::optional<Record>> handed; // nullopt: a null record
        std::vector<Record> stored;                // in the order of the rows
    };
    std::vector<Case> cases {
        { "distinct", { Record { "a", 1, 1 }, Record { "b", 1, 2 } }, { { "a", 1, 1 }, { "b", 1, 2 } } },
        { "a repeat keeps the last in the first's place", { Record { "a", 1, 1 }, Record { "b", 1, 2 }, Record { "a", 2, 3 } },
            { { "a", 2, 3 }, { "b", 1, 2 } } },
        { "a null is left out", { std::nullopt, Record { "a", 1, 1 }, std::nullopt }, { { "a", 1, 1 } } },
        { "users alternate", { Record { "a", 7, 1 }, Record { "b", 8, 2 }, Record { "c", 7, 3 }, Record { "d", 7, 4 } },
            { { "a", 7, 1 }, { "b", 8, 2 }, { "c", 7, 3 }, { "d", 7, 4 } } },
    };
    // Thousands, each dataid given up to three times apart.
    Case many { "3,000 records over 2,000 dataids", {}, {} };
    // Where each dataid stands in the stored list. 7919 and 2000 share no factor, so i from 0 to
    // 1999 names each dataid once and later values start over: i = 2000 gives id0 again, so place
    // 0 ends with user 2 and step 2000.
    std::map<std::string, std::size_t> place;
    for (unsigned long i = 0; i < 3000; ++i) {
        Record record { "id" + std::to_string((i * 7919) % 2000), static_cast<long long>(i % 3), i };
        many.handed.push_back(record);
        // try_emplace leaves an existing entry alone, so a repeat finds the place of the first and
        // overwrites the record there. The size is read before the push, which makes it the index
        // of the new element.
        if (auto [at, added] = place.try_emplace(record.dataId, many.stored.size()); added)
            many.stored.push_back(record);
        else
            many.stored[at->second] = record;
    }
    cases.push_back(std::move(many));

    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto manager = jxReceiveDataManager::make(m_path + ".manager");
        // The cases share one file, so the rows of the case before have to go first.
        ASSERT_TRUE(manager->db().deleteAll());
        std::vector<std::shared_ptr<QVReceiveData>> handed;
        for (const auto& given : test.handed) {
            if (!given) {
                handed.push_back(nullptr);
                continue;
            }
            auto record = std::make_shared<WalkingData>();
            record->dataId = given->dataId;
            record->userId = given->user;
            record->step = given->step;
            handed.push_back(record);
        }
        manager->saveWithDataAry(handed, 1);
        // Ordering by id gives the order in which the rows were stored, which is what the expected
        // lists are written in.
        auto rows = manager->db().selectDataWithWhere("1 ORDER BY id", {});
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), test.stored.size());
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const auto& row = (*rows)[i];
            const auto& expected = test.stored[i];
            EXPECT_EQ(row.dataId, expected.dataId) << i;
            EXPECT_EQ(row.userId, std::to_string(expected.user)) << i;
            EXPECT_EQ(row.sync, 0) << i;
            // The text is read back into a record and compared by field, so the test does not
            // depend on key order or number format.
            auto read = yy_modelWithJSON<WalkingData>(row.data);
            ASSERT_TRUE(read) << row.data;
            EXPECT_EQ(read->dataId, expected.dataId) << i;
            EXPECT_EQ(read->userId, expected.user) << i;
            EXPECT_EQ(read->step, expected.step) << i;
        }
    }
}
namespace {

// Reads bytes unchanged, and gives an empty string for a file that cannot be opened.
std::string contentsOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

// A queue file cut off halfway, as a full disk or a lost write might leave it.
void writeTruncatedQueue(const std::string& path)
{
    {
        // Lives in its own block so that the queue is closed before a second connection opens the
        // file.
        jxReceiveDataSqlite written(path);
        ASSERT_TRUE(written.jxCreateDB());
        std::vector<jxReceiveDataSqliteModel> rows;
        // The data alone comes to 600,000 bytes, so the file spans many pages and half of it
        // cannot hold the table.
        for (int i = 0; i < 2000; ++i)
            rows.push_back(row("old" + std::to_string(i), std::string(300, 'd')));
        ASSERT_TRUE(written.jxInsertDataWithModelAry(rows));
    }
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    // Moves what is still in the write-ahead log into the main file. Rows left in the log would
    // survive the cut, and the file might be too small for the cut to matter.
    sqlite3_exec(database, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    sqlite3_close(database);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

}

// A damaged queue file would refuse every record from then on: the queue starts over in a new
// file, and the damaged one is kept aside as it was, for whatever it still holds.
TEST_F(QueueTest, ADamagedFileIsKeptAsideAndTheQueueStartsOver)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    };
    const Case cases[] = {
        { "not a database", [](const std::string& path) { std::ofstream(path, std::ios::binary) << std::string(8192, 'x'); } },
        { "cut off halfway", writeTruncatedQueue },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so the files counted below belong to it alone.
        // QV_HOME must be set, since a path cannot be built from a null pointer.
        auto folder = std::filesystem::path(std::getenv("QV_HOME")) / c.name;
        std::filesystem::create_directories(folder);
        auto path = (folder / "jxReceiveData.sqlite").string();
        c.damage(path);
        // Read before the queue opens the file, as the measure for the copy kept aside.
        auto damaged = contentsOf(path);

        jxReceiveDataSqlite reopened(path);
        EXPECT_TRUE(reopened.jxCreateDB());
        ASSERT_TRUE(reopened.jxInsertDataWithModelAry({ row("new") }));
        EXPECT_EQ(ids(reopened.jxTakeWaitingDataWithUserId("42", 1)), std::vector<std::string>({ "new" }));

        std::vector<std::string> keptAside;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // The log and shared-memory files may be moved along with the database, so they are
            // left out and the count is of databases only.
            if (entry.path().filename().string().starts_with("jxReceiveData.sqlite.damaged") && !entry.path().string().ends_with("-wal")
                && !entry.path().string().ends_with("-shm"))
                keptAside.push_back(entry.path().string());
        }
        ASSERT_EQ(keptAside.size(), 1u);
        EXPECT_EQ(contentsOf(keptAside[0]), damaged);
    }
}

