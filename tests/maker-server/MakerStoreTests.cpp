// The maker server's state file across versions of the server.
#include "maker-server/MakerStore.h"
#include "maker-server/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A state file as the server wrote it before records were keyed: one upload stored twice.
void writeUnkeyedState(const std::string& path)
{
    SqliteDatabase database;
    ASSERT_TRUE(database.open(path));
    ASSERT_TRUE(database.execute("CREATE TABLE measurements(seq INTEGER PRIMARY KEY, name TEXT NOT NULL, user_id INTEGER NOT NULL,"
                                 " received INTEGER NOT NULL, body TEXT NOT NULL)"));
    // User 7 has step record s1 twice, with bodies that differ by requestTime, so a comparison of
    // whole bodies would not find the copy. User 8 has the same id for a record of its own. Of the
    // four pressure readings, two share device and measurement date and count as one, while two
    // have neither and cannot be matched, which leaves three.
    const char* rows[][3] = {
        { "QVUploadBraceletStep", "7", R"({"id": "s1", "step": 10})" },
        { "QVUploadBraceletStep", "7", R"({"id": "s2", "step": 20})" },
        { "QVUploadBraceletStep", "7", R"({"id": "s1", "step": 10, "requestTime": 2})" },
        { "QVUploadBraceletStep", "8", R"({"id": "s1", "step": 99})" },
        { "QVUploadBpData", "7", R"({"deviceId": "d", "measurementDate": 1765500000000, "systolicPressure": 120})" },
        { "QVUploadBpData", "7", R"({"deviceId": "d", "measurementDate": 1765500000000, "systolicPressure": 120})" },
        { "QVUploadBpData", "7", R"({"systolicPressure": 130})" },
        { "QVUploadBpData", "7", R"({"systolicPressure": 130})" },
    };
    // The statement is prepared once and reset for each row. All rows get the same received value,
    // so that column cannot tell the copies apart.
    auto insert = database.prepare("INSERT INTO measurements(name, user_id, received, body) VALUES(?, ?, 1, ?)");
    for (auto& row : rows)
        ASSERT_TRUE(insert.reset().bind(row[0]).bind(std::int64_t { std::atoi(row[1]) }).bind(row[2]).run());
}

} // namespace

TEST(MakerStoreState, AnOlderFileKeepsOneCopyOfEachRecordAndTakesNoMoreCopies)
{
    // Needs QV_HOME in the environment, as the state file is created in that folder.
    auto path = (std::filesystem::path(std::getenv("QV_HOME")) / "unkeyed-maker.sqlite").string();
    writeUnkeyedState(path);
    // A fatal assertion in the helper returns only from the helper, so the test has to look for
    // the failure and stop by itself.
    if (HasFatalFailure())
        return;
    {
        // Opening the old file is what removes the copies. The block ends this store's life before
        // the same file is opened again.
        MakerStore store;
        ASSERT_TRUE(store.open(path));
        auto steps = store.measurements("QVUploadBraceletStep", 7);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[0], nlohmann::json({ { "id", "s1" }, { "step", 10 } })) << "the first copy stays";
        EXPECT_EQ(steps[1]["id"], "s2");
        EXPECT_EQ(store.measurements("QVUploadBraceletStep", 8).size(), 1u) << "another user's record is that user's own";
        EXPECT_EQ(store.measurements("QVUploadBpData", 7).size(), 3u) << "readings without a time are kept as they came";
        // The id s2 is already stored and s3 is new. The call succeeds although one of its records
        // is a copy.
        ASSERT_TRUE(store.addMeasurements("QVUploadBraceletStep", 7, { { { "id", "s2" } }, { { "id", "s3" } } }));
    }
    // Opened again, the file is of this version already.
    MakerStore reopened;
    ASSERT_TRUE(reopened.open(path));
    // Adding s3 once more checks that the rule against copies still holds after reopening: s1, s2
    // and s3 remain, three in all.
    ASSERT_TRUE(reopened.addMeasurements("QVUploadBraceletStep", 7, { { { "id", "s3" } } }));
    auto steps = reopened.measurements("QVUploadBraceletStep", 7);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2]["id"], "s3");
}
